// The filters of any size: Gaussian blur, box mean, median, minimum and
// maximum (erosion and dilation), opening and closing, the unsharp mask and a
// custom kernel of up to 15 x 15. Each treats every colour plane on its own
// and reads past the image's edge the nearest edge pixel (replicate), unlike
// the 3 x 3 filters of filters.h, which keep or blacken their border.
//
// Every result is computed from the image as it was before the call, row by
// row from the input alone, so the rows are split into bands over
// work.threads threads and the bytes never depend on the number of bands. A
// cancelled run (work.cancel) may leave the planes in any state; the caller
// throws them away. Progress counts one unit per plane row written.
//
// Algorithms (each file names its own): separable float convolution for the
// Gaussian (gaussian_kernels.cpp), running sums for the box
// (box_kernels.cpp), van Herk / Gil-Werman for the minimum and maximum
// (rank_kernels.cpp), selection networks and Huang's sliding histogram for
// the median (median_kernels.cpp), a direct sum for the custom kernel, or a
// row and a column pass when its integer matrix has rank 1
// (custom_kernels.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "image/image_record.h"
#include "work/work_context.h"

// The Gaussian's radius for sigma: max(1, ceil(3 sigma)).
int32_t GaussianRadius(double sigma);
// The normalised weights exp(-i^2 / (2 sigma^2)) for i = 0 ... radius, in
// double precision, as the Gaussian and the unsharp mask use them.
std::vector<double> GaussianWeights(double sigma);

// Separable Gaussian, rounded to nearest (halves up) and clamped.
void GaussianBlur(ImageRecord& image, double sigma, const WorkContext& work = {});
// The rounded mean of the (2r + 1)^2 square around each pixel.
void BoxMean(ImageRecord& image, int32_t radius, const WorkContext& work = {});
// The median of the (2r + 1)^2 square around each pixel.
void MedianFilter(ImageRecord& image, int32_t radius, const WorkContext& work = {});
// The smallest and the largest value of the (2r + 1)^2 square.
void MinimumFilter(ImageRecord& image, int32_t radius, const WorkContext& work = {});
void MaximumFilter(ImageRecord& image, int32_t radius, const WorkContext& work = {});
// Opening: the minimum, then the maximum; closing: the reverse.
void OpeningFilter(ImageRecord& image, int32_t radius, const WorkContext& work = {});
void ClosingFilter(ImageRecord& image, int32_t radius, const WorkContext& work = {});
// v + amount * (v - g), g the Gaussian of sigma before rounding; rounded
// (halves up) and clamped.
void UnsharpMask(ImageRecord& image, double sigma, double amount, const WorkContext& work = {});

// A custom kernel: width and height odd, 1 ... 15; coefficients row by row,
// the first row the top one on screen. The coefficient at row i, column j
// multiplies the pixel at (x + j - cx, y + i - cy) in screen coordinates
// (y down), cx = (width - 1) / 2, cy = (height - 1) / 2.
struct CustomKernel {
    int32_t width;
    int32_t height;
    std::vector<double> coefficients;  // width * height
    double divisor;                    // never 0
    double offset;
};

constexpr int32_t kCustomKernelMaxSide = 15;

// sum / divisor + offset, rounded to nearest (halves up) and clamped. Exact
// for integer coefficients, divisor and offset. A kernel of a wrong shape
// leaves the image unchanged.
void CustomKernelFilter(ImageRecord& image, const CustomKernel& kernel,
                        const WorkContext& work = {});
// Whether CustomKernelFilter runs the kernel as a row pass and a column pass
// (integer coefficients whose matrix has rank 1, with the same bytes as the
// whole sum), for tests and benchmarks.
bool CustomKernelIsSeparated(const CustomKernel& kernel);
