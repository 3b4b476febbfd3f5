// The door's signal handling: the BBS's hang-up signals become a flag and a wake-up for any
// wait in progress; fatal signals put the ttys back before the program dies.
#pragma once

namespace ruf {

// Installs the handlers (once; later calls only replace the hook). SIGHUP, SIGTERM, SIGINT and
// SIGQUIT set the hang-up flag and write the wake pipe; SIGSEGV, SIGABRT, SIGBUS and SIGFPE
// call restoreTtys (which must be async-signal-safe) and then die as they would have.
// SIGPIPE is ignored, so a write to a closed line fails with EPIPE instead of killing us;
// SIGXFSZ likewise, so a write past the file-size limit fails with EFBIG.
void InstallSignalHandlers(void (*restoreTtys)());

// A hang-up signal has arrived.
bool HangupSignalled();

// The read end of the wake pipe to poll (-1 before the handlers are installed), and a way to
// empty it once woken.
int SignalWakeFd();
void DrainSignalWake();

}  // namespace ruf
