// The write loop the file operations share: every byte to a descriptor, or the file's
// run-time error.
#pragma once

#include <string>

namespace ruf {

void WriteAll(int fd, const std::string& contents, const std::string& path);

}  // namespace ruf
