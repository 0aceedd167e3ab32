// The side of the square picture every benchmark runs at, and the threads of
// the benchmarks' all-threads side.
#pragma once

#include <cstdlib>
#include <thread>

// LUMARIN_BENCH_SIZE, or 4096: the side of the square test image.
inline int BenchSize() {
    const char* text = std::getenv("LUMARIN_BENCH_SIZE");
    const int size = text != nullptr ? std::atoi(text) : 0;
    return size > 0 ? size : 4096;
}

// LUMARIN_BENCH_THREADS, or every logical processor (as LogicalProcessorCount()):
// the threads of the all-threads figures, so that a run can measure how they scale.
inline unsigned BenchThreads() {
    const char* text = std::getenv("LUMARIN_BENCH_THREADS");
    const int threads = text != nullptr ? std::atoi(text) : 0;
    if (threads > 0) return static_cast<unsigned>(threads);
    const unsigned logical = std::thread::hardware_concurrency();
    return logical > 0 ? logical : 1;
}
