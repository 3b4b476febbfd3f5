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

// Lowest first. platform/ is the bottom rung: the machine, which includes nothing of ours; the
// screen models and byte filters of terminal/ sit on it, and the console and the socket's
// telnet reach the machine through interfaces the platform declares.
const std::vector<std::string> kLadder = {"platform",  "terminal", "session", "screen",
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
        << "includes that climb the ladder (platform < terminal < session < screen < dropfiles < "
           "door < game):\n"
        << Lines(report.located);
    EXPECT_TRUE(report.strays.empty()) << "files in a folder the ladder does not name:\n"
                                       << Lines({report.strays.begin(), report.strays.end()});
}

// The reader itself, on a small tree: each line below is one file's include, and it climbs
// exactly where the table names a header. Every pair of neighbouring rungs is tried both ways, so a
// ladder in the wrong order fails here; comments are not read, spacing inside the directive
// is, and main.cpp at the top and headers not of ours pass.
TEST(IncludeLadder, TheReaderFindsClimbsAndOnlyThem) {
    struct Case {
        std::string file;
        std::string line;
        std::string climb;  // the header it climbs to, "" when it does not
    };
    const std::vector<Case> cases = {
        {"platform/a.cpp", "#include \"terminal/cp437.h\"", "terminal/cp437.h"},
        {"terminal/a.cpp", "#include \"platform/files.h\"", ""},
        {"terminal/b.cpp", "#include \"session/session.h\"", "session/session.h"},
        {"session/a.cpp", "#include \"terminal/local_screen.h\"", ""},
        {"session/b.cpp", "#include \"screen/display.h\"", "screen/display.h"},
        {"screen/a.cpp", "#include \"session/session.h\"", ""},
        {"screen/b.cpp", "#include \"dropfiles/dropfile.h\"", "dropfiles/dropfile.h"},
        {"dropfiles/a.cpp", "#include \"screen/display.h\"", ""},
        {"dropfiles/b.cpp", "  #  include \"door/input.h\"", "door/input.h"},
        {"door/a.cpp", "#include \"dropfiles/dropfile.h\"", ""},
        {"door/b.cpp", "#include <game/flow.h>", "game/flow.h"},
        {"game/a.cpp", "#include \"door/input.h\"", ""},
        {"platform/b.h", "#include \"game/flow.h\"", "game/flow.h"},
        {"platform/c.cpp", "#include \"platform/files.h\"", ""},
        {"platform/d.cpp", "#include <sys/stat.h>", ""},
        {"platform/e.cpp", "#include <gtest/gtest.h>", ""},
        {"platform/f.cpp", "// #include \"session/session.h\" in a comment", ""},
        {"main.cpp", "#include \"game/flow.h\"", ""},
    };
    test::TemporaryDirectory dir;
    const fs::path src = fs::path(dir.Path()) / "src";
    std::set<std::string> climbs;
    std::vector<std::string> located;
    for (const Case& c : cases) {
        fs::create_directories((src / c.file).parent_path());
        // The include on line 2, so the line number is the reader's, not the first line's.
        std::ofstream(src / c.file) << "// " << c.file << "\n" << c.line << "\n";
        if (c.climb.empty()) continue;
        climbs.insert(c.file + " -> " + c.climb);
        located.push_back(c.file + ":2: " + c.climb);
    }
    fs::create_directories(src / "extras");
    std::ofstream(src / "extras/thing.cpp") << "#include \"platform/files.h\"\n";

    const LadderReport report = ReadLadder(src);
    std::sort(located.begin(), located.end());
    EXPECT_EQ(report.climbs, climbs);
    EXPECT_EQ(report.located, located);
    EXPECT_EQ(report.strays, std::set<std::string>{"extras/thing.cpp"});
}

}  // namespace
}  // namespace ruf
