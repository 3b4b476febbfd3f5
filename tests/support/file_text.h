#pragma once

#include <string>

namespace ruf::test {

// The whole of a file as bytes; empty when it is missing, so a test can compare against it.
std::string FileText(const std::string& path);

// A file under tests/data; a missing one is a broken test tree and throws.
std::string TestData(const std::string& relativePath);

}  // namespace ruf::test
