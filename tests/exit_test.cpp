// DoorExit's exit code: 0 for every normal end, the start-up failure's own code, and a code
// of its own when no drop file could go back to the BBS.
#include "door/exit.h"

#include <gtest/gtest.h>

#include "session/program_end.h"
#include "session/session.h"
#include "support/door_fixture.h"

namespace ruf::test {
namespace {

using DoorExitTest = DoorFixture;

TEST_F(DoorExitTest, ExitCodes) {
    struct Case {
        const char* what;
        DropFileKind dropFileKind;
        int given;
        int exitCode;
        const char* told;  // on standard error
    } cases[] = {
        {"a normal end with nothing to write back", DropFileKind::kGtuserBbs, kExitNormal,
         kExitNormal, ""},
        {"no drop file was read", DropFileKind::kNone, kExitNormal, kExitNoDropFile,
         "ruf: no drop file was read, so none was written back\n"},
        {"a start-up failure before the drop file", DropFileKind::kNone, kExitStartFailed,
         kExitStartFailed, "ruf: no drop file was read, so none was written back\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.dropFileKind = c.dropFileKind;
        platform().notices.clear();
        int exitCode = -1;
        try {
            DoorExit(session, "N", c.given);
        } catch (const ProgramEnd& end) {
            exitCode = end.exitCode;
        }
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(platform().ErrorOutput(), c.told);
    }
}

}  // namespace
}  // namespace ruf::test
