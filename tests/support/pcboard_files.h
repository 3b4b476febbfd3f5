// PCBoard's binary files as a BBS leaves them for a door: PCBOARD.SYS, PCBOARD.DAT, the
// user file with the caller's record among others, and USERS.SYS. Every byte the door does
// not interpret follows a pattern, so a stray write shows.
#pragma once

#include <string>

namespace ruf::test::pcboard {

// Bytes the door never writes, different in every record, so that a stray write shows.
inline std::string Pattern(size_t length, int seed) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + seed * 31) % 256);
    return bytes;
}

inline void PutField(std::string& record, size_t offset, const std::string& text) {
    record.replace(offset, text.size(), text);
}

inline void PutWord(std::string& record, size_t offset, int value) {
    record[offset] = static_cast<char>(value & 0xFF);
    record[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline std::string Padded(const std::string& text, size_t length, char pad = ' ') {
    return text + std::string(length - text.size(), pad);
}

inline std::string PcboardSys() {
    std::string r = Pattern(128, 1);
    PutField(r, 0, "-1 0-1 0 -1Y");  // display, printer, page bell, alarm, exit, MNP, graphics
    PutField(r, 13, "3840014400");
    PutWord(r, 23, 7);
    PutField(r, 25, Padded("JANE", 15));
    PutField(r, 40, Padded("SECRET", 12));
    PutWord(r, 52, 690);
    PutWord(r, 54, 15);
    PutField(r, 56, "11:30");
    PutWord(r, 63, 500);
    PutField(r, 65, "2");
    PutField(r, 80, "AB  ");
    PutField(r, 84, Padded("JANE Q CALLER", 25));
    PutWord(r, 109, 60);
    r[111] = 3;
    r[125] = '2';
    return r;
}

constexpr int kCallerRecord = 7;
constexpr int kUserRecords = 8;

inline std::string PcbUser() {
    std::string r = Pattern(400, 2);
    PutField(r, 25, Padded("Springfield", 24));
    PutField(r, 61, Padded("217-555-0199", 13));
    PutField(r, 74, Padded("217-555-0101", 13));
    PutField(r, 87, "950131");
    PutField(r, 98, "NZ");  // expert mode, protocol
    PutField(r, 101, "950115");
    r[107] = 110;
    PutWord(r, 108, 47);
    r[110] = 24;
    PutWord(r, 111, 12);
    PutWord(r, 113, 34);
    PutField(r, 123, Padded("Likes cards", 30));
    PutWord(r, 183, 99);
    PutField(r, 185, "951231");
    return r;
}

// The user file with the caller's record among others; record n of it replaced when given.
inline std::string PcbUsers(const std::string& caller = PcbUser()) {
    std::string file;
    for (int n = 1; n <= kUserRecords; ++n)
        file += n == kCallerRecord ? caller : Pattern(400, 10 + n);
    return file;
}

inline std::string PcboardDat(int lines) {
    std::string text;
    for (int n = 1; n <= lines; ++n)
        text += (n == 29   ? "PCBUSERS"
                 : n == 30 ? "CALLER.LOG"
                           : "line " + std::to_string(n)) +
                "\r\n";
    return text;
}

inline std::string UsersSys(int version) {
    std::string r = Pattern(version >= 1500 ? 285 : 258, 3);
    PutWord(r, 0, version);
    if (version >= 1500) PutWord(r, 6, 285 - 40);  // the header gives the record's size
    PutField(r, 40, Padded("JANE Q CALLER", 26, '\0'));
    PutField(r, 66, Padded("Springfield", 25, '\0'));
    PutField(r, 91, Padded("SECRET", 13, '\0'));
    PutField(r, 104, Padded("217-555-0199", 14));
    PutField(r, 118, Padded("217-555-0101", 14));
    r[140] = 1;
    r[141] = 'Z';
    PutWord(r, 145, 110);
    PutWord(r, 147, 47);
    r[149] = 24;
    PutWord(r, 150, 12);
    PutWord(r, 152, 34);
    PutField(r, 158, Padded("Likes cards", 31, '\0'));
    PutWord(r, 220, 99);
    if (version >= 1500) PutField(r, 258, "Y" + Padded("Janie", 26, '\0'));
    return r;
}

// Bytes a USERS.SYS carries after the caller's record, which the door must keep.
inline const std::string kUsersSysTail = "records that follow the caller's";

// ---- As a host that is not PCBoard writes them for its doors (Synchronet): no PCBOARD.DAT,
// no PCBoard user file, a PCBOARD.SYS of 144 bytes and a USERS.SYS of version 1530 whose
// header gives a record of 218 bytes, 258 in all, its texts NUL-terminated.

constexpr size_t kHostPcboardSysLength = 144;

inline std::string HostPcboardSys() {
    std::string r(kHostPcboardSysLength, '\0');
    PutField(r, 0, "-1 0 0 0 -1YA");  // display, printer, page bell, alarm, exit, MNP, graphics
    PutField(r, 13, "38400Telne");    // port speed; the connection's name, cut to five
    PutWord(r, 23, 1);
    PutField(r, 25, Padded("Sysop", 15));
    PutField(r, 40, Padded("SYSOP123", 12));
    PutWord(r, 52, 14 * 60 + 1);
    PutWord(r, 54, 0);
    PutField(r, 56, "14:01");
    PutWord(r, 61, 1440);
    PutWord(r, 63, 32767);  // no kilobyte limit
    PutField(r, 80, "    ");
    PutField(r, 84, Padded("Sysop", 25));
    PutWord(r, 109, 1440);
    r[111] = 1;
    PutField(r, 112, "00:00 0 0");
    r[125] = '1';
    r[126] = ' ';
    r[128] = 1;  // ANSI, and then the fields of later versions
    r[133] = 'Y';
    r[134] = 'N';
    return r;
}

constexpr size_t kHostUsersSysLength = 258;

inline std::string HostUsersSys() {
    std::string r(kHostUsersSysLength, '\0');
    PutWord(r, 0, 1530);
    PutWord(r, 2, 1);    // the record number, 32 bits
    PutWord(r, 6, 218);  // the size of the record after the header
    PutField(r, 40, "Sysop");
    PutField(r, 66, "Testville");
    PutField(r, 91, "SYSOP123");
    PutField(r, 104, "555-1234");
    PutField(r, 118, "555-1234");
    r[141] = 'Z';
    PutWord(r, 145, 90);
    PutWord(r, 147, 12);
    r[149] = 24;
    PutWord(r, 222, 25568);  // expires never: the day number of 1970-01-01
    r[237] = 1;              // the record number again
    return r;
}

}  // namespace ruf::test::pcboard
