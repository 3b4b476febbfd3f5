// The door's own connection to a host that listens for it (a TCP port on the host's machine
// or a UNIX socket path), made at start-up before anything else is read or written.
#pragma once

#include <string>

namespace ruf {

// The connected socket, or -1 with the reason in failure.
int ConnectTcp(const std::string& host, int port, std::string& failure);
int ConnectUnix(const std::string& path, std::string& failure);

}  // namespace ruf
