// `make bench`: the machine, then one table of figures from the real door and its game.
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>

#include "figures.h"

namespace ruf::bench {

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

namespace {

std::string CpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.starts_with("model name")) {
            size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown";
}

std::string Kernel() {
    utsname names{};
    if (uname(&names) != 0) return "unknown";
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

// A binary just linked sits in the page cache unwritten, and /proc counts such pages of a
// private mapping as its private dirty memory: they go to the disk before anything runs.
void WriteBackToDisk(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

}  // namespace ruf::bench

// `ruf_bench [all|pty|selfplay] [DOOR]`: "pty" or "selfplay" runs only that part (a profile
// of one of them); DOOR measures another build of the door program (another link of it).
int main(int argc, char** argv) {
    using namespace ruf::bench;
    const std::string only = argc > 1 ? argv[1] : "all";
    const std::string binary = argc > 2 ? argv[2] : RUF_BINARY;
    std::printf("Machine: %ld cores online, %s, %s\n\n", sysconf(_SC_NPROCESSORS_ONLN),
                CpuModel().c_str(), Kernel().c_str());
    std::fflush(stdout);
    WriteBackToDisk(binary);
    std::vector<Row> rows;
    try {
        if (only != "selfplay") rows = MeasureDoorOnPty(binary);
        if (only != "pty")
            for (Row& row : MeasureSelfPlay()) rows.push_back(std::move(row));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    std::printf("| figure | measured | goal | how |\n|---|---|---|---|\n");
    for (const Row& row : rows)
        std::printf("| %s | %s | %s | %s |\n", row.figure.c_str(), row.value.c_str(),
                    row.goal.empty() ? "" : row.goal.c_str(), row.how.c_str());
    return 0;
}
