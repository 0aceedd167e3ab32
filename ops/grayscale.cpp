// The grayscale conversions. The integer formulas are written as plain loops
// over the three planes that the compiler vectorises, built for the baseline
// and again for AVX2; the sums are kept in the narrowest unsigned type that
// holds them, which gives the same quotients as signed 32-bit arithmetic
// because every sum is non-negative.
//
// The NTSC weights need 32-bit sums, and a vectorised 32-bit division by 1000
// is slow, so GrayscaleNtsc is written with SSE4.1 (the baseline) and AVX2
// intrinsics: pairs of 16-bit channel values are multiplied and added by
// pmaddwd, and for the sum s <= 255000, s / 1000 = (s / 8) / 125, where s / 8
// fits in 16 bits and x / 125 = (x * 33555) >> 22 for every x <= 31875.
// The tests compare every colour with the formula.
//
// GrayscaleHdtv avoids the four pow calls per pixel without changing a single
// result. Each weighted term pow(v, 2.2) * w depends on one channel value, so
// it comes from a table of 256 doubles computed with the very same
// expression, and the terms are added in the same order with the same
// rounding. The final pow(t, 0.454545) is only ever truncated to an integer
// k, so instead of calling it the code compares t with the thresholds
// threshold[k] = the smallest double t with pow(t, 0.454545) >= k, found
// with the same pow by bisection over the ordered bit patterns of doubles.
// As pow is monotonic, "t >= threshold[k]" holds exactly when the truncated
// power is at least k. To find k quickly, t's exponent and top eight mantissa
// bits pick a bucket whose lowest value's k is stored. A bucket spans a
// factor of at most 1 + 2^-8 and consecutive thresholds differ by a factor of
// at least (256 / 255)^2.2, so one comparison follows. The tests compare this
// with the straight formula on every one of the 2^24 colours.
#include "ops/grayscale.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ops/pixel_blocks.h"
#include "ops/simd.h"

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

[[gnu::always_inline]] inline void AverageLoop(uint8_t* __restrict red, uint8_t* __restrict green,
                                               uint8_t* __restrict blue, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const uint16_t sum = static_cast<uint16_t>(red[i] + green[i] + blue[i]);
        const uint8_t gray = static_cast<uint8_t>(sum / 3);
        red[i] = gray;
        green[i] = gray;
        blue[i] = gray;
    }
}

[[gnu::always_inline]] inline void MidValueLoop(uint8_t* __restrict red, uint8_t* __restrict green,
                                                uint8_t* __restrict blue, std::size_t n) {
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

void AverageBaseline(uint8_t* red, uint8_t* green, uint8_t* blue, std::size_t n) {
    AverageLoop(red, green, blue, n);
}

__attribute__((target("avx2"))) void AverageAvx2(uint8_t* red, uint8_t* green, uint8_t* blue,
                                                 std::size_t n) {
    AverageLoop(red, green, blue, n);
}

void MidValueBaseline(uint8_t* red, uint8_t* green, uint8_t* blue, std::size_t n) {
    MidValueLoop(red, green, blue, n);
}

__attribute__((target("avx2"))) void MidValueAvx2(uint8_t* red, uint8_t* green, uint8_t* blue,
                                                  std::size_t n) {
    MidValueLoop(red, green, blue, n);
}

uint8_t NtscGray(uint8_t r, uint8_t g, uint8_t b) {
    return NtscGrayOf(r, g, b);
}

void NtscTail(uint8_t* red, uint8_t* green, uint8_t* blue, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t gray = NtscGray(red[i], green[i], blue[i]);
        red[i] = gray;
        green[i] = gray;
        blue[i] = gray;
    }
}

// The gray values of eight pixels whose channels are in 16-bit lanes.
__m128i NtscGray8(__m128i r, __m128i g, __m128i b) {
    const __m128i redGreenWeights = _mm_set1_epi32(299 | (587 << 16));
    const __m128i blueWeight = _mm_set1_epi32(114);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(r, g), redGreenWeights),
                                      _mm_madd_epi16(_mm_unpacklo_epi16(b, zero), blueWeight));
    const __m128i high = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(r, g), redGreenWeights),
                                       _mm_madd_epi16(_mm_unpackhi_epi16(b, zero), blueWeight));
    const __m128i eighths = _mm_packus_epi32(_mm_srli_epi32(low, 3), _mm_srli_epi32(high, 3));
    return _mm_srli_epi16(_mm_mulhi_epu16(eighths, _mm_set1_epi16(static_cast<short>(33555))), 6);
}

