// The drop-file readers: each reads session.dropFilePath and fills the session record,
// keeping what its writer needs to write the file back.
#pragma once

#include <string>

namespace ruf {

// Ends the program with the "Error reading System File!!" report when the file is missing.
void CheckDropFile(const std::string& path, int readerNumber);
void ReadPcboardSys();
void ReadUsersSys();
void ReadDoorSys();
void ReadCallinfoBbs();
void ReadDorinfoDef();
void ReadSfdoorsDat();
void ReadUserinfoDat();
void ReadGtuserBbs();
void ReadTribbsSys();

// After the reader: the caller's names in the printable form the door shows and stores
// (control characters as "?"), so the game's files and other callers never get them raw.
void MakeCallerNamesPrintable();

// PCBOARD.DAT beside the drop file (or named by PCBDAT): the user file and caller log paths;
// both empty, and a line on standard error, when there is none.
void ReadPcboardDat();
// Record 1 of USERS.SYS of version 1500 and later, as long as its header says (258 or 285
// bytes: the longer one with the alias).
void ReadUsersSysV15();

}  // namespace ruf
