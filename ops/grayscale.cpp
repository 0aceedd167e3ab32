// The grayscale conversions. The integer formulas are written as plain loops
// over the three planes that the compiler vectorises; the sums are kept in
// the narrowest unsigned type that holds them, which gives the same quotients
// as signed 32-bit arithmetic because every sum is non-negative.
//
// GrayscaleHdtv avoids the four pow calls per pixel without changing a single
// result. Each weighted term pow(v, 2.2) * w depends on one channel value, so
// it comes from a table of 256 doubles computed with the very same
// expression, and the terms are added in the same order with the same
// rounding. The final pow(t, 0.454545) is only ever truncated to an integer
// k, so instead of calling it the code compares t with the thresholds
// threshold[k] = the smallest double t with pow(t, 0.454545) >= k, found
// with the same pow by bisection over the ordered bit patterns of doubles.
// Because pow is monotonic, "t >= threshold[k]" holds exactly when the
// truncated power is at least k. To find k quickly, t's exponent and top
// eight mantissa bits pick a bucket whose lowest value's k is stored; a
// bucket spans less than one step of k, so at most one or two comparisons
// follow. The tests compare this with the straight formula on every one of
// the 2^24 colours.
#include "ops/grayscale.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Bucket keys are the top 20 bits of a double: sign, exponent and the top 8
// bits of the mantissa. Every t lies in 0 or [0.07133, 255^2.2]; the buckets
// cover 2^-4 to 2^18, and everything below 2^-4 falls into bucket 0.
constexpr int kBucketShift = 44;
constexpr int kBucketsPerOctave = 256;
constexpr int kLowestOctave = -4;
constexpr int kOctaves = 22;
constexpr std::size_t kBucketCount = kOctaves * kBucketsPerOctave;

uint64_t BitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double DoubleOf(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct HdtvTables {
    double blueTerm[256];
    double redTerm[256];
    double greenTerm[256];
    // threshold[0] = 0; threshold[256] = infinity stops every search.
    double threshold[257];
    uint8_t bucketStart[kBucketCount];
    uint64_t lowestKey;
};

// The smallest non-negative double t with pow(t, 0.454545) >= k, for k >= 1.
double PowerThreshold(int k) {
    uint64_t below = 0;                  // pow(0, e) = 0 < k
    uint64_t atOrAbove = BitsOf(1.0e6);  // pow(1e6, e) > 500
    while (atOrAbove - below > 1) {
        const uint64_t middle = below + (atOrAbove - below) / 2;
        if (std::pow(DoubleOf(middle), 0.454545) >= k)
            atOrAbove = middle;
        else
            below = middle;
    }
    return DoubleOf(atOrAbove);
}

int GrayFromThresholds(const HdtvTables& tables, double t) {
    int k = 0;
    while (t >= tables.threshold[k + 1]) ++k;
    return k;
}

HdtvTables MakeHdtvTables() {
    HdtvTables tables;
    for (int v = 0; v < 256; ++v) {
        const double value = v;
        tables.blueTerm[v] = std::pow(value, 2.2) * 0.07133;
        tables.redTerm[v] = std::pow(value, 2.2) * 0.222015;
        tables.greenTerm[v] = std::pow(value, 2.2) * 0.706655;
    }
    tables.threshold[0] = 0.0;
    for (int k = 1; k < 256; ++k) tables.threshold[k] = PowerThreshold(k);
    tables.threshold[256] = std::numeric_limits<double>::infinity();
    tables.lowestKey = BitsOf(std::ldexp(1.0, kLowestOctave)) >> kBucketShift;
    tables.bucketStart[0] = 0;
    for (std::size_t j = 1; j < kBucketCount; ++j) {
        const double lowest = DoubleOf((tables.lowestKey + j) << kBucketShift);
        tables.bucketStart[j] = static_cast<uint8_t>(GrayFromThresholds(tables, lowest));
    }
    return tables;
}

const HdtvTables& Hdtv() {
    static const HdtvTables tables = MakeHdtvTables();
    return tables;
}

}  // namespace

void GrayscaleAverage(ImageRecord& image) {
    const std::size_t n = PixelCount(image);
    uint8_t* __restrict red = image.red;
    uint8_t* __restrict green = image.green;
    uint8_t* __restrict blue = image.blue;
    for (std::size_t i = 0; i < n; ++i) {
        const uint16_t sum = static_cast<uint16_t>(red[i] + green[i] + blue[i]);
        const uint8_t gray = static_cast<uint8_t>(sum / 3);
        red[i] = gray;
        green[i] = gray;
        blue[i] = gray;
    }
}

void GrayscaleMidValue(ImageRecord& image) {
    const std::size_t n = PixelCount(image);
    uint8_t* __restrict red = image.red;
    uint8_t* __restrict green = image.green;
    uint8_t* __restrict blue = image.blue;
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t r = red[i];
        const uint8_t g = green[i];
        const uint8_t b = blue[i];
        const uint8_t high = r > g ? (r > b ? r : b) : (g > b ? g : b);
        const uint8_t low = r < g ? (r < b ? r : b) : (g < b ? g : b);
        const uint8_t gray = static_cast<uint8_t>((high + low) / 2);
        red[i] = gray;
        green[i] = gray;
        blue[i] = gray;
    }
}

void GrayscaleGreen(ImageRecord& image) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    std::memcpy(image.red, image.green, n);
    std::memcpy(image.blue, image.green, n);
}

void GrayscaleNtsc(ImageRecord& image) {
    const std::size_t n = PixelCount(image);
    uint8_t* __restrict red = image.red;
    uint8_t* __restrict green = image.green;
    uint8_t* __restrict blue = image.blue;
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t sum = 299U * red[i] + 587U * green[i] + 114U * blue[i];
        const uint8_t gray = static_cast<uint8_t>(sum / 1000U);
        red[i] = gray;
        green[i] = gray;
        blue[i] = gray;
    }
}

void GrayscaleHdtv(ImageRecord& image) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    const HdtvTables& tables = Hdtv();
    uint8_t* __restrict red = image.red;
    uint8_t* __restrict green = image.green;
    uint8_t* __restrict blue = image.blue;
    for (std::size_t i = 0; i < n; ++i) {
        double t = tables.blueTerm[blue[i]];
        t = tables.redTerm[red[i]] + t;
        t = tables.greenTerm[green[i]] + t;
        const uint64_t key = BitsOf(t) >> kBucketShift;
        uint64_t bucket = key > tables.lowestKey ? key - tables.lowestKey : 0;
        if (bucket >= kBucketCount) bucket = kBucketCount - 1;
        int k = tables.bucketStart[bucket];
        while (t >= tables.threshold[k + 1]) ++k;
        const uint8_t gray = static_cast<uint8_t>(k);
        red[i] = gray;
        green[i] = gray;
        blue[i] = gray;
    }
}
