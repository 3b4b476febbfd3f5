// The screens the door ships with fit the text area the way the door shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "door/input.h"
#include "game/top_ten.h"
#include "platform/files.h"
#include "screen/display.h"
#include "support/records_fixture.h"

namespace ruf::test {
namespace {

// Runs the real data files through the display code and keeps a copy of the caller's screen at
// every wait for a key.
class ShippedScreens : public RecordsFixture {
  protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        for (const char* name : {"INTRO.RUF", "INSTR1.RUF", "INSTR2.RUF", "CLOSING.RUF"})
            std::filesystem::copy_file(std::string(RUF_SOURCE_DIR) + "/data/" + name, name);
        // The snapshot is taken before Enter is typed, so it shows the prompt as the caller sees
        // it. Without the Enter the wait would not be answered.
        platform().onIdle = [this] {
            prompts.push_back(harness.CallerScreen());
            platform().line.Type("\r");
        };
    }

    static bool Blank(const LocalScreen& screen, int row) {
        return Trim(screen.RowText(row)).empty();
    }

    std::vector<LocalScreen> prompts;
};

TEST_F(ShippedScreens, IntroductionLeavesTheDoorsRowsFree) {
    ShowTextFile(session, "INTRO.RUF", 0, 1, kInputLoopWaits);
    EXPECT_TRUE(prompts.empty()) << "one page, no prompt";
    LocalScreen caller = harness.CallerScreen();
    EXPECT_FALSE(Blank(caller, 1));
    for (int row = 17; row <= 23; ++row) EXPECT_TRUE(Blank(caller, row)) << "row " << row;
}

TEST_F(ShippedScreens, InstructionsAndClosingFitAboveThePrompt) {
    for (const char* name : {"INSTR1.RUF", "INSTR2.RUF", "CLOSING.RUF"}) {
        // Drops the previous file's snapshots, so the count below belongs to this file alone.
        prompts.clear();
        SendFileBlocks(session, name, 1, 1, kInputLoopWaits);
        // An assertion that stops the test, because prompts[0] must exist; more than one entry
        // would mean the file ran past a page.
        ASSERT_EQ(prompts.size(), 1u) << name;
        const LocalScreen& shown = prompts[0];
        EXPECT_NE(shown.RowText(23).find("Press (ENTER) to Continue"), std::string::npos) << name;
        // Nothing scrolled off: the frame's top edge is still on the screen.
        bool framed = false;
        // '\xC9' is the double-line top left corner in code page 437. Row 23 is left out because
        // it holds the prompt.
        for (int row = 1; row <= 22; ++row)
            framed |= shown.RowText(row).find('\xC9') != std::string::npos;
        EXPECT_TRUE(framed) << name;
    }
}

}  // namespace
}  // namespace ruf::test
