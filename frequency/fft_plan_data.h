// The tables of a one-dimensional DFT's plan (fft_plan.h), which the kernels
// (fft_kernels.h) read and the planner fills in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct FftPass {
    int radix;       // 2, 3, 4, 5, 7, 11 or 13: a loop of its own each
    int64_t m;       // the pass's length L = radix * m
    int64_t stride;  // the product of the radices before this pass
    // w_L^(p k) for p < m and k = 1 .. radix - 1, at p * (radix - 1) + k - 1,
    // where w_L = exp(-2 pi i / L).
    std::vector<double> twiddleRe, twiddleIm;
};

struct FftPlan {
    int64_t n = 1;
    std::vector<FftPass> passes;  // empty for n = 1 and for Bluestein plans
    // cos and -sin of 2 pi j k / p for every odd radix p that a pass uses, at
    // [p][(k - 1) * ((p - 1) / 2) + j - 1] for j, k = 1 .. (p - 1) / 2.
    std::vector<double> oddCos[14], oddSin[14];

    // Bluestein: the transform of length n as a convolution of length m.
    std::unique_ptr<FftPlan> inner;  // of length bluesteinM; null when passes are used
    int64_t bluesteinM = 0;
    std::vector<double> chirpRe, chirpIm;    // exp(-i pi k^2 / n), k < n
    std::vector<double> kernelRe, kernelIm;  // transform of conj(chirp), wrapped, divided by M
};
