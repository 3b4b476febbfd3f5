/*
 * Carries out ruf --init: parses the words, checks what can be checked beforehand, then makes the
 * directory and its files and reports the next steps. InitCommand hands the parsed request to
 * MakeDoorDirectory, which reads the files to copy into memory, finds out which directories are
 * missing and which files are already there, and only then writes. Errors travel as a Failure, in
 * a variant where a function also has a result, and Failed turns them into an InitOutcome. Exit
 * code 2 stands for arguments that cannot be used, 1 for a step that could not be done.
 */
#include "door/init_directory.h"

#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "door/host_setup.h"
#include "door/installed_data.h"
#include "platform/files.h"
#include "platform/new_files.h"
#include "platform/run_time_error.h"

namespace ruf {

namespace {

// Group-writable, and new files in the directory take its group, so the BBS's group can
// share it with the sysop.
constexpr unsigned kDirectoryMode = 02775;
// Owner and group may write, others only read; no execute bit.
constexpr unsigned kFileMode = 0664;

// The hosts are spelled out here, so a new entry in kHosts has to be added by hand; the messages
// built with BbsHostNames follow the table by themselves.
constexpr const char* kInitUsage =
    "Usage: ruf --init DIR [--host synchronet|enigma|wwiv|mystic] [--bbs-dir BBSDIR]\n";

// bbsDirectory stays empty unless --bbs-dir is given; ParseRequest makes it absolute before it
// returns the request.
struct InitRequest {
    std::string directory;
    std::optional<BbsHost> host;
    std::string bbsDirectory;
};

struct Failure {
    int exitCode;
    std::string message;
};

// A message carries no line end of its own: it is added here, and the usage follows only when the
// arguments were at fault.
InitOutcome Failed(const Failure& failure) {
    std::string text = "ruf --init: " + failure.message + "\n";
    if (failure.exitCode == 2) text += kInitUsage;
    return {.exitCode = failure.exitCode, .errors = text};
}

// The words after --init; a Failure names what is wrong with them.
std::variant<InitRequest, Failure> ParseRequest(int argc, char** argv) {
    InitRequest request;
    // Separate flags, because an empty value counts as given too and would not show in
    // bbsDirectory.
    bool hostGiven = false;
    bool bbsDirectoryGiven = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--host" || word == "--bbs-dir") {
            if (i + 1 >= argc) return Failure{2, word + " needs a value"};
            bool& given = word == "--host" ? hostGiven : bbsDirectoryGiven;
            if (given) return Failure{2, word + " is given twice"};
            given = true;
            // The next word is the value whatever it looks like, so --host --bbs-dir reports
            // --bbs-dir as an unknown host. The ++i keeps the loop from reading the value again as
            // a word of its own.
            const std::string value = argv[++i];
            if (word == "--bbs-dir") {
                request.bbsDirectory = value;
                continue;
            }
            request.host = FindBbsHost(value);
            if (!request.host)
                return Failure{2, "no host is called '" + value + "': use " + BbsHostNames()};
        } else if (word.starts_with("-")) {
            // A door directory whose name starts with a dash has to be given as ./-name, or it
            // ends here.
            return Failure{2, "unknown option " + word};
        } else if (!request.directory.empty()) {
            return Failure{
                2, "one door directory at a time ('" + request.directory + "' and '" + word + "')"};
        } else {
            request.directory = word;
        }
    }
    if (request.directory.empty()) return Failure{2, "name the door directory to make"};
    // Checked after the loop because --host and --bbs-dir may come in either order. The word
    // BBSDIR takes the place of the path in the message: for wwiv it shows
    // BBSDIR/e/1/temp/door.sys.
    if (request.host && NeedsBbsDirectory(*request.host) && !bbsDirectoryGiven)
        return Failure{2, std::string(request.host->title) + " writes the drop file as " +
                              DropFileLine(*request.host, "BBSDIR") +
                              ": name its directory with --bbs-dir BBSDIR"};
    if (bbsDirectoryGiven && !(request.host && NeedsBbsDirectory(*request.host)))
        return Failure{2, "--bbs-dir is used only with --host " + BbsHostNames(true)};
    if (bbsDirectoryGiven) {
        request.bbsDirectory = AbsolutePath(request.bbsDirectory);
        if (KindOfPath(request.bbsDirectory) != PathKind::kDirectory)
            return Failure{2, "--bbs-dir " + request.bbsDirectory + " is not a directory"};
    }
    return request;
}

// contents is what a new file would get. When kept is set, the file on disk may hold something
// else.
struct StartingFile {
    std::string name;
    std::string contents;
    bool kept = false;  // already in the door directory: left as it is
};

