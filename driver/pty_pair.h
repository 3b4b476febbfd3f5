// A pseudo-terminal pair as a BBS or a null-modem test rig opens one: the master is the
// caller's end, the slave is the line the door is given (as its fds or by path).
#pragma once

#include <termios.h>

#include <string>

namespace ruf::driver {

class PtyPair {
  public:
    // Opens a new pair with the given window size; the slave starts in the kernel's cooked
    // mode with echo, as a login shell or a BBS leaves it. Throws std::runtime_error.
    PtyPair(int rows, int cols);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int Master() const { return master_; }
    int Slave() const { return slave_; }
    const std::string& SlavePath() const { return slavePath_; }

    // The caller hangs up: every holder of the slave sees the line drop.
    void CloseMaster();
    bool MasterOpen() const { return master_ >= 0; }

    // The slave's settings now; false once the line has hung up.
    bool SlaveSettings(termios* settings) const;

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace ruf::driver
