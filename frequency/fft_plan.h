// The plan of a one-dimensional complex DFT of length n, as the kernels
// (fft_kernels.cpp) run it: either a chain of radix passes of a self-sorting
// (Stockham) transform, for lengths whose prime factors are all small, or
// Bluestein's chirp transform over a smooth length M >= 2n - 1, for lengths
// with a larger prime factor. Every table is computed once, here, from
// additions, multiplications and SinCosPi, so that both instruction-set
// builds and every C library use the same bits.
//
// The kernels transform v sequences at once, interleaved: element j of
// sequence b lives at j * v + b, with real and imaginary parts in separate
// arrays. Each sequence gets exactly the same operations in the same order
// whatever v is and however the loops are vectorised; that is what makes the
// result independent of the batch, the thread count and the vector width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "frequency/fft_plan_data.h"

// A plan for length n >= 1.
std::unique_ptr<FftPlan> MakeFftPlan(int64_t n);

// Doubles of scratch that one transform of v sequences needs beside its data.
std::size_t FftScratchDoubles(const FftPlan& plan, int64_t v);
