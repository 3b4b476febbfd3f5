// Files in the door's working directory: text read with CR LF or LF line ends, fixed-length
// record files, whole files replaced safely, deletes that ignore a missing file. Failures
// throw RunTimeError with the system's error numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ruf {

// A file can be opened for reading (the system's existence test).
bool FileExists(const std::string& path);
// Removes a file; a missing file or any other failure is passed over.
void DeleteFile(const std::string& path);
// The whole file, or a RunTimeError (53 when missing).
std::string ReadWholeFile(const std::string& path);
// Lines with their CR LF or LF removed; a last line without a line end counts.
std::vector<std::string> SplitLines(const std::string& text);
std::vector<std::string> ReadTextLines(const std::string& path);
// Writes a new file beside the old one, flushes it to disk and renames it over the old, so
// a crash or a full disk leaves either the old file or the new one, never a torn one. The
// temporary has a name nobody can guess and is never opened through a link; it is gone
// again whatever happens. A link is written through to the file it names, which keeps its
// mode, owner and group. A file in a directory the door may not write is rewritten in
// place; a file the door may not write is not replaced (Permission denied).
void ReplaceFile(const std::string& path, const std::string& contents);
// Appends to a file, creating it when missing.
void AppendToFile(const std::string& path, const std::string& contents);
int64_t FileSize(const std::string& path);  // -1 when missing

// Text helpers shared by every reader of the system's files.
std::string Trim(const std::string& text);
std::string UpperCase(std::string text);
std::string LowerCase(std::string text);
// The number at the start of the text (after blanks), rounded; 0 when there is none.
double LeadingNumber(const std::string& text);
// The word stands in the line on its own, between blanks or the line's ends.
bool HasWord(const std::string& line, const std::string& word);
// Decimal text with a leading blank for zero and positive numbers (" 7", "-12").
std::string NumberText(int64_t value);
// The number's last two digits, a leading zero when there is one digit: the dates and clock
// times of the screens and files ("07", "23").
std::string TwoDigits(int value);

// A file of fixed-length records, numbered from 1, opened for reading and writing and
// created when missing.
class RecordFile {
  public:
    RecordFile(const std::string& path, int recordLength);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Whole records in the file.
    int64_t RecordCount() const;
    // The record's bytes; a record past the end reads as zero bytes (as the system does).
    std::string Read(int64_t number) const;
    // Writes the record in one piece at its offset and waits until it is on disk.
    void Write(int64_t number, const std::string& bytes);
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    int recordLength_;
    int fd_ = -1;
};

}  // namespace ruf
