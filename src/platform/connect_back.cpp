/*
 * Opens the connection to the caller as a client, over TCP or a Unix socket. Both functions create
 * a non-blocking, close-on-exec socket and let ConnectWithin wait for the outcome. On success the
 * descriptor, still non-blocking, belongs to the caller, who must close it. On failure they return
 * -1 with the reason in failure, and no socket is left open.
 */
#include "platform/connect_back.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ruf {

namespace {

// A host that listens answers at once; one that is not there must not keep the node busy.
constexpr int kConnectTimeoutMs = 10000;

// Connects without blocking past the timeout; the errno of the failure, or 0.
int ConnectWithin(int fd, const sockaddr* address, socklen_t length) {
    if (connect(fd, address, length) == 0) return 0;
    // EINPROGRESS is normal for a non-blocking socket, and after EINTR the attempt also goes on in
    // the background; both are waited for below.
    if (errno != EINPROGRESS && errno != EINTR) return errno;
    pollfd slot{fd, POLLOUT, 0};
    int ready;
    do {
        ready = poll(&slot, 1, kConnectTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) return ETIMEDOUT;
    int error = 0;
    socklen_t size = sizeof error;
    // Being writable only means that the attempt has ended. SO_ERROR tells how: 0 when connected,
    // otherwise the errno of the failure.
    if (ready < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

int Fail(std::string& failure, const std::string& where, int error) {
    failure = "cannot connect to " + where + ": " + std::strerror(error);
    return -1;
}

}  // namespace

int ConnectTcp(const std::string& host, int port, std::string& failure) {
    std::string where = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int lookup = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0) {
        // Lookup codes are not errno values, so Fail with its strerror would give the wrong text.
        failure = "cannot connect to " + where + ": " + gai_strerror(lookup);
        return -1;
    }
    int error = ECONNREFUSED;
    // A name may resolve to several addresses, IPv6 and IPv4 alike. They are tried in order until
    // one connects; if none does, the error of the last attempt is reported.
    for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
        int fd =
            socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, at->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        error = ConnectWithin(fd, at->ai_addr, at->ai_addrlen);
        if (error == 0) {
            // Keys and their echo are small writes that must not wait for each other.
            int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            freeaddrinfo(found);
            return fd;
        }
        close(fd);
    }
    freeaddrinfo(found);
    return Fail(failure, where, error);
}

int ConnectUnix(const std::string& path, std::string& failure) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its closing NUL must both fit: with a sun_path of 108 bytes, 107 characters are
    // the most.
    if (path.size() >= sizeof address.sun_path) return Fail(failure, path, ENAMETOOLONG);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Fail(failure, path, errno);
    int error = ConnectWithin(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (error == 0) return fd;
    // The reason is already held in error, so close may change errno without harm.
    close(fd);
    return Fail(failure, path, error);
}

}  // namespace ruf
