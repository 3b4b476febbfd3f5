// CPU time this process has used, to show that a wait sleeps rather than spins.
#pragma once

#include <sys/resource.h>

#include <cstdint>

namespace ruf::test {

// User and system time together, in microseconds.
inline int64_t CpuMicroseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * int64_t{1000000} +
           usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

}  // namespace ruf::test
