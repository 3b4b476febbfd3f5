// The folders of src/ form a ladder: each includes only the folders below it, and main.cpp at the
// top may include anything. The check reads every #include line; RUF_LADDER_LIST=1 prints every
// climb it finds with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

namespace ruf {
namespace {

namespace fs = std::filesystem;

// Lowest first. terminal/ is the bottom rung: a library of bytes in and cells out that includes
// nothing of ours, so the machine's own code (the sysop's tty, the socket's telnet) can use it.
const std::vector<std::string> kLadder = {"terminal",  "platform", "session", "screen",
                                          "dropfiles", "door",     "game"};

struct LadderReport {
    std::set<std::string> climbs;      // "folder/file -> folder/header"
    std::vector<std::string> located;  // the same with line numbers, for the messages
    std::set<std::string> strays;      // files in a folder that is not on the ladder
};

int Rung(const std::string& folder) {
    auto found = std::find(kLadder.begin(), kLadder.end(), folder);
    return found == kLadder.end() ? -1 : static_cast<int>(found - kLadder.begin());
}

LadderReport ReadLadder(const fs::path& src) {
    static const std::regex include(R"(^\s*#\s*include\s*["<]([A-Za-z0-9_]+)/([^">]+)[">])");
    LadderReport report;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const fs::path relative = fs::relative(entry.path(), src);
        if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end()) {
            continue;  // main.cpp and any other file at the top include what they like
        }
        const std::string folder = relative.begin()->string();
        const int rung = Rung(folder);
        if (rung < 0) {
            report.strays.insert(relative.generic_string());
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const int target = Rung(m[1].str());
            if (target <= rung) continue;  // below, beside, or not ours (gtest/, sys/)
            const std::string climb =
                relative.generic_string() + " -> " + m[1].str() + "/" + m[2].str();
            report.climbs.insert(climb);
            report.located.push_back(relative.generic_string() + ":" + std::to_string(number) +
                                     ": " + m[1].str() + "/" + m[2].str());
        }
    }
    std::sort(report.located.begin(), report.located.end());
    return report;
}

std::string Lines(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += "  " + item + "\n";
    return out;
}

TEST(IncludeLadder, NoFolderIncludesOneAboveIt) {
    const LadderReport report = ReadLadder(fs::path(RUF_SOURCE_DIR) / "src");
    const char* list = std::getenv("RUF_LADDER_LIST");
    if (list != nullptr && std::string(list) == "1") {
        std::cout << report.located.size() << " includes climb the ladder:\n"
                  << Lines(report.located);
    }
    EXPECT_TRUE(report.climbs.empty())
        << "includes that climb the ladder (terminal < platform < session < screen < dropfiles < "
           "door < game):\n"
        << Lines(report.located);
    EXPECT_TRUE(report.strays.empty()) << "files in a folder the ladder does not name:\n"
                                       << Lines({report.strays.begin(), report.strays.end()});
}

// The reader itself, on a small tree: a climb is found with its line, includes that go down, stay
// level or name no folder of ours pass, the top may include anything, and a folder off the
// ladder is named.
TEST(IncludeLadder, TheReaderFindsClimbsAndOnlyThem) {
    test::TemporaryDirectory dir;
    const fs::path src = fs::path(dir.Path()) / "src";
    auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((src / path).parent_path());
        std::ofstream(src / path) << text;
    };
    write("main.cpp", "#include \"game/flow.h\"\n");
    write("screen/box.cpp",
          "#include \"screen/box.h\"\n#include \"platform/files.h\"\n#include <gtest/gtest.h>\n"
          "#include <sys/stat.h>\n// #include \"game/board.h\" in a comment is not read\n"
          "  #  include \"door/input.h\"\n");
    write("terminal/cp437.h", "#pragma once\n#include \"platform/files.h\"\n");
    write("extras/thing.cpp", "#include \"platform/files.h\"\n");

    const LadderReport report = ReadLadder(src);
    EXPECT_EQ(report.climbs, (std::set<std::string>{"screen/box.cpp -> door/input.h",
                                                    "terminal/cp437.h -> platform/files.h"}));
    EXPECT_EQ(report.located, (std::vector<std::string>{"screen/box.cpp:6: door/input.h",
                                                        "terminal/cp437.h:2: platform/files.h"}));
    EXPECT_EQ(report.strays, std::set<std::string>{"extras/thing.cpp"});
}

}  // namespace
}  // namespace ruf
