// The door's outside inputs as the fuzz targets feed them. Each entry takes one input, lays
// it out as the files or bytes the door reads, and runs the door's own code on it in a fresh
// directory on the test platform. The door's own ways of ending (a run-time error, the end of
// the program) are expected outcomes; a crash, a sanitizer report, any other exception or a
// broken invariant (an InputFault) is a fault. The fuzz build and the regression suite run
// the same entries.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_time_error.h"
#include "session/program_end.h"

namespace ruf::test {

struct FuzzEntry {
    const char* name;
    void (*run)(std::string_view input);
};

std::span<const FuzzEntry> FuzzEntries();
const FuzzEntry* FindFuzzEntry(std::string_view name);

// Something the door must keep whatever it read.
struct InputFault : std::logic_error {
    using std::logic_error::logic_error;
};
inline void Require(bool kept, const std::string& what) {
    if (!kept) throw InputFault(what);
}

// Stands between the files of an input that several files make up.
inline constexpr std::string_view kFileSeparator = "\n--next file--\n";
// The input cut into at most count files; an input with fewer separators has fewer files,
// and the files it lacks are missing from the directory.
std::vector<std::string> SplitFiles(std::string_view input, size_t count);

// Runs door code on outside input; the door ending itself is an expected outcome.
template <typename Run>
void RunToItsEnd(Run run) {
    try {
        run();
    } catch (const RunTimeError&) {
    } catch (const ProgramEnd&) {
    }
}

// The entries, by the kind of input.
void FuzzDoorSys(std::string_view input);
void FuzzCallinfoBbs(std::string_view input);
void FuzzDorinfoDef(std::string_view input);
void FuzzSfdoorsDat(std::string_view input);
void FuzzUserinfoDat(std::string_view input);
void FuzzGtuserBbs(std::string_view input);
void FuzzTribbsSys(std::string_view input);
void FuzzDoor32Sys(std::string_view input);
void FuzzPcboardSys(std::string_view input);
void FuzzUsersSys(std::string_view input);

void FuzzPrintAt(std::string_view input);
void FuzzLocalScreen(std::string_view input);
void FuzzShowTextFile(std::string_view input);
void FuzzSendFileBlocks(std::string_view input);

void FuzzTelnetKeys(std::string_view input);
void FuzzUtf8Keys(std::string_view input);

void FuzzPlayerFile(std::string_view input);
void FuzzMonthStamp(std::string_view input);
void FuzzTopTenFile(std::string_view input);
void FuzzHallOfFameFile(std::string_view input);

}  // namespace ruf::test
