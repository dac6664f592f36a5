#pragma once
// Timestamps of the hops between a key press (or a Speak) and its sound, for
// the key-echo benchmark: with VOCARN_HOP_TRACE naming a file, each call
// appends "<hop> <CLOCK_MONOTONIC ns>" to it. Without it a call costs one
// test of a flag.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

// The trace file, -1 without one.
inline int hopTraceFile()
{
    static const int fd = [] {
        const char *path = std::getenv("VOCARN_HOP_TRACE");
        return path && *path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

// A hop at a time already taken (CLOCK_MONOTONIC ns), e.g. a benchmark's
// measured sound beside the program's own hops.
inline void hopTraceAt(const char *hop, long long ns)
{
    if (hopTraceFile() < 0)
        return;
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", hop, ns);
    if (n > 0)
        (void)!::write(hopTraceFile(), line, size_t(n));
}

inline void hopTrace(const char *hop)
{
    if (hopTraceFile() < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    hopTraceAt(hop, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}
