// The door's configuration file: the framework's first lines, then the game's fields,
// read in order from a file that stays open for the whole run.
#pragma once

#include <string>
#include <vector>

namespace ruf {

class ConfigFile {
  public:
    // Reads the whole file; a missing file is a RunTimeError.
    void Open(const std::string& path);
    bool IsOpen() const { return open_; }
    // The next whole line, trimmed; "Input Past End" when there is none.
    std::string ReadLine();
    bool AtEnd() const;
    // The next comma-or-line separated field: leading blanks skipped, ended by a comma or
    // the end of the line; "Input Past End" when there is none.
    std::string ReadField();

  private:
    std::vector<std::string> lines_;
    size_t line_ = 0;
    size_t column_ = 0;
    bool open_ = false;
};

}  // namespace ruf
