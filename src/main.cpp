/*
 * Starts the program in stages, each of which can end it with its own exit code. Help, version and
 * the init command are answered first and need no platform. Otherwise the options are parsed, the
 * platform is made and installed, and RunProgram runs GameMain with the door and game state that
 * live in this function.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/help_and_version.h"
#include "door/init_directory.h"
#include "door/program.h"
#include "game/flow.h"
#include "game/game_session.h"
#include "platform/command_options.h"
#include "platform/real_platform.h"
#include "session/program_end.h"
#include "session/sysop_console.h"
#include "session/telnet_filter.h"

int main(int argc, char** argv) {
    if (auto text = ruf::HelpOrVersionText(argc, argv)) {
        std::fwrite(text->data(), 1, text->size(), stdout);
        // Output is buffered, so a failed write may show only at the flush; it turns the exit code
        // into 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (auto init = ruf::InitCommand(argc, argv)) {
        std::fputs(init->output.c_str(), stdout);
        std::fputs(init->errors.c_str(), stderr);
        return std::fflush(stdout) == 0 ? init->exitCode : 1;
    }
    ruf::CommandOptions options = ruf::ParseCommandOptions({argv + 1, argv + argc});
    // A bad option starts out as the failure, which skips making the platform and leads to the
    // shared error exit below.
    std::string failure = options.error;
    ruf::SysopConsole console;  // declared first: it outlives the platform's waits
    std::unique_ptr<ruf::Platform> platform;
    if (failure.empty())
        platform = ruf::MakeRealPlatform(options, failure, std::make_unique<ruf::TelnetFilter>());
    if (platform == nullptr) {
        std::fprintf(stderr, "ruf: %s\n", failure.c_str());
        if (!options.error.empty()) std::fputs("ruf: see ruf --help\n", stderr);
        return ruf::kExitStartFailed;  // nothing was read or written
    }
    console.Attach(*platform);
    ruf::InstallPlatform(platform.get());
    ruf::Door door;
    door.session.display.local = &console.Screen();
    ruf::GameSession game;
    int code = ruf::RunProgram(door, [&] { ruf::GameMain(door, game); });
    // The installed pointer is withdrawn while the platform still exists, before its unique_ptr
    // destroys it on return.
    ruf::InstallPlatform(nullptr);
    return code;
}
