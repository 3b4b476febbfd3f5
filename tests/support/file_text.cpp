/*
 * Reads whole files as raw bytes and lists a directory's entries as a sorted set, so that
 * comparisons do not depend on the order the file system returns.
 */
#include "support/file_text.h"

#include <filesystem>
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

std::set<std::string> EntryNames(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

std::string TestData(const std::string& relativePath) {
    const std::string path = std::string(RUF_TEST_DATA) + "/" + relativePath;
    // FileText gives an empty string for a file it cannot open, so a missing fixture is stopped
    // here instead of passing as empty data.
    if (!std::ifstream(path)) throw std::runtime_error("missing test data " + relativePath);
    return FileText(path);
}

}  // namespace ruf::test
