// A caller's name with terminal commands in it, followed through the real door: the player
// file, the top ten and both bulletins, the hall of fame, and the screen of the caller who
// comes after.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "game/record_formats.h"
#include "platform/files.h"
#include "support/caller_bot.h"
#include "support/door_run.h"
#include "support/file_text.h"

namespace ruf::test {
namespace {

using namespace std::chrono_literals;

constexpr int kPromptMs = 30000;
constexpr int kExitMs = 10000;

// Clear the screen, retitle the terminal, ring the bell.
const std::string kHostileName = "Evil \x1b[2J \x1b]0;OWNED \a";
const std::string kPrintableName = "EVIL ?[2J ?]0;OWNED ?";

// A top ten whose every entry any caller beats, so this call's caller is listed.
std::string BeatenTopTen() {
    std::string text = "RUF.BLT\r\n";
    for (int i = 0; i < 10; ++i) text += "-999999 ,Nobody\r\n";
    return text;
}

// What a terminal would act on in the name: ESC "]" (retitle) or the bell after it.
bool HoldsTheCommands(const std::string& bytes) {
    return bytes.find("\x1b]0;") != std::string::npos ||
           UpperCase(bytes).find("OWNED \a") != std::string::npos;
}

bool HoldsPrintableName(const std::string& bytes) {
    return UpperCase(bytes).find(kPrintableName) != std::string::npos;
}

// The stamp of the month before this one, so the next call closes the month.
std::string LastMonthsStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int month = local.tm_mon + 1;
    int year = local.tm_year % 100;
    if (--month == 0) {
        month = 12;
        year = (year + 99) % 100;
    }
    return EncodeStampValue(month) + EncodeStampValue(year);
}

void PlayWholeCall(DoorRun& run) {
    driver::PtyCaller& caller = run.StartOnStdio();
    CallerBot bot(caller);
    ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(caller);
    ExpectCleanExit(caller, kExitMs);
    ExpectDataFilesWhole(run.directory);
}

TEST(EndToEndNames, AHostileNameReachesFilesAndOtherCallersAsPlainText) {
    DoorRun run;
    run.directory.WriteConfig(run.directory.PathOf("DOOR.SYS"));
    run.directory.Write("DOOR.SYS", DoorSysFor(kHostileName));
    run.directory.Write("RUF.BUL", BeatenTopTen());
    ASSERT_NO_FATAL_FAILURE(PlayWholeCall(run));
    EXPECT_FALSE(HoldsTheCommands(run.caller->Received())) << "the caller's own top ten";

    const std::string users = run.directory.Read("USER.RUF");
    ASSERT_EQ(users.size(), size_t{UserRecord::kLength});
    UserRecord record = DecodeUserRecord(users);
    EXPECT_EQ(TrimRight(record.name), kPrintableName);
    for (const char* file : {"RUF.BUL", "RUF.BLT", "RUFG.BLT"}) {
        const std::string text = run.directory.Read(file);
        EXPECT_TRUE(HoldsPrintableName(text)) << file << ":\n" << text;
        EXPECT_FALSE(HoldsTheCommands(text)) << file;
    }
    EXPECT_EQ(SplitLines(run.directory.Read("DOOR.SYS"))[9], kHostileName)
        << "the BBS gets its own name back";

    // The month ends with the hostile caller on top; the next caller's session closes it
    // into the hall of fame and shows that to its caller.
    record.points = record.bestPoints = 500;
    run.directory.Write("USER.RUF", EncodeUserRecord(record));
    run.directory.Write("HOFCHK.RUF", LastMonthsStamp());
    run.directory.Write("DOOR.SYS", DoorSysFor("JANE Q CALLER"));
    ASSERT_NO_FATAL_FAILURE(PlayWholeCall(run));

    const std::string hallOfFame = run.directory.Read("HOF.RUF");
    ASSERT_EQ(hallOfFame.size(), size_t{HallOfFameRecord::kLength});
    EXPECT_EQ(TrimRight(DecodeHallOfFameRecord(hallOfFame).winnerName), kPrintableName);
    const std::string seen = run.caller->Received();
    EXPECT_TRUE(HoldsPrintableName(seen)) << ScreenDump(*run.caller);
    EXPECT_FALSE(HoldsTheCommands(seen));
}

}  // namespace
}  // namespace ruf::test
