#include "door/program.h"
#include "game/flow.h"
#include "platform/real_platform.h"

int main(int argc, char** argv) {
    auto platform = ruf::MakeRealPlatform(argc, argv);
    ruf::InstallPlatform(platform.get());
    int code = ruf::RunProgram(&ruf::GameMain);
    ruf::InstallPlatform(nullptr);
    return code;
}
