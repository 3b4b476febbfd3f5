/*
 * Cuts a data file's bytes into fixed-length records and decodes each one, with one shared loop
 * for both record types.
 */
#include "support/player_records.h"

namespace ruf::test {

namespace {

template <typename Record, typename Decode>
std::vector<Record> WholeRecords(const std::string& bytes, Decode decode) {
    std::vector<Record> records;
    // The end of the record is tested, not its start: with a length of 100, 250 bytes would give
    // two records and leave 50 unread.
    for (size_t at = 0; at + Record::kLength <= bytes.size(); at += Record::kLength)
        records.push_back(decode(bytes.substr(at, Record::kLength)));
    return records;
}

}  // namespace

std::vector<UserRecord> PlayerRecords(const std::string& bytes) {
    return WholeRecords<UserRecord>(bytes, DecodeUserRecord);
}

std::vector<HallOfFameRecord> HallOfFameRecords(const std::string& bytes) {
    return WholeRecords<HallOfFameRecord>(bytes, DecodeHallOfFameRecord);
}

}  // namespace ruf::test
