// The transform's loops, built twice (frequency/CMakeLists.txt): for the
// x86-64-v2 baseline and with AVX2, each build in a namespace of its own.
// Both give the same bits: the loops are element-wise (no sums across
// lanes) and nothing is contracted into a fused multiply-add.
#pragma once

#include <cstdint>

#include "frequency/fft_plan_data.h"

namespace frequency_baseline {
// The forward DFT of v interleaved sequences (fft_plan.h), in place, using
// FftScratchDoubles(plan, v) doubles of scratch. The inverse without its
// 1 / n is the same call with re and im exchanged.
void Transform(const FftPlan& plan, int64_t v, double* re, double* im, double* scratch);
}  // namespace frequency_baseline

namespace frequency_avx2 {
void Transform(const FftPlan& plan, int64_t v, double* re, double* im, double* scratch);
}  // namespace frequency_avx2
