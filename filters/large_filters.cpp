// The filters of any size (large_filters.h): each plane goes through its row
// kernel (large_kernels.h) in bands of rows over the work's threads, into a
// scratch plane that then takes the plane's place, with the instruction-set
// build chosen in filter_isa.cpp.
#include "filters/large_filters.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "filters/filter_isa.h"
#include "filters/large_kernels.h"
#include "image/memory.h"

namespace {

// Rows a band gets at least, and rows a kernel is called for at once between
// two looks at the cancel flag: enough to pay for a kernel's start, which
// reads the 2r + 1 rows around its first row.
int64_t MinimumBandRows(int32_t radius) {
    return std::max<int64_t>(64, 4 * (2 * static_cast<int64_t>(radius) + 1));
}

// The plane that the last filter freed, kept for the next one of the same
// size: a fresh plane costs the system's zeroing of every page on its first
// write, about a tenth of a box mean's time on a 4096 x 4096 image. Planes
// above kMaxKeptPlane bytes are not kept, so that a very large image does
// not leave its memory behind.
constexpr std::size_t kMaxKeptPlane = std::size_t{64} << 20;
std::mutex gKeptPlaneMutex;
ScratchBuffer gKeptPlane;
std::size_t gKeptPlaneSize = 0;

ScratchBuffer TakeSparePlane(std::size_t n) {
    {
        const std::lock_guard<std::mutex> lock(gKeptPlaneMutex);
        if (gKeptPlane && gKeptPlaneSize == n) return std::move(gKeptPlane);
    }
    return AllocateScratch(n);
}

void KeepSparePlane(ScratchBuffer plane, std::size_t n) {
    if (n > kMaxKeptPlane) return;
    const std::lock_guard<std::mutex> lock(gKeptPlaneMutex);
    gKeptPlane = std::move(plane);
    gKeptPlaneSize = n;
}

// Runs rows(plane, begin, end) over every row of each plane of image, the
// plane read as it was and written anew. False when cancelled. Pass `pass`
// of `passes` (opening, closing) counts its share of each chunk's rows, so
// that a whole operation counts every plane row once.
template <class Rows>
bool FilterPlanes(ImageRecord& image, const WorkContext& work, int32_t radius, Rows rows,
                  int pass = 0, int passes = 1) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return true;
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    const int64_t chunkRows = MinimumBandRows(radius);
    ScratchBuffer spare = TakeSparePlane(n);
    for (uint8_t** plane : {&image.red, &image.green, &image.blue}) {
        const PlaneRows rowsOf = {*plane, spare.get(), w, h};
        ForEachBand(work, h, chunkRows, [&](int64_t begin, int64_t end) {
            for (int64_t first = begin; first < end; first += chunkRows) {
                if (IsCancelled(work)) return;
                const int64_t last = std::min(end, first + chunkRows);
                rows(rowsOf, first, last);
                const uint64_t count = static_cast<uint64_t>(last - first);
                const uint64_t before = count * static_cast<uint64_t>(pass) / passes;
                AddProgress(work, count * static_cast<uint64_t>(pass + 1) / passes - before);
            }
        });
        if (IsCancelled(work)) {
            KeepSparePlane(std::move(spare), n);
            return false;
        }
        uint8_t* old = *plane;
        *plane = spare.release();
        spare.reset(old);
    }
    KeepSparePlane(std::move(spare), n);
    return true;
}

// The build of a row kernel that ActiveFilterIsa() names.
#define LUMARIN_SELECTED_KERNEL(name)                               \
    (ActiveFilterIsa() == FilterIsa::kAvx512 ? filters_avx512::name \
     : ActiveFilterIsa() == FilterIsa::kAvx2 ? filters_avx2::name   \
                                             : filters_baseline::name)

bool RankPass(ImageRecord& image, int32_t radius, bool maximum, const WorkContext& work,
              int pass = 0, int passes = 1) {
    const auto kernel = LUMARIN_SELECTED_KERNEL(RankRows);
    return FilterPlanes(
        image, work, radius,
        [&](const PlaneRows& plane, int64_t b, int64_t e) { kernel(plane, radius, maximum, b, e); },
        pass, passes);
}

// The largest shift, at most limit, for which weight[0] (the largest)
// times 2^shift stays within 32767 after the rounding in FixedWeights.
int32_t FixedShift(const std::vector<double>& weights, int32_t limit) {
    int32_t shift = limit;
    while (shift > 0 && std::ldexp(weights[0], shift) + weights.size() > 32767) --shift;
    return shift;
}

