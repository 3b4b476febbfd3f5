#include <cstdio>

#include "door/help_and_version.h"
#include "door/init_directory.h"
#include "door/program.h"
#include "game/flow.h"
#include "platform/real_platform.h"

int main(int argc, char** argv) {
    if (auto text = ruf::HelpOrVersionText(argc, argv)) {
        std::fwrite(text->data(), 1, text->size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (auto init = ruf::InitCommand(argc, argv)) {
        std::fputs(init->output.c_str(), stdout);
        std::fputs(init->errors.c_str(), stderr);
        return std::fflush(stdout) == 0 ? init->exitCode : 1;
    }
    auto platform = ruf::MakeRealPlatform(argc, argv);
    ruf::InstallPlatform(platform.get());
    int code = ruf::RunProgram(&ruf::GameMain);
    ruf::InstallPlatform(nullptr);
    return code;
}
