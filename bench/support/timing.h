// Timing for the benchmarks: the CPU time of the calling thread (the
// machine is shared, and waiting for a core is no part of the work) and the
// median of several runs.
#pragma once

#include <time.h>

#include <algorithm>
#include <functional>
#include <vector>

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double Seconds(const std::function<void()>& work) {
    const double start = ThreadSeconds();
    work();
    return ThreadSeconds() - start;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
