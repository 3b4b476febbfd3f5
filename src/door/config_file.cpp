#include "door/config_file.h"

#include <string_view>

#include "platform/files.h"
#include "platform/run_time_error.h"

namespace ruf {

void ConfigFile::Open(const std::string& path) {
    lines_ = ReadTextLines(path);
    // Editors on Windows start a UTF-8 file with a byte-order mark; it is no part of line 1.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (!lines_.empty() && lines_.front().starts_with(kByteOrderMark))
        lines_.front().erase(0, kByteOrderMark.size());
    line_ = 0;
    column_ = 0;
    open_ = true;
}

bool ConfigFile::AtEnd() const {
    return !open_ || line_ >= lines_.size();
}

std::string ConfigFile::ReadLine() {
    if (AtEnd()) throw RunTimeError{errors::kInputPastEnd, 0};
    std::string text = lines_[line_].substr(std::min(column_, lines_[line_].size()));
    ++line_;
    column_ = 0;
    return Trim(text);
}

std::string ConfigFile::ReadField() {
    // Blank lines before a field are passed over, as a sequential read does.
    while (!AtEnd() &&
           Trim(lines_[line_].substr(std::min(column_, lines_[line_].size()))).empty()) {
        ++line_;
        column_ = 0;
    }
    if (AtEnd()) throw RunTimeError{errors::kInputPastEnd, 0};
    const std::string& text = lines_[line_];
    size_t comma = text.find(',', column_);
    std::string field =
        text.substr(column_, comma == std::string::npos ? std::string::npos : comma - column_);
    if (comma == std::string::npos) {
        ++line_;
        column_ = 0;
    } else {
        column_ = comma + 1;
    }
    return Trim(field);
}

}  // namespace ruf
