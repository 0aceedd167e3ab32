// Internal to geometry/: the progress the geometry operations count. Every
// operation counts three units per source row (one per plane), as the window
// and lumarin-batch expect, however many rows its result has: a band of rows
// of the outRows output rows adds its share of 3 x inRows, rounded down, so
// that the bands never count more than the whole.
#pragma once

#include <cstdint>

#include "work/work_context.h"

inline void AddRowsProgress(const WorkContext& work, int64_t rows, int64_t outRows,
                            int64_t inRows) {
    if (outRows > 0) AddProgress(work, static_cast<uint64_t>(3 * rows * inRows / outRows));
}