void NtscSse41(uint8_t* red, uint8_t* green, uint8_t* blue, std::size_t n) {
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + i));
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + i));
        const __m128i low = NtscGray8(_mm_unpacklo_epi8(r, zero), _mm_unpacklo_epi8(g, zero),
                                      _mm_unpacklo_epi8(b, zero));
        const __m128i high = NtscGray8(_mm_unpackhi_epi8(r, zero), _mm_unpackhi_epi8(g, zero),
                                       _mm_unpackhi_epi8(b, zero));
        const __m128i gray = _mm_packus_epi16(low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(red + i), gray);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(green + i), gray);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blue + i), gray);
    }
    NtscTail(red + i, green + i, blue + i, n - i);
}

__attribute__((target("avx2"))) __m256i NtscGray16(__m256i r, __m256i g, __m256i b) {
    const __m256i redGreenWeights = _mm256_set1_epi32(299 | (587 << 16));
    const __m256i blueWeight = _mm256_set1_epi32(114);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(r, g), redGreenWeights),
                         _mm256_madd_epi16(_mm256_unpacklo_epi16(b, zero), blueWeight));
    const __m256i high =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(r, g), redGreenWeights),
                         _mm256_madd_epi16(_mm256_unpackhi_epi16(b, zero), blueWeight));
    const __m256i eighths =
        _mm256_packus_epi32(_mm256_srli_epi32(low, 3), _mm256_srli_epi32(high, 3));
    return _mm256_srli_epi16(
        _mm256_mulhi_epu16(eighths, _mm256_set1_epi16(static_cast<short>(33555))), 6);
}

// The unpacks and packs work within each 128-bit half, so they undo each
// other and the pixels stay in order.
__attribute__((target("avx2"))) void NtscAvx2(uint8_t* red, uint8_t* green, uint8_t* blue,
                                              std::size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(red + i));
        const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(green + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blue + i));
        const __m256i low = NtscGray16(_mm256_unpacklo_epi8(r, zero), _mm256_unpacklo_epi8(g, zero),
                                       _mm256_unpacklo_epi8(b, zero));
        const __m256i high =
            NtscGray16(_mm256_unpackhi_epi8(r, zero), _mm256_unpackhi_epi8(g, zero),
                       _mm256_unpackhi_epi8(b, zero));
        const __m256i gray = _mm256_packus_epi16(low, high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(red + i), gray);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(green + i), gray);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(blue + i), gray);
    }
    NtscTail(red + i, green + i, blue + i, n - i);
}

void HdtvLoop(const HdtvTables& tables, uint8_t* __restrict red, uint8_t* __restrict green,
              uint8_t* __restrict blue, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        double t = tables.blueTerm[blue[i]];
        t = tables.redTerm[red[i]] + t;
        t = tables.greenTerm[green[i]] + t;
        const uint64_t key = BitsOf(t) >> kBucketShift;
        uint64_t bucket = key > tables.lowestKey ? key - tables.lowestKey : 0;
        if (bucket >= kBucketCount) bucket = kBucketCount - 1;
        int k = tables.bucketStart[bucket];
        // A bucket holds at most one threshold, so one step without a branch
        // finds k; the loop after it is never taken and only keeps the search
        // right whatever the buckets hold.
        k += t >= tables.threshold[k + 1] ? 1 : 0;
        while (t >= tables.threshold[k + 1]) ++k;
        const uint8_t gray = static_cast<uint8_t>(k);
        red[i] = gray;
        green[i] = gray;
        blue[i] = gray;
    }
}

}  // namespace

// Every conversion runs over blocks of pixels (pixel_blocks.h); the form
// (AVX2 or baseline) is chosen once per call.
void GrayscaleAverage(ImageRecord& image, const WorkContext& work) {
    const auto form = UseAvx2() ? AverageAvx2 : AverageBaseline;
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        form(image.red + i, image.green + i, image.blue + i, count);
    });
}

void GrayscaleMidValue(ImageRecord& image, const WorkContext& work) {
    const auto form = UseAvx2() ? MidValueAvx2 : MidValueBaseline;
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        form(image.red + i, image.green + i, image.blue + i, count);
    });
}

void GrayscaleGreen(ImageRecord& image, const WorkContext& work) {
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        std::memcpy(image.red + i, image.green + i, count);
        std::memcpy(image.blue + i, image.green + i, count);
    });
}

void GrayscaleNtsc(ImageRecord& image, const WorkContext& work) {
    const auto form = UseAvx2() ? NtscAvx2 : NtscSse41;
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        form(image.red + i, image.green + i, image.blue + i, count);
    });
}

void GrayscaleHdtv(ImageRecord& image, const WorkContext& work) {
    if (PixelCount(image) == 0) return;
    const HdtvTables& tables = Hdtv();
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        HdtvLoop(tables, image.red + i, image.green + i, image.blue + i, count);
    });
}
