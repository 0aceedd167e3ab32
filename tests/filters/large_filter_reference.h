// Plain per-pixel references of the filters of any size, written from their
// definitions (one window per pixel, the edge replicated by clamping each
// coordinate), slow and obvious. The Gaussian, the unsharp mask and a
// non-integer kernel give the exact value in double precision before
// rounding; the others give the bytes themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "filters/large_filters.h"
#include "tests/filters/test_image.h"

// Exact values before rounding, per colour, plane order.
std::vector<double> ReferenceGaussianValues(const TestImage& image, int colour, double sigma);
std::vector<double> ReferenceUnsharpValues(const TestImage& image, int colour, double sigma,
                                           double amount);
std::vector<double> ReferenceKernelValues(const TestImage& image, int colour,
                                          const CustomKernel& kernel);

// Rounded half up and clamped, as the filters round.
uint8_t RoundHalfUpToByte(double value);

void ReferenceBox(TestImage& image, int radius);
void ReferenceMedian(TestImage& image, int radius);
void ReferenceMinimum(TestImage& image, int radius);
void ReferenceMaximum(TestImage& image, int radius);
// An integer kernel, computed in exact integer arithmetic.
void ReferenceIntegerKernel(TestImage& image, const CustomKernel& kernel);