// weights[0 ... r] times 2^shift as integers whose sum over -r ... r is
// exactly 2^shift: each rounded down, then the units missing given to the
// weights that lost the most (a pair of units for each weight off the
// centre, which counts twice; an odd unit to the centre).
std::vector<int32_t> FixedWeights(const std::vector<double>& weights, int32_t shift) {
    const std::size_t n = weights.size();
    std::vector<int32_t> fixed(n);
    std::vector<double> lost(n);
    int64_t missing = int64_t{1} << shift;
    for (std::size_t i = 0; i < n; ++i) {
        const double scaled = std::ldexp(weights[i], shift);
        fixed[i] = static_cast<int32_t>(std::floor(scaled));
        lost[i] = scaled - fixed[i];
        missing -= i == 0 ? fixed[i] : 2 * int64_t{fixed[i]};
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return lost[a] > lost[b]; });
    if (missing % 2 != 0) {
        ++fixed[0];
        --missing;
    }
    for (std::size_t k = 0; missing > 0; k = (k + 1) % n) {
        const std::size_t i = order[k];
        fixed[i] += i == 0 ? 2 : 1;
        missing -= 2;
    }
    return fixed;
}

void GaussianPass(ImageRecord& image, double sigma, bool unsharp, double amount,
                  const WorkContext& work) {
    const std::vector<double> weights = GaussianWeights(sigma);
    const int32_t firstShift = std::max(8, FixedShift(weights, 23));
    const int32_t secondShift = FixedShift(weights, 16);
    const std::vector<int32_t> firstWeights = FixedWeights(weights, firstShift);
    const std::vector<int32_t> secondWeights = FixedWeights(weights, secondShift);
    const GaussianPlan plan = {firstWeights.data(),
                               secondWeights.data(),
                               firstShift,
                               secondShift,
                               GaussianRadius(sigma),
                               unsharp,
                               static_cast<float>(amount)};
    const auto kernel = LUMARIN_SELECTED_KERNEL(GaussianRows);
    FilterPlanes(image, work, plan.radius,
                 [&](const PlaneRows& plane, int64_t b, int64_t e) { kernel(plane, plan, b, e); });
}

bool IsInteger(double value) {
    return std::isfinite(value) && value == std::floor(value);
}

int64_t GreatestCommonDivisor(int64_t a, int64_t b) {
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// An integer matrix of rank 1 (rows x columns, row by row) as the outer
// product columnTaps[i] * rowTaps[j] of two integer vectors; false for any
// other rank. rowTaps is the first nonzero row over the gcd of its entries,
// a vector whose entries share no factor, so each row, a rational multiple
// of it, is an integer multiple. Every product below is under 2^34 for the
// magnitudes that an exact kernel allows.
bool FactorRankOne(const std::vector<int64_t>& m, int32_t rows, int32_t columns,
                   std::vector<int64_t>& columnTaps, std::vector<int64_t>& rowTaps) {
    int32_t pivotRow = -1, pivotColumn = -1;
    for (int32_t k = 0; k < rows * columns && pivotRow < 0; ++k)
        if (m[k] != 0) {
            pivotRow = k / columns;
            pivotColumn = k % columns;
        }
    if (pivotRow < 0) return false;  // all zero: nothing to gain
    const int64_t* pivot = &m[static_cast<std::size_t>(pivotRow) * columns];
    // Rank 1: every row is a multiple of the pivot row, i.e. every 2 x 2
    // minor with the pivot row and column vanishes.
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j)
            if (m[i * columns + j] * pivot[pivotColumn] != m[i * columns + pivotColumn] * pivot[j])
                return false;
    int64_t g = 0;
    for (int32_t j = 0; j < columns; ++j) g = GreatestCommonDivisor(g, pivot[j]);
    rowTaps.resize(columns);
    columnTaps.resize(rows);
    for (int32_t j = 0; j < columns; ++j) rowTaps[j] = pivot[j] / g;
    for (int32_t i = 0; i < rows; ++i)
        columnTaps[i] = m[i * columns + pivotColumn] / rowTaps[pivotColumn];
    return true;
}

bool IsValidKernel(const CustomKernel& kernel) {
    const int32_t w = kernel.width;
    const int32_t h = kernel.height;
    return w >= 1 && h >= 1 && w <= kCustomKernelMaxSide && h <= kCustomKernelMaxSide &&
           w % 2 == 1 && h % 2 == 1 &&
           kernel.coefficients.size() == static_cast<std::size_t>(w) * h && kernel.divisor != 0;
}

// A kernel's plan (large_kernels.h) and the taps that it points into.
struct CustomKernelPlan {
    CustomPlan plan = {};
    std::vector<float> floatTaps, columnTaps, rowTaps;
    std::vector<double> doubleTaps;
};

