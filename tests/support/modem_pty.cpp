/*
 * Plays the caller's modem on the master side of a pty while the line under test opens the slave
 * by its name. ComVariable publishes that name in the environment, where it stands for a COM port.
 * The read helpers poll against a deadline, since bytes cross the pty with a short delay.
 */
#include "support/modem_pty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace ruf::test {

using namespace std::chrono_literals;

ModemPty::ModemPty() {
    int slave = -1;
    char name[128];
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) std::abort();
    name_ = name;
    // With this descriptor closed, the line's own descriptor decides whether the master sees a
    // hang-up.
    close(slave);
}

void ModemPty::Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Collects until the time is up, even after bytes have arrived, so a call normally lasts the whole
// period; a hang-up or a failed read ends it early.
std::string ModemPty::Received(std::chrono::milliseconds within) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < end) {
        pollfd fd{master_, POLLIN, 20};
        if (poll(&fd, 1, 20) <= 0) continue;
        if (fd.revents & POLLHUP) break;
        char buffer[256];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

bool ModemPty::SeesHangup() {
    pollfd fd{master_, POLLIN, 0};
    // poll reports POLLHUP without being asked for it, and queued input alone does not count as a
    // hang-up.
    return poll(&fd, 1, 50) > 0 && (fd.revents & POLLHUP);
}

void ModemPty::CloseMaster() {
    if (master_ >= 0) close(master_);
    // The -1 lets the destructor call this again after a test has closed the master itself.
    master_ = -1;
}

termios ModemPty::SlaveSettings() const {
    termios settings{};
    // O_NOCTTY keeps the pty from becoming the test process's controlling terminal. If the open
    // fails, the settings come back all zero.
    int fd = open(name_.c_str(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        tcgetattr(fd, &settings);
        close(fd);
    }
    return settings;
}

ComVariable::ComVariable(int port, const std::string& path)
    : name_("RUF_COM" + std::to_string(port)) {
    setenv(name_.c_str(), path.c_str(), 1);
}

ComVariable::~ComVariable() {
    unsetenv(name_.c_str());
}

std::string ReadAll(SerialLine& line) {
    std::string got;
    while (line.InputReady()) got += static_cast<char>(line.ReadByte());
    return got;
}

// The result can be longer than count, as each pass takes everything ready, or shorter when two
// seconds run out.
std::string ReadAtLeast(SerialLine& line, size_t count) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + 2s;
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        got += ReadAll(line);
        if (got.size() < count) std::this_thread::sleep_for(5ms);
    }
    return got;
}

}  // namespace ruf::test
