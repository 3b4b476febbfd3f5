// PCBoard's binary drop files as a board writes them: PCBOARD.SYS, the user file with the
// caller's record among others, PCBOARD.DAT and USERS.SYS, for the readers' tests and for
// the real door started on them.
#pragma once

#include <string>

namespace ruf::test::pcboard {

// Bytes the door never writes, different in every record, so that a stray write shows.
std::string Pattern(size_t length, int seed);
void PutField(std::string& record, size_t offset, const std::string& text);
void PutWord(std::string& record, size_t offset, int value);
std::string Padded(const std::string& text, size_t length, char pad = ' ');

std::string PcboardSys();
inline constexpr int kCallerRecord = 7;
inline constexpr int kUserRecords = 8;
std::string PcbUser();
// The user file with the caller's record among others.
std::string PcbUsers(const std::string& caller = PcbUser());
std::string PcboardDat(int lines);
std::string UsersSys(int version);
// Bytes a USERS.SYS carries after the caller's record, which the door must keep.
inline const std::string kUsersSysTail = "records that follow the caller's";

}  // namespace ruf::test::pcboard
