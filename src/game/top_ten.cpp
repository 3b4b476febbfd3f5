// The top ten in its data file, read under the data lock and written with both bulletins.
#include "game/top_ten.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "game/bulletins.h"
#include "game/data_lock.h"
#include "game/game_session.h"
#include "game/record_formats.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "screen/name_case.h"
#include "session/session.h"

namespace ruf {

namespace {

// Location numbers for the error log.
constexpr int kAtCreateDataFile = 110;
constexpr int kAtReadDataFile = 120;
constexpr int kAtWriteBulletins = 130;
constexpr int kAtLockTopTen = 140;

constexpr char kCrLf[] = "\r\n";
constexpr char kNoName[] = "NO NAME";

// A sysop may write the bulletin path the DOS way; both separators name directories here.
std::string HostPath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string BaseName(DoorSession& session) {
    return Trim(session.bulletinBaseName);
}

std::string FreshDataFile(DoorSession& session) {
    std::string text = DefaultBulletinPath(session) + kCrLf;
    for (int i = 0; i < 10; ++i) text += std::string("0,") + kNoName + kCrLf;
    return text;
}

// A path the bulletins can be written to: a damaged file's junk would otherwise name a file,
// or a NUL end the name early.
bool UsableBulletinPath(const std::string& path) {
    if (path.empty()) return false;
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return false;
    }
    return true;
}

// One entry line; nothing when its score does not fit 32 bits. A line without a comma is
// an entry of 0 points and no name, as the system reads it.
std::optional<TopTenEntry> ReadEntry(const std::string& text) {
    std::string line = Trim(text);
    size_t comma = line.find(',');
    if (comma == std::string::npos) return TopTenEntry{};
    double value = std::nearbyint(LeadingNumber(line.substr(0, comma)));
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return TopTenEntry{static_cast<int32_t>(value), line.substr(comma + 1)};
}

struct ReadList {
    TopTen list;
    std::vector<std::string> damage;  // what was wrong with the file; empty when it was whole
};

// The list from the data file's lines. A damaged file gives the entries that are whole, in
// their order (the list stays best first), then fresh entries up to ten.
ReadList ReadDataLines(DoorSession& session, const std::vector<std::string>& lines) {
    ReadList read;
    read.list.bulletinPath = lines.empty() ? "" : Trim(lines[0]);
    if (!UsableBulletinPath(read.list.bulletinPath)) {
        read.damage.push_back("no usable bulletin path");
        read.list.bulletinPath = DefaultBulletinPath(session);
    }
    const size_t count = read.list.entries.size();
    if (lines.size() < count + 1) read.damage.push_back("fewer than 11 lines");
    size_t kept = 0;
    bool overflow = false;
    for (size_t i = 1; i < lines.size() && i <= count; ++i) {
        if (std::optional<TopTenEntry> entry = ReadEntry(lines[i])) {
            read.list.entries[kept++] = *entry;
        } else {
            overflow = true;
        }
    }
    if (overflow) read.damage.push_back("a score beyond 32 bits");
    for (; kept < count; ++kept) read.list.entries[kept] = TopTenEntry{0, kNoName};
    return read;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

}  // namespace

std::string TopTenDataFileName(DoorSession& session) {
    return BaseName(session) + ".BUL";
}

std::string DefaultBulletinPath(DoorSession& session) {
    return BaseName(session) + ".BLT";
}

void LoadTopTen(DoorSession& session, GameSession& game) {
    std::string dataFile = TopTenDataFileName(session);
    int64_t size = FileSize(dataFile);
    if (size >= 0 && size < 10) DeleteFile(dataFile);
    if (!FileExists(dataFile))
        AtLocation(kAtCreateDataFile, [&] { ReplaceFile(dataFile, FreshDataFile(session)); });

    std::vector<std::string> lines;
    AtLocation(kAtReadDataFile, [&] { lines = ReadTextLines(dataFile); });
    ReadList read = ReadDataLines(session, lines);
    game.topTen = read.list;
    // A damaged list is used as rebuilt rather than ending every session with an error;
    // the next WriteBulletins puts it on file.
    if (!read.damage.empty())
        System().Notice(dataFile + " was damaged (" + Joined(read.damage) +
                        "): rebuilt from its whole entries");
}

void StartNewTopTen(DoorSession& session, GameSession& game) {
    FileLock lock = LockDataFiles(session, kAtLockTopTen);
    std::string dataFile = TopTenDataFileName(session);
    std::vector<std::string> lines;
    if (FileExists(dataFile)) AtLocation(kAtReadDataFile, [&] { lines = ReadTextLines(dataFile); });
    // Where the bulletins go is the sysop's setting, not the month's data: only the path
    // line is kept, and every entry starts afresh.
    lines.resize(std::min<size_t>(lines.size(), 1));
    game.topTen = ReadDataLines(session, lines).list;
    WriteBulletins(session, game);
}

void UpdateTopTen(DoorSession& session, GameSession& game, int32_t points) {
    // The list is read afresh and written back under the lock, so a node that ends its
    // session at the same moment as another keeps both entries.
    FileLock lock = LockDataFiles(session, kAtLockTopTen);
    LoadTopTen(session, game);
    auto& entries = game.topTen.entries;
    std::string caller = UpperCase(Trim(session.caller.userName));

    // The caller is listed once: a better day replaces the old entry, any other leaves it.
    size_t replace = entries.size() - 1;
    bool keepListed = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (UpperCase(Trim(entries[i].name)) != caller) continue;
        if (entries[i].score < points)
            replace = i;
        else
            keepListed = true;
        break;
    }

    if (!keepListed) {
        for (size_t j = 0; j < entries.size(); ++j) {
            if (entries[j].score >= points) continue;
            for (size_t k = replace; k > j; --k) entries[k] = entries[k - 1];
            std::string name = session.caller.userName;
            ProperCaseName(name);
            entries[j] = TopTenEntry{points, name};
            break;
        }
    }
    WriteBulletins(session, game);
}

void WriteBulletins(DoorSession& session, GameSession& game) {
    if (game.topTen.bulletinPath.empty())
        throw RunTimeError{errors::kBadFileName, kAtWriteBulletins};
    const LocalTime now = System().Now();
    const std::string title = session.doorName + " Top Ten Scores";
    std::string data = game.topTen.bulletinPath + kCrLf;
    for (const TopTenEntry& entry : game.topTen.entries)
        data += NumberText(entry.score) + " ," + entry.name + kCrLf;

    AtLocation(kAtWriteBulletins, [&] {
        ReplaceFile(HostPath(game.topTen.bulletinPath), PlainBulletin(game.topTen, title, now));
        ReplaceFile(TopTenDataFileName(session), data);
        ReplaceFile(HostPath(AnsiBulletinName(game.topTen.bulletinPath)),
                    AnsiBulletin(game.topTen, title, now));
    });
}

}  // namespace ruf
