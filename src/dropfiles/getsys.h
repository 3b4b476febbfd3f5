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
// DOOR32.SYS: the caller's socket may be on line 2. Never written back.
void ReadDoor32Sys();

// PCBOARD.DAT beside the drop file (or named by PCBDAT): the user file and caller log paths.
void ReadPcboardDat();
// Record 1 of USERS.SYS in the 285-byte layout of version 1500 and later.
void ReadUsersSysV15();

}  // namespace ruf
