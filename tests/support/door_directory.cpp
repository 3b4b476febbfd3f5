/*
 * Fills a temporary directory with the door's data files, then writes, reads and looks up files
 * there by name. The copying is done on construction, so a later Write can replace an installed
 * file.
 */
#include "support/door_directory.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ruf::test {

namespace fs = std::filesystem;

DoorDirectory::DoorDirectory() {
    InstallStartingFiles();
}

void DoorDirectory::InstallStartingFiles() const {
    // Overwriting lets this run again over files already in place, where a plain copy would throw.
    // It copies regular files only, so data/ must hold no subdirectories.
    for (const auto& entry : fs::directory_iterator(std::string(RUF_SOURCE_DIR) + "/data"))
        fs::copy_file(entry.path(), fs::path(Path()) / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
}

void DoorDirectory::WriteConfig(const std::string& dropFilePath, const GameFields& fields,
                                const std::string& extraLines) const {
    std::ostringstream text;
    // The fields are known by position alone. extraLines goes in directly before the "0" line, so
    // it must end each of its own lines with CR LF.
    text << dropFilePath << "\r\nThe Test Board\r\nSam\r\nSysop\r\n"
         << extraLines << "0\r\n"
         << fields.hallOfFameOnTopScores << "\r\n"
         << fields.showComputerHand << "\r\n"
         << fields.gamesPerDay << "\r\n"
         << fields.showClosingScreen << "\r\n"
         << fields.closingScreenFile << "\r\n";
    Write("RUF.CFG", text.str());
}

void DoorDirectory::Write(const std::string& name, const std::string& contents) const {
    // Binary mode keeps the CR LF pairs and record bytes exactly as given.
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string DoorDirectory::Read(const std::string& name) const {
    return FileText(PathOf(name));
}

bool DoorDirectory::Has(const std::string& name) const {
    return fs::exists(PathOf(name));
}

}  // namespace ruf::test
