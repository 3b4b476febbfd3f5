#include "support/file_text.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ruf::test {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string TestData(const std::string& relativePath) {
    const std::string path = std::string(RUF_TEST_DATA) + "/" + relativePath;
    if (!std::ifstream(path)) throw std::runtime_error("missing test data " + relativePath);
    return FileText(path);
}

}  // namespace ruf::test
