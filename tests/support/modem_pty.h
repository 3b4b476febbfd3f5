// A COM line on a pty for the tests of the real lines and waits: the pty, its name as a COM
// device, and reads off a line that give the pty a moment.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>

#include "platform/platform.h"

namespace ruf::test {

// A pty whose slave side is reached by name only, as a COM device is: the test holds the
// master (the caller's modem) and no slave fd of its own, so a close by the line would show
// as a hang-up here.
class ModemPty {
  public:
    ModemPty();
    ~ModemPty() { CloseMaster(); }
    ModemPty(const ModemPty&) = delete;
    ModemPty& operator=(const ModemPty&) = delete;

    const std::string& Name() const { return name_; }
    void Type(const std::string& bytes);
    // What arrives at the caller's end within the time given.
    std::string Received(std::chrono::milliseconds within = std::chrono::milliseconds(300));
    // The master sees the slave side hung up (no slave fd open any more).
    bool SeesHangup();
    void CloseMaster();
    // The slave's current settings, through a fd opened just for the look.
    termios SlaveSettings() const;

  private:
    int master_ = -1;
    std::string name_;
};

// Names a device as COMn for the test and forgets it afterwards.
class ComVariable {
  public:
    ComVariable(int port, const std::string& path);
    ~ComVariable();
    ComVariable(const ComVariable&) = delete;
    ComVariable& operator=(const ComVariable&) = delete;

  private:
    std::string name_;
};

// What the line has taken in so far.
std::string ReadAll(SerialLine& line);
// Polls the line until it has at least the bytes expected (the pty needs a moment).
std::string ReadAtLeast(SerialLine& line, size_t count);

}  // namespace ruf::test
