// Internal to geometry/: the row loop of the bilinear rotation, built once
// per instruction set like the resampling loops (resample_kernels.h): the
// x86-64-v2 baseline, and AVX2 and AVX-512, chosen at run time. All compute
// the same integer arithmetic, so all give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// One output row of the bilinear rotation. Source positions are in 32.32
// fixed point, pixel i of the source at i; output pixel x maps to
// (u + x stepU, v + x stepV). Taps outside the source take the background.
struct BilinearRowArgs {
    const uint8_t* top[3];  // picture row 0 (the top) of each source plane
    std::ptrdiff_t down;    // from a picture row to the one below it: -width
    int32_t width;
    int32_t height;
    uint8_t background[3];
    uint8_t* out[3];  // the output row of each plane
    int32_t outWidth;
    int64_t u, v, stepU, stepV;
};

namespace geometry_baseline {
void BilinearRotateRow(const BilinearRowArgs& row);
}  // namespace geometry_baseline

namespace geometry_avx2 {
void BilinearRotateRow(const BilinearRowArgs& row);
}  // namespace geometry_avx2

namespace geometry_avx512 {
void BilinearRotateRow(const BilinearRowArgs& row);
}  // namespace geometry_avx512
