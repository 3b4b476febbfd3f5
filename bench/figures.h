// The benchmark's measurements; each returns rows for the one table the benchmark prints.
#pragma once

#include <string>
#include <vector>

namespace ruf::bench {

struct Row {
    std::string figure;
    std::string value;
    std::string goal;  // empty when there is none
    std::string how;
};

// The door program `binary` on a pty under /FD (start-up, idle, redraw, command turns,
// memory) and on a serial line with the sysop's console (idle).
std::vector<Row> MeasureDoorOnPty(const std::string& binary);
// Whole games on the test platform in this process, every wait taking no time.
std::vector<Row> MeasureSelfPlay();

// "1.23" with the given number of decimals.
std::string Fixed(double value, int decimals);

}  // namespace ruf::bench
