// Otsu's and the triangle threshold (auto_threshold.h). The arithmetic
// follows OpenCV's definitions step by step, in double precision, so that the
// same histogram gives the same t; a test checks this against OpenCV itself.
#include "ops/auto_threshold.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <mutex>

#include "ops/histogram.h"

namespace {

// Each colour plane goes through three stages in turn: its bytes are counted, a threshold is
// chosen from the counts, and the plane is overwritten with 0 or 255. ThresholdPlanes drives this
// and takes the choosing function as a parameter, so both methods share the counting and writing.
// Counting must finish before writing starts, because the plane is changed in place.
constexpr int kBins = 256;

// The plane's histogram: one per band, summed (integers, so the sum does not
// depend on the bands).
void CountPlane(const uint8_t* plane, std::size_t n, const WorkContext& work,
                uint64_t (&counts)[kBins]) {
    // The bands only add to counts, and ThresholdPlanes passes it uninitialised.
    std::memset(counts, 0, sizeof counts);
    std::mutex sum;
    // A row here is 4096 bytes of the plane, whatever the picture's width. For n = 10000 there are
    // 3, and the min below ends the last one at 10000 instead of 12288.
    const int64_t rows = static_cast<int64_t>((n + 4095) / 4096);
    ForEachBand(work, rows, 256, [&](int64_t begin, int64_t end) {
        uint64_t band[kBins] = {};
        const std::size_t first = static_cast<std::size_t>(begin) * 4096;
        const std::size_t last = std::min(n, static_cast<std::size_t>(end) * 4096);
        AddByteCounts(plane + first, last - first, band);
        std::lock_guard<std::mutex> lock(sum);
        for (int v = 0; v < kBins; ++v) counts[v] += band[v];
    });
}

// v > t ? 255 : 0 as a byte compare, which vectorises (a table would not).
void Above(uint8_t* __restrict values, std::size_t count, uint8_t t) {
    for (std::size_t i = 0; i < count; ++i) values[i] = values[i] > t ? 255 : 0;
}

void Binarize(uint8_t* plane, std::size_t n, int32_t t, const WorkContext& work) {
    const int64_t rows = static_cast<int64_t>((n + 4095) / 4096);
    ForEachBand(work, rows, 256, [&](int64_t begin, int64_t end) {
        const std::size_t first = static_cast<std::size_t>(begin) * 4096;
        const std::size_t last = std::min(n, static_cast<std::size_t>(end) * 4096);
        // Thresholds outside a byte are handled before the cast, which would wrap them: -1 would
        // become 255 and turn the plane black instead of white.
        if (t < 0)
            std::memset(plane + first, 255, last - first);
        else if (t >= 255)
            std::memset(plane + first, 0, last - first);
        else
            Above(plane + first, last - first, static_cast<uint8_t>(t));
    });
}

template <class Choose>
void ThresholdPlanes(ImageRecord& image, const WorkContext& work, Choose choose) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    for (uint8_t* plane : {image.red, image.green, image.blue}) {
        uint64_t counts[kBins];
        CountPlane(plane, n, work, counts);
        Binarize(plane, n, choose(counts), work);
        // A cancelled run reports no progress for this plane and leaves the following planes
        // untouched.
        if (IsCancelled(work)) return;
        // One unit per plane row, as the other operations count.
        AddProgress(work, static_cast<uint64_t>(image.Height()));
    }
}

}  // namespace

int32_t OtsuThresholdOf(const uint64_t counts[256]) {
    uint64_t total = 0;
    for (int i = 0; i < kBins; ++i) total += counts[i];
    if (total == 0) return 0;
    const double scale = 1.0 / static_cast<double>(total);
    double mu = 0;
    for (int i = 0; i < kBins; ++i) mu += i * static_cast<double>(counts[i]);
    mu *= scale;
    double mu1 = 0, q1 = 0, maxSigma = 0;
    int32_t best = 0;
    for (int i = 0; i < kBins; ++i) {
        const double p = static_cast<double>(counts[i]) * scale;
        // Turns the lower class's mean back into a weighted sum, so it must use q1 before this
        // bin's share is added.
        mu1 *= q1;
        q1 += p;
        const double q2 = 1.0 - q1;
        if (std::min(q1, q2) < FLT_EPSILON || std::max(q1, q2) > 1.0 - FLT_EPSILON) continue;
        mu1 = (mu1 + i * p) / q1;
        const double mu2 = (mu - q1 * mu1) / q2;
        const double sigma = q1 * q2 * (mu1 - mu2) * (mu1 - mu2);
        // The strict comparison keeps the first of equal maxima. With 10 pixels at 50 and 10 at
        // 200, sigma is 5625 from i = 50 through 199, and 50 is returned.
        if (sigma > maxSigma) {
            maxSigma = sigma;
            best = i;
        }
    }
    return best;
}

int32_t TriangleThresholdOf(const uint64_t counts[256]) {
    double h[kBins];
    for (int i = 0; i < kBins; ++i) h[i] = static_cast<double>(counts[i]);
    int left = 0, right = 0, peak = 0;
    double highest = 0;
    for (int i = 0; i < kBins; ++i)
        if (h[i] > 0) {
            left = i;
            break;
        }
    if (left > 0) --left;
    for (int i = kBins - 1; i > 0; --i)
        if (h[i] > 0) {
            right = i;
            break;
        }
    if (right < kBins - 1) ++right;
    for (int i = 0; i < kBins; ++i)
        if (h[i] > highest) {
            highest = h[i];
            peak = i;
        }
    // The longer side is searched; a right side is mirrored onto the left.
    const bool flipped = peak - left < right - peak;
    if (flipped) {
        std::reverse(h, h + kBins);
        // Bin i is now at 255 - i, so the old right end becomes the left one.
        left = kBins - 1 - right;
        peak = kBins - 1 - peak;
    }
    double threshold = left;
    const double a = highest;
    const double b = left - peak;
    double distance = 0;
    for (int i = left + 1; i <= peak; ++i) {
        // For the line from (left, 0) to (peak, highest), this is the distance below it times a
        // constant, plus the constant a * left. Comparing d therefore finds the farthest bin
        // without a square root.
        const double d = a * i + b * h[i];
        if (d > distance) {
            distance = d;
            threshold = i;
        }
    }
    // The step goes away from the peak, also in mirrored form: mirrored bin 244, originally 11,
    // gives 243 and then 255 - 243 = 12.
    threshold -= 1;
    if (flipped) threshold = kBins - 1 - threshold;
    return static_cast<int32_t>(threshold);
}

// The planes are cut independently, so a coloured picture can end up with as many as eight
// colours.
void OtsuThreshold(ImageRecord& image, const WorkContext& work) {
    ThresholdPlanes(image, work, OtsuThresholdOf);
}

void TriangleThreshold(ImageRecord& image, const WorkContext& work) {
    ThresholdPlanes(image, work, TriangleThresholdOf);
}
