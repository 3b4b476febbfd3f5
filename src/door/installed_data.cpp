/*
 * Lists the candidate data directories in order of preference and takes the first where RUF.CFG is
 * a file.
 */
#include "door/installed_data.h"

#include "platform/new_files.h"

namespace ruf {

std::vector<std::string> InstalledDataCandidates() {
    std::vector<std::string> candidates;
    std::string program = ProgramPath();
    size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        candidates.push_back(AbsolutePath(program.substr(0, slash + 1) + RUF_DATA_FROM_BINARY));
    std::string installed = RUF_INSTALLED_DATA_DIR;
    // A binary-relative path equal to this one is not listed twice; a program path without a slash
    // leaves this one alone.
    if (candidates.empty() || candidates.front() != installed) candidates.push_back(installed);
    return candidates;
}

std::string InstalledDataDirectory() {
    for (const std::string& candidate : InstalledDataCandidates())
        if (KindOfPath(candidate + "/RUF.CFG") == PathKind::kFile) return candidate;
    return "";
}

}  // namespace ruf
