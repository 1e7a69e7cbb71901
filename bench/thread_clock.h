#pragma once
// The processor time of the calling thread, for benchmarks that time two sides in turn within one row.
#include <ctime>

// Processor time this thread has run (ns).
inline double thread_ns()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}
