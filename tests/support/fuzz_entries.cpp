/*
 * Holds the table that ties each fuzz target's name to its function, for callers that walk all
 * entries or look one up by name, and cuts one input into the several files some targets need.
 */
#include "support/fuzz_entries.h"

#include <array>

namespace ruf::test {

namespace {

constexpr std::array kEntries = {
    FuzzEntry{"doorsys", FuzzDoorSys},           FuzzEntry{"callinfo", FuzzCallinfoBbs},
    FuzzEntry{"dorinfo", FuzzDorinfoDef},        FuzzEntry{"sfdoors", FuzzSfdoorsDat},
    FuzzEntry{"userinfo", FuzzUserinfoDat},      FuzzEntry{"gtuser", FuzzGtuserBbs},
    FuzzEntry{"tribbs", FuzzTribbsSys},          FuzzEntry{"door32", FuzzDoor32Sys},
    FuzzEntry{"pcboard", FuzzPcboardSys},        FuzzEntry{"userssys", FuzzUsersSys},
    FuzzEntry{"printat", FuzzPrintAt},           FuzzEntry{"localscreen", FuzzLocalScreen},
    FuzzEntry{"showtextfile", FuzzShowTextFile}, FuzzEntry{"sendfileblocks", FuzzSendFileBlocks},
    FuzzEntry{"telnet", FuzzTelnetKeys},         FuzzEntry{"utf8keys", FuzzUtf8Keys},
    FuzzEntry{"userruf", FuzzPlayerFile},        FuzzEntry{"hofchk", FuzzMonthStamp},
    FuzzEntry{"rufbul", FuzzTopTenFile},         FuzzEntry{"hofruf", FuzzHallOfFameFile},
};

}  // namespace

std::span<const FuzzEntry> FuzzEntries() {
    return kEntries;
}

const FuzzEntry* FindFuzzEntry(std::string_view name) {
    // The pointer leads into the static table, so it stays valid for the whole run; an unknown
    // name gives null.
    for (const FuzzEntry& entry : kEntries)
        if (name == entry.name) return &entry;
    return nullptr;
}

std::vector<std::string> SplitFiles(std::string_view input, size_t count) {
    std::vector<std::string> files;
    // Stops one short of count, so the last file keeps any further separators: with count 2, three
    // parts a, b and c give a, then b and c still joined. An empty input still gives one empty
    // file.
    while (files.size() + 1 < count) {
        size_t at = input.find(kFileSeparator);
        if (at == std::string_view::npos) break;
        files.emplace_back(input.substr(0, at));
        input.remove_prefix(at + kFileSeparator.size());
    }
    files.emplace_back(input);
    return files;
}

}  // namespace ruf::test
