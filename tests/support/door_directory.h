// A fresh door directory for the real binary: the installed screens and sample files copied
// from data/, a configuration naming the drop file, and a look at what the door left there.
#pragma once

#include <string>

#include "support/file_text.h"
#include "support/temporary_directory.h"

namespace ruf::test {

struct GameFields {
    std::string hallOfFameOnTopScores = "Y";
    std::string showComputerHand = "N";
    int gamesPerDay = 1;
    std::string showClosingScreen = "Y";
    std::string closingScreenFile = "CLOSING.RUF";
};

class DoorDirectory {
  public:
    DoorDirectory();

    // The screens and sample files of data/, as a sysop installs them (again, after a file
    // system has been mounted over the directory).
    void InstallStartingFiles() const;

    const std::string& Path() const { return directory_.Path(); }
    std::string PathOf(const std::string& name) const { return Path() + "/" + name; }

    // RUF.CFG: the drop file's path, the board's and sysop's names, then the game's fields.
    void WriteConfig(const std::string& dropFilePath, const GameFields& fields = {},
                     const std::string& extraLines = "") const;
    void Write(const std::string& name, const std::string& contents) const;
    // The file's bytes; empty when it is missing.
    std::string Read(const std::string& name) const;
    bool Has(const std::string& name) const;

  private:
    TemporaryDirectory directory_;
};

}  // namespace ruf::test
