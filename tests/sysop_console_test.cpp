// The real program in a real terminal emulator: ruf LOCAL runs inside a private tmux server,
// the sysop's keys go in as the terminal sends them, and the screen is read back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/door_directory.h"
#include "support/run_command.h"

namespace ruf::test {
namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool Succeeds(const std::string& command) {
    return RunCommand(command).exitCode == 0;
}

// A tmux server of our own on a socket in a fresh directory holding the door's files.
class DoorInTmux {
  public:
    DoorInTmux()
        : tmux_("env -u TMUX tmux -f /dev/null -S " + Quoted(directory_.PathOf("tmux.sock"))) {}
    ~DoorInTmux() {
        if (started_) RunCommand(tmux_ + " kill-server");
    }

    bool Start(const std::string& arguments = "LOCAL") {
        // The sysop's shell is a plain sh with a prompt the test can find; the exit code of
        // the door is left in a file, and the terminal stays for the test to read.
        std::string door = "env SHELL=/bin/sh PS1='shell> ' " + Quoted(RUF_BINARY) + " " +
                           arguments + "; echo $? > " + Quoted(ExitCodePath()) + "; exec sleep 120";
        started_ = Succeeds(tmux_ + " new-session -d -s door -x 80 -y 25 -c " +
                            Quoted(directory_.Path()) + " " + Quoted(door));
        return started_;
    }
    const DoorDirectory& Directory() const { return directory_; }
    // The door's exit code once it has ended, "" before.
    std::string ExitCode() const {
        std::string text = directory_.Read("exit-code");
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    void Keys(const std::string& keys) { RunCommand(tmux_ + " send-keys -t door " + keys); }
    void Type(const std::string& text) {
        RunCommand(tmux_ + " send-keys -t door -l " + Quoted(text));
    }
    std::string Screen() {
        return RunCommand(tmux_ + " capture-pane -p -t door 2>/dev/null").output;
    }
    // Waits until the screen satisfies the check; a slow machine gets plenty of time.
    template <typename Check>
    bool WaitFor(Check check) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (check(Screen())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    bool WaitForText(const std::string& text) {
        return WaitFor(
            [&](const std::string& screen) { return screen.find(text) != std::string::npos; });
    }

    // Waits for the door's end; its exit code, "" when it still runs.
    std::string WaitForExitCode() const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ExitCode().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return ExitCode();
    }

  private:
    std::string ExitCodePath() const { return directory_.PathOf("exit-code"); }

    DoorDirectory directory_;
    std::string tmux_;
    bool started_ = false;
};

// The rows of the text area: everything above the two status rows.
std::string TextArea(const std::string& screen) {
    size_t end = 0;
    for (int row = 0; row < 23 && end != std::string::npos; ++row) {
        end = screen.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    return screen.substr(0, end);
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \n") == std::string::npos;
}

TEST(SysopConsole, SysopKeysOnTheRealProgramInATerminal) {
    if (!Succeeds("command -v tmux")) GTEST_SKIP() << "tmux is not installed";
    DoorInTmux door;
    ASSERT_TRUE(door.Start());
    ASSERT_TRUE(door.WaitForText("HOME=Help")) << door.Screen();
    ASSERT_TRUE(door.WaitForText("Press (ENTER) to Continue")) << door.Screen();
    const std::string intro = TextArea(door.Screen());
    EXPECT_NE(intro.find("Running on: Local"), std::string::npos) << intro;

    // Home shows the key help with the toggles, F3 turns the printer on, Home again the status.
    door.Keys("Home");
    EXPECT_TRUE(door.WaitForText("F3=Print[N]  F4=Page[N]  F5=Shell")) << door.Screen();
    door.Keys("F3");
    EXPECT_TRUE(door.WaitForText("F3=Print[Y]")) << door.Screen();
    door.Keys("Home");
    EXPECT_TRUE(door.WaitForText("HOME=Help")) << door.Screen();

    // Up gives five minutes: 999 left become 1004; Right raises the level; Alt-N is ignored
    // without a PCBoard drop file but redraws the status line.
    door.Keys("Up");
    EXPECT_TRUE(door.WaitForText("HOME=Help 1004")) << door.Screen();
    door.Keys("Right");
    EXPECT_TRUE(door.WaitForText("Sec(0)=1 ")) << door.Screen();
    door.Keys("Home");
    EXPECT_TRUE(door.WaitForText("F10=Chat")) << door.Screen();
    door.Keys("M-n");
    EXPECT_TRUE(door.WaitForText("HOME=Help 1004")) << door.Screen();

    // F10: chat, typed text in the chat, ESC ends it, Enter brings the screen back.
    door.Keys("F10");
    EXPECT_TRUE(door.WaitForText("Sysop CHAT active at")) << door.Screen();
    door.Type("hello from the sysop");
    EXPECT_TRUE(door.WaitForText("hello from the sysop")) << door.Screen();
    door.Keys("Escape");
    EXPECT_TRUE(door.WaitForText("Sysop CHAT ended at")) << door.Screen();
    door.Keys("Enter");
    EXPECT_TRUE(door.WaitFor([&](const std::string& s) { return TextArea(s) == intro; }))
        << door.Screen();

    // F5: the sysop's shell on the same terminal, then back to the same screen.
    door.Keys("F5");
    EXPECT_TRUE(door.WaitForText("shell>")) << door.Screen();
    door.Type("echo shell-$((6*7))");
    door.Keys("Enter");
    EXPECT_TRUE(door.WaitForText("shell-42")) << door.Screen();
    door.Type("exit");
    door.Keys("Enter");
    EXPECT_TRUE(door.WaitForText("I'm back. Thanks for waiting!")) << door.Screen();
    door.Keys("Enter");
    EXPECT_TRUE(door.WaitFor([&](const std::string& s) {
        return TextArea(s) == intro && s.find("HOME=Help") != std::string::npos;
    })) << door.Screen();

    // F9 twice: the local screen goes blank, then only the status rows come back.
    door.Keys("F9");
    EXPECT_TRUE(door.WaitFor(IsBlank)) << door.Screen();
    door.Keys("F9");
    EXPECT_TRUE(door.WaitFor([](const std::string& s) {
        return IsBlank(TextArea(s)) && s.find("HOME=Help") != std::string::npos;
    })) << door.Screen();

    // F8 sends the caller back to the BBS: the program ends well.
    door.Keys("F8");
    EXPECT_EQ(door.WaitForExitCode(), "0") << door.Screen();
}

// Standard error is the sysop's terminal here: the report comes after the door has left its
// screen, where the sysop can read it, instead of inside the screen that is then put away.
TEST(SysopConsole, AnErrorIsToldOnTheTerminalAfterTheDoorsScreen) {
    if (!Succeeds("command -v tmux")) GTEST_SKIP() << "tmux is not installed";
    DoorInTmux door;
    door.Directory().WriteConfig("NODE9/DOOR.SYS");
    ASSERT_TRUE(door.Start("RUF.CFG"));
    EXPECT_EQ(door.WaitForExitCode(), "1") << door.Screen();
    EXPECT_TRUE(door.WaitForText("ruf: File not found (error 53 in line 30): NODE9/DOOR.SYS"))
        << door.Screen();
}

}  // namespace
}  // namespace ruf::test
