/*
 * Sets up the pty line, and for a serial door perhaps a second pty for the sysop, then has
 * DoorCaller start the door on them. Both ptys must exist and have their settings recorded before
 * StartDoor, because the door may change them as soon as it runs. Afterwards the base's Pump reads
 * the line through LineFd and the sysop's side through OtherFd and DrainOther.
 */
#include "pty_caller.h"

#include <stdexcept>

namespace ruf::driver {

PtyCaller::PtyCaller(const CallerOptions& options)
    : DoorCaller(options.answerProbe, options.charset), line_(options.rows, options.cols) {
    SpawnRequest request{.binary = options.binary,
                         .args = options.args,
                         .environment = options.environment,
                         .workingDirectory = options.workingDirectory,
                         .fileSizeLimit = options.fileSizeLimit,
                         .user = options.user};
    if (options.line == LineKind::kStdio) {
        request.stdinFd = request.stdoutFd = line_.Slave();
        if (options.controllingTty) request.controllingTtyFd = line_.Slave();
    } else {
        request.environment.emplace_back(options.serialVariable, line_.SlavePath());
        if (options.sysop == SysopSide::kPty) {
            sysop_ = std::make_unique<PtyPair>(options.rows, options.cols);
            request.stdinFd = request.stdoutFd = request.controllingTtyFd = sysop_->Slave();
            sysop_->SlaveSettings(&sysopAtStart_);
        }
    }
    line_.SlaveSettings(&lineAtStart_);
    StartDoor(request, options.captureStandardError);
}

PtyCaller::~PtyCaller() {
    // line_ and sysop_ are destroyed before the base destructor runs, so leaving the reset to the
    // base would be too late.
    child_.reset();  // the door goes before its line does
}

int PtyCaller::OtherFd() const {
    // While sysop reading is off this is -1, so the base neither polls nor drains that pty and its
    // output piles up.
    return sysop_ != nullptr && sysopReading_ ? sysop_->Master() : -1;
}

void PtyCaller::DrainOther() {
    if (OtherFd() >= 0) ReadAvailable(sysop_->Master(), &sysopReceived_);
}

void PtyCaller::SendSysop(std::string_view bytes) {
    if (sysop_ == nullptr) throw std::runtime_error("SendSysop without a sysop terminal");
    WriteAll(sysop_->Master(), bytes);
}

bool PtyCaller::SysopSettings(termios* settings) const {
    return sysop_ != nullptr && sysop_->SlaveSettings(settings);
}

}  // namespace ruf::driver