void PlanCustomKernel(const CustomKernel& kernel, CustomKernelPlan& planned) {
    const int32_t w = kernel.width;
    const int32_t h = kernel.height;
    // Exact in float when every product and partial sum is an integer below
    // 2^24, and the divisor and offset are small integers.
    double magnitude = 0;
    bool integers = IsInteger(kernel.divisor) && IsInteger(kernel.offset) &&
                    std::fabs(kernel.divisor) <= 65536 && std::fabs(kernel.offset) <= 255;
    for (double c : kernel.coefficients) {
        integers = integers && IsInteger(c);
        magnitude += std::fabs(c);
    }
    const bool exact = integers && magnitude * 255 < 16777216.0;

    const double sign = kernel.divisor < 0 ? -1 : 1;
    CustomPlan& plan = planned.plan;
    plan.width = w;
    plan.height = h;
    plan.exact = exact;
    if (!exact) {
        planned.doubleTaps = kernel.coefficients;
        plan.doubleTaps = planned.doubleTaps.data();
        plan.divisor = kernel.divisor;
        plan.offset = kernel.offset;
        return;
    }
    std::vector<int64_t> taps;
    for (double c : kernel.coefficients) {
        planned.floatTaps.push_back(static_cast<float>(sign * c));
        taps.push_back(static_cast<int64_t>(sign * c));
    }
    plan.floatTaps = planned.floatTaps.data();
    plan.intDivisor = static_cast<int32_t>(std::fabs(kernel.divisor));
    plan.bias = (2 * static_cast<int32_t>(kernel.offset) + 1) * plan.intDivisor;
    // Two passes cost w + h taps a pixel where the direct sum costs w * h; a
    // single row or column gains nothing.
    std::vector<int64_t> column, row;
    if (w > 1 && h > 1 && FactorRankOne(taps, h, w, column, row)) {
        planned.columnTaps.assign(column.begin(), column.end());
        planned.rowTaps.assign(row.begin(), row.end());
        plan.columnTaps = planned.columnTaps.data();
        plan.rowTaps = planned.rowTaps.data();
        plan.separable = true;
    }
}

}  // namespace

int32_t GaussianRadius(double sigma) {
    if (!(sigma > 0)) return 1;
    return static_cast<int32_t>(std::max(1.0, std::ceil(3 * std::min(sigma, 1e6))));
}

std::vector<double> GaussianWeights(double sigma) {
    const int32_t r = GaussianRadius(sigma);
    std::vector<double> weights(static_cast<std::size_t>(r) + 1);
    double total = 0;
    for (int32_t i = 0; i <= r; ++i) {
        weights[i] = std::exp(-static_cast<double>(i) * i / (2 * sigma * sigma));
        total += i == 0 ? weights[i] : 2 * weights[i];
    }
    for (double& weight : weights) weight /= total;
    return weights;
}

void GaussianBlur(ImageRecord& image, double sigma, const WorkContext& work) {
    GaussianPass(image, sigma, false, 0, work);
}

void UnsharpMask(ImageRecord& image, double sigma, double amount, const WorkContext& work) {
    GaussianPass(image, sigma, true, amount, work);
}

void BoxMean(ImageRecord& image, int32_t radius, const WorkContext& work) {
    const auto kernel = LUMARIN_SELECTED_KERNEL(BoxRows);
    FilterPlanes(image, work, radius, [&](const PlaneRows& plane, int64_t b, int64_t e) {
        kernel(plane, radius, b, e);
    });
}

void MedianFilter(ImageRecord& image, int32_t radius, const WorkContext& work) {
    const auto kernel = LUMARIN_SELECTED_KERNEL(MedianRows);
    // The histograms per column are set up anew, from 2r + 1 rows, on every
    // call of the kernel: calls four times as tall keep that to a few percent.
    const bool histograms =
        radius >= kMedianHistogramMinRadius && radius <= kMedianHistogramMaxRadius;
    FilterPlanes(
        image, work, histograms ? 4 * radius : radius,
        [&](const PlaneRows& plane, int64_t b, int64_t e) { kernel(plane, radius, b, e); });
}

void MinimumFilter(ImageRecord& image, int32_t radius, const WorkContext& work) {
    RankPass(image, radius, false, work);
}

void MaximumFilter(ImageRecord& image, int32_t radius, const WorkContext& work) {
    RankPass(image, radius, true, work);
}

void OpeningFilter(ImageRecord& image, int32_t radius, const WorkContext& work) {
    if (RankPass(image, radius, false, work, 0, 2)) RankPass(image, radius, true, work, 1, 2);
}

void ClosingFilter(ImageRecord& image, int32_t radius, const WorkContext& work) {
    if (RankPass(image, radius, true, work, 0, 2)) RankPass(image, radius, false, work, 1, 2);
}

bool CustomKernelIsSeparated(const CustomKernel& kernel) {
    if (!IsValidKernel(kernel)) return false;
    CustomKernelPlan planned;
    PlanCustomKernel(kernel, planned);
    return planned.plan.separable;
}

void CustomKernelFilter(ImageRecord& image, const CustomKernel& kernel, const WorkContext& work) {
    if (!IsValidKernel(kernel)) return;
    CustomKernelPlan planned;
    PlanCustomKernel(kernel, planned);
    const CustomPlan& plan = planned.plan;
    const auto rows = LUMARIN_SELECTED_KERNEL(CustomRows);
    FilterPlanes(image, work, std::max(kernel.width, kernel.height) / 2,
                 [&](const PlaneRows& plane, int64_t b, int64_t e) { rows(plane, plan, b, e); });
}
