// The side of the square picture every benchmark runs at.
#pragma once

#include <cstdlib>

// LUMARIN_BENCH_SIZE, or 4096: the side of the square test image.
inline int BenchSize() {
    const char* text = std::getenv("LUMARIN_BENCH_SIZE");
    const int size = text != nullptr ? std::atoi(text) : 0;
    return size > 0 ? size : 4096;
}
