// The discrete Fourier transform in double precision: of one complex
// sequence of any length, and of a real picture plane of any size W x H to
// its half spectrum and back. Lengths with small prime factors (2, 3, 5, 7,
// 11, 13) run as mixed-radix passes, others through Bluestein's chirp
// transform; the loops run in the AVX2 build where the CPU has it
// (filters/filter_isa.h), with the very same bits as the baseline build.
//
// The two-dimensional transforms work on rows, then columns (forward) or
// columns, then rows (inverse), each split over the work context's threads
// into batches that are the same for every thread count, so that the result
// never depends on the number of threads either. They add progress for one
// plane: its height in units, over a forward and an inverse transform
// together (half each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "image/memory.h"
#include "work/work_context.h"

// The forward DFT X_k = sum_j x_j exp(-2 pi i j k / n) of one sequence of
// length n >= 1, in place; inverse: sum_j x_j exp(+2 pi i j k / n), without
// the factor 1 / n.
void ComplexDft(int64_t n, double* re, double* im, bool inverse);

// The half spectrum of a real plane: F(u, v) for u = 0 .. W / 2 (the other
// columns follow from F(u, v) = conj F(W - u, H - v)) and v = 0 .. H - 1,
// row v at Row(v), as interleaved pairs (re, im). 16 (W / 2 + 1) H bytes:
// about 8 bytes per pixel.
struct HalfSpectrum {
    int32_t width = 0;
    int32_t height = 0;
    int32_t halfWidth = 0;  // W / 2 + 1
    ScratchBuffer bytes;

    double* Row(int32_t v) const {
        return reinterpret_cast<double*>(bytes.get()) +
               static_cast<std::size_t>(v) * 2 * static_cast<std::size_t>(halfWidth);
    }
};

// Fills row y (W doubles) of the plane.
using PlaneRowSource = std::function<void(int32_t y, double* row)>;
// Takes row y (W doubles) of the plane.
using PlaneRowSink = std::function<void(int32_t y, const double* row)>;

// The forward transform of the W x H plane that source gives (row y = 0 is
// the plane's first row), into spectrum, allocated here unless it already
// holds a spectrum of W x H (whose values are then replaced). W, H >= 1.
void RealForward2d(int32_t width, int32_t height, const PlaneRowSource& source,
                   HalfSpectrum& spectrum, const WorkContext& work = {});
// The inverse, with its 1 / (W H), of a spectrum that is the half of a
// Hermitian one (as RealForward2d gives it, times gains that are even in u
// and v): each row of the real plane goes to sink. Overwrites spectrum.
void RealInverse2d(HalfSpectrum& spectrum, const PlaneRowSink& sink, const WorkContext& work = {});