// The sample configuration with line 1 naming the host's drop file; the line end stays.
std::string WithDropFileLine(const std::string& sample, const std::string& line) {
    // Cutting at the first \r or \n keeps the sample's own line end and all that follows it. A
    // sample without a line end gives the new line alone, ended with \r\n.
    size_t end = sample.find_first_of("\r\n");
    return line + (end == std::string::npos ? "\r\n" : sample.substr(end));
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// Reads everything into memory before a directory is made, so an unreadable file ends the command
// with nothing to take back. Only the file named exactly RUF.CFG is altered, and only when a host
// was named.
std::variant<std::vector<StartingFile>, Failure> ReadStartingFiles(const InitRequest& request) {
    std::string data = InstalledDataDirectory();
    if (data.empty()) {
        std::string places;
        for (const std::string& candidate : InstalledDataCandidates())
            places += (places.empty() ? "" : " and ") + candidate;
        return Failure{1, "the screens and sample RUF.CFG are not installed (looked in " + places +
                              "); install ruf with its package or make install"};
    }
    std::vector<StartingFile> files;
    for (const std::string& name : FilesIn(data)) {
        try {
            files.push_back({.name = name, .contents = ReadWholeFile(data + "/" + name)});
        } catch (const RunTimeError&) {
            return Failure{1, "cannot read " + data + "/" + name};
        }
        if (name == "RUF.CFG" && request.host)
            files.back().contents = WithDropFileLine(
                files.back().contents, DropFileLine(*request.host, request.bbsDirectory));
    }
    return files;
}

// The directories to make, outermost first; a Failure when something is in the way.
std::variant<std::vector<std::string>, Failure> DirectoriesToMake(const std::string& target) {
    // Walks up from target to the first path that exists, putting each missing one in front: with
    // only /a there, /a/b/c gives /a/b, then /a/b/c. An empty list means target itself exists.
    std::vector<std::string> missing;
    std::string path = target;
    while (KindOfPath(path) == PathKind::kMissing) {
        missing.insert(missing.begin(), path);
        size_t slash = path.rfind('/');
        // target must be absolute: the parent of /b is "/", but a missing path without a slash
        // would never get shorter and the loop would not end.
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    if (KindOfPath(path) != PathKind::kDirectory)
        return Failure{1, path + " is in the way: it is not a directory"};
    // path is now the nearest existing directory: target itself, or the one that the outermost new
    // directory goes into. The message tells the two cases apart by whether missing is empty.
    if (std::string problem = WritableDirectoryProblem(path); !problem.empty())
        return Failure{1, missing.empty()
                              ? "cannot write in " + path + ": " + problem
                              : "cannot make " + target + " in " + path + ": " + problem};
    return missing;
}

// Everything made so far, taken back in reverse when a later step fails.
class Undo {
  public:
    void Made(const std::string& path, bool directory) { made_.push_back({path, directory}); }
    void All() {
        // Reverse order takes the files out before their directory and an inner directory before
        // the outer one. The list is emptied afterwards, so a second call does nothing.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            it->second ? RemoveNewDirectory(it->first) : RemoveNewFile(it->first);
        made_.clear();
    }

  private:
    // The bool is true for a directory and chooses the call that removes the path.
    std::vector<std::pair<std::string, bool>> made_;
};

// Each name brings a space in front, so the list can follow a colon directly; an empty result
// means there are no such files.
std::string NamesOf(const std::vector<StartingFile>& files, bool kept) {
    std::string names;
    for (const StartingFile& file : files)
        if (file.kept == kept) names += " " + file.name;
    return names;
}

// A numbered step: the first line after the number, the rest indented under it.
std::string Step(int number, const std::string& text) {
    // " 1. " is as wide as the four-space indent, so the lines align for one-digit numbers. A last
    // line without a newline gets one, and a newline at the end adds no blank line.
    std::string result;
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        result += (first ? " " + std::to_string(number) + ". " : std::string("    ")) +
                  text.substr(start, end - start) + "\n";
        first = false;
        start = end + 1;
    }
    return result;
}

std::string Report(const InitRequest& request, const std::string& target, bool made,
                   const std::vector<StartingFile>& files) {
    std::string copied = NamesOf(files, false);
    std::string kept = NamesOf(files, true);
    std::string text = "ruf --init: ";
    text += made ? "made the door directory " + target + "\n"
                 : (copied.empty() ? "nothing to add to " : "added to the door directory ") +
                       target + "\n";
    if (!copied.empty()) text += "  copied:" + copied + "\n";
    if (!kept.empty()) text += "  already there, left as they were:" + kept + "\n";

    // Line 1 as RUF.CFG has it now: the new one, or the sysop's own when it was kept.
    std::string configuration;
    bool configurationKept = false;
    for (const StartingFile& file : files) {
        if (file.name != "RUF.CFG") continue;
        configuration = file.contents;
        configurationKept = file.kept;
    }
    if (configurationKept) {
        try {
            configuration = ReadWholeFile(target + "/RUF.CFG");
        } catch (const RunTimeError&) {
            configuration = "(RUF.CFG cannot be read)";
        }
    }
    const BbsHost* host = request.host ? &*request.host : nullptr;
    const std::string program = ProgramPath();
    SetupPaths paths{.doorDirectory = target,
                     .program = program.empty() ? "ruf" : program,
                     .dropFileLine = FirstLine(configuration)};

    std::string hostSteps = HostSteps(host, paths);
    if (configurationKept && host)
        hostSteps += "RUF.CFG was there already and is unchanged: for " + std::string(host->title) +
                     " its line 1 should be\n    " + DropFileLine(*host, request.bbsDirectory) +
                     "\n";
    text += "\nNext steps:\n";
    text += Step(1, "Try the door at this terminal:\n    cd " + ShellWord(target) + " && " +
                        ShellWord(paths.program) + " RUF.CFG LOCAL\n");
    text += Step(2,
                 "Put your BBS's name on line 2 of RUF.CFG and your first and last name\n"
                 "on lines 3 and 4; lines 5 to 10 are the game's settings (man 6 ruf).\n");
    text += Step(3, hostSteps);
    text += Step(4, NodeSteps(host, paths));
    text += Step(5,
                 "ruf writes its player file, bulletins and error log here, as the user\n"
                 "the BBS runs doors as. The directory now belongs to " +
                     OwnerNames() +
                     ".\nIf the BBS runs doors as another user, hand it over:\n"
                     "    chown -R BBSUSER: " +
                     ShellWord(target) + "\n");
    return text;
}

InitOutcome MakeDoorDirectory(const InitRequest& request) {
    auto files = ReadStartingFiles(request);
    if (auto* failure = std::get_if<Failure>(&files)) return Failed(*failure);
    const std::string target = AbsolutePath(request.directory);
    auto directories = DirectoriesToMake(target);
    if (auto* failure = std::get_if<Failure>(&directories)) return Failed(*failure);
    auto& toMake = std::get<std::vector<std::string>>(directories);
    auto& starting = std::get<std::vector<StartingFile>>(files);

    // DirectoriesToMake starts its list with target, so a list that is not empty means target
    // itself is missing. No file can be in it then, and the lookups below are skipped.
    const bool made = !toMake.empty();
    for (StartingFile& file : starting) {
        PathKind kind = made ? PathKind::kMissing : KindOfPath(target + "/" + file.name);
        if (kind == PathKind::kFile) file.kept = true;
        // Still before the first write, so this failure has nothing to undo.
        if (kind == PathKind::kDirectory || kind == PathKind::kOther)
            return Failed({1, target + "/" + file.name + " is in the way: it is not a file"});
    }

    // Nothing is taken back by its destruction: only failedAt calls All, and after a success the
    // list is simply dropped.
    Undo undo;
    // Takes everything back before it builds the message, whose end describes the state after
    // that.
    auto failedAt = [&](const std::string& path, const std::string& reason) {
        undo.All();
        return Failed({1, "cannot write " + path + ": " + reason + " (" +
                              (made ? "nothing was left behind" : "the directory is as it was") +
                              ")"});
    };
    // The list runs from the outermost directory inwards, so each parent exists when its child is
    // made. An empty reason means success.
    for (const std::string& directory : toMake) {
        if (std::string reason = MakeNewDirectory(directory, kDirectoryMode); !reason.empty())
            return failedAt(directory, reason);
        undo.Made(directory, true);
    }
    for (const StartingFile& file : starting) {
        if (file.kept) continue;
        const std::string path = target + "/" + file.name;
        if (std::string reason = CreateNewFile(path, file.contents, kFileMode); !reason.empty())
            return failedAt(path, reason);
        // Recorded only after the file was created, so Undo removes what this run made and leaves
        // the sysop's files alone.
        undo.Made(path, false);
    }
    return {.exitCode = 0, .output = Report(request, target, made, starting)};
}

}  // namespace

// An empty result means that --init is not the first argument and the command does not apply. A
// Failure from ParseRequest returns before the disk is changed, and past that test the variant can
// only hold an InitRequest.
std::optional<InitOutcome> InitCommand(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]) != "--init") return std::nullopt;
    auto request = ParseRequest(argc, argv);
    if (auto* failure = std::get_if<Failure>(&request)) return Failed(*failure);
    return MakeDoorDirectory(std::get<InitRequest>(request));
}

}  // namespace ruf
