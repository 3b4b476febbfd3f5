#include "support/player_records.h"

namespace ruf::test {

std::vector<UserRecord> PlayerRecords(const std::string& bytes) {
    std::vector<UserRecord> records;
    for (size_t at = 0; at + UserRecord::kLength <= bytes.size(); at += UserRecord::kLength)
        records.push_back(DecodeUserRecord(bytes.substr(at, UserRecord::kLength)));
    return records;
}

}  // namespace ruf::test
