#pragma once

#include <set>
#include <string>

namespace ruf::test {

// The whole of a file as bytes; empty when it is missing, so a test can compare against it.
std::string FileText(const std::string& path);

// Every name in a directory, hidden ones, links and directories included: what a door
// leaves behind, temporaries above all.
std::set<std::string> EntryNames(const std::string& directory);

// A file under tests/data; a missing one is a broken test tree and throws.
std::string TestData(const std::string& relativePath);

}  // namespace ruf::test
