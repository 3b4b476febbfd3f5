// Placeholder until the output module lands.
#include "screen/display.h"

#include "door/program_end.h"

namespace ruf {

void ReportError(int, int) { throw ProgramEnd{0}; }

}  // namespace ruf
