// The resampling loops of resample_kernels.h. This file is compiled three
// times (see CMakeLists.txt), for the x86-64-v2 baseline, for AVX2 and for
// AVX-512, each time into its own namespace (LUMARIN_GEOMETRY_ISA_NAMESPACE). Nothing from
// outside the namespace that could be inline is used here (no standard
// containers), so that the linker cannot put AVX2 code where the baseline's
// belongs; a test checks the objects' symbols.
#include "geometry/resample_kernels.h"

#include <cstddef>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#if defined(LUMARIN_GEOMETRY_ISA_AVX2) && !defined(__AVX2__)
#error "the AVX2 build of the resampling loops needs -mavx2"
#endif
#if defined(LUMARIN_GEOMETRY_ISA_AVX512) && \
    !(defined(__AVX2__) && defined(__AVX512BW__) && defined(__AVX512VL__))
#error "the AVX-512 build of the resampling loops needs -mavx2 -mavx512f -mavx512bw -mavx512vl"
#endif

namespace LUMARIN_GEOMETRY_ISA_NAMESPACE {

namespace {

// Half of one output unit, 2^21. Every sum starts from it, so that the right shift by 22 bits
// rounds to nearest instead of down. It is also the fixed-point weight of exactly one half, which
// ResampleColumns compares against.
constexpr int32_t kHalf = 1 << (kResamplePrecisionBits - 1);

// Expects the sum with kHalf already in it. The clamp is needed because filters with negative
// weights, such as bicubic and Lanczos, can overshoot at edges: a sum worth -3 becomes 0 and one
// worth 260 becomes 255.
inline uint8_t Clip8(int32_t sum) {
    const int32_t v = sum >> kResamplePrecisionBits;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

#if defined(__SSE4_1__)
// The arithmetic shift and the two saturating packs are Clip8 on 16 sums.
inline __m128i Clip16(__m128i a0, __m128i a1, __m128i a2, __m128i a3) {
    // A 32-bit sum shifted right by 22 lies in -512..511, so this pack to 16 bits never saturates.
    // The clamp to 0..255 happens only in the unsigned pack at the end.
    const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(a0, kResamplePrecisionBits),
                                       _mm_srai_epi32(a1, kResamplePrecisionBits));
    const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(a2, kResamplePrecisionBits),
                                       _mm_srai_epi32(a3, kResamplePrecisionBits));
    return _mm_packus_epi16(lo, hi);
}

// Rows to columns: 16 columns of 8 rows, column j at out + 8 j.
void RowsToColumns16(const uint8_t* const* src, std::ptrdiff_t x, uint8_t* out) {
    // An 8 x 16 byte transpose in three rounds of interleaving, by bytes, then 16-bit words, then
    // 32-bit words. It reads 16 bytes from each row and writes 128 bytes, so the caller must have
    // 16 whole columns left from x on.
    __m128i a[8];
    for (int i = 0; i < 8; ++i)
        a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[i] + x));
    __m128i b[8];
    for (int k = 0; k < 4; ++k) {
        // Pairs rows 2 k and 2 k + 1: the low half holds columns 0-7 as two-byte pairs, the high
        // half columns 8-15.
        b[2 * k] = _mm_unpacklo_epi8(a[2 * k], a[2 * k + 1]);
        b[2 * k + 1] = _mm_unpackhi_epi8(a[2 * k], a[2 * k + 1]);
    }
    // c[4 h + q]: rows 4 h .. 4 h + 3 of columns 4 q .. 4 q + 3.
    __m128i c[8];
    for (int h = 0; h < 2; ++h) {
        c[4 * h + 0] = _mm_unpacklo_epi16(b[4 * h], b[4 * h + 2]);
        c[4 * h + 1] = _mm_unpackhi_epi16(b[4 * h], b[4 * h + 2]);
        c[4 * h + 2] = _mm_unpacklo_epi16(b[4 * h + 1], b[4 * h + 3]);
        c[4 * h + 3] = _mm_unpackhi_epi16(b[4 * h + 1], b[4 * h + 3]);
    }
    for (int q = 0; q < 4; ++q) {
        // c[q] has rows 0-3 and c[4 + q] rows 4-7 of the same four columns, so interleaving double
        // words completes columns of eight bytes. Each store writes two of them: for q = 1,
        // columns 4 and 5 go to out + 32, columns 6 and 7 to out + 48.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * q),
                         _mm_unpacklo_epi32(c[q], c[4 + q]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * q + 16),
                         _mm_unpackhi_epi32(c[q], c[4 + q]));
    }
}

// Columns back to rows: the 16 columns of 8 bytes at in to dst[i] + x.
void ColumnsToRows16(const uint8_t* in, uint8_t* const* dst, std::ptrdiff_t x) {
    __m128i f[8];
    for (int j = 0; j < 8; ++j)
        f[j] =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 16 * j)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 16 * j + 8)));
    // g[2 q]: rows 0-3 of columns 4 q .. 4 q + 3; g[2 q + 1]: rows 4-7.
    __m128i g[8];
    for (int q = 0; q < 4; ++q) {
        g[2 * q] = _mm_unpacklo_epi16(f[2 * q], f[2 * q + 1]);
        g[2 * q + 1] = _mm_unpackhi_epi16(f[2 * q], f[2 * q + 1]);
    }
    // For rows 4 s .. 4 s + 3: h[..] pairs of rows over columns 0-7 and 8-15.
    for (int s = 0; s < 2; ++s) {
        const __m128i left01 = _mm_unpacklo_epi32(g[s], g[2 + s]);
        const __m128i left23 = _mm_unpackhi_epi32(g[s], g[2 + s]);
        const __m128i right01 = _mm_unpacklo_epi32(g[4 + s], g[6 + s]);
        const __m128i right23 = _mm_unpackhi_epi32(g[4 + s], g[6 + s]);
        const __m128i rows[4] = {
            _mm_unpacklo_epi64(left01, right01), _mm_unpackhi_epi64(left01, right01),
            _mm_unpacklo_epi64(left23, right23), _mm_unpackhi_epi64(left23, right23)};
        for (int r = 0; r < 4; ++r)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst[4 * s + r] + x), rows[r]);
    }
}
#endif

#if defined(__AVX512BW__)
// The rounded means of the 64 byte pairs at src: packs work within 128-bit
// lanes, so quad word 2 i holds lane i of the first 64 bytes' means and
// 2 i + 1 lane i of the second's; Ordered puts them back in order.
inline __m512i PairMeans64(const uint8_t* src) {
    const __m512i low = _mm512_set1_epi16(0x00FF);
    const __m512i v0 = _mm512_loadu_si512(src);
    const __m512i v1 = _mm512_loadu_si512(src + 64);
    const __m512i even = _mm512_packus_epi16(_mm512_and_si512(v0, low), _mm512_and_si512(v1, low));
    const __m512i odd = _mm512_packus_epi16(_mm512_srli_epi16(v0, 8), _mm512_srli_epi16(v1, 8));
    return _mm512_avg_epu8(even, odd);
}

inline __m512i Ordered(__m512i means) {
    return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), means);
}
#endif

}  // namespace

// The plain reference for the vector loops. Output x reads only count[x] weights, though its slots
// in the table are taps apart, so the unused tail of a slot has no effect.
void ResampleRow(const uint8_t* src, uint8_t* dst, int32_t outSize, const AxisView& axis) {
    // Locals: a store through uint8_t* could alias the tables otherwise.
    const int32_t* const first = axis.first;
    const int32_t* const count = axis.count;
    const int32_t* const weights = axis.weights;
    // Pointer width, so that x * taps is not computed in 32 bits.
    const std::ptrdiff_t taps = axis.taps;
    for (int32_t x = 0; x < outSize; ++x) {
        const uint8_t* s = src + first[x];
        const int32_t* w = weights + x * taps;
        // The sum must fit in 32 bits. Weights whose absolute values add up to 2.0 still do: 255 x
        // 2 x 2^22 + 2^21 is just below 2^31. As an example, pixels 10 and 11 at one half each
        // give 21 x 2^21 + 2^21 = 11 x 2^22, so 11.
        int32_t sum = kHalf;
        for (int32_t k = 0; k < count[x]; ++k) sum += s[k] * w[k];
        dst[x] = Clip8(sum);
    }
}

void ResampleEightRows(const uint8_t* const* src, uint8_t* const* dst, int32_t inSize,
                       int32_t outSize, const AxisView& axis, uint8_t* scratchIn,
                       uint8_t* scratchOut) {
#if defined(__SSE4_1__)
    int32_t x = 0;
    for (; x + 16 <= inSize; x += 16) RowsToColumns16(src, x, scratchIn + 8 * x);
    for (; x < inSize; ++x)
        for (int i = 0; i < 8; ++i) scratchIn[8 * x + i] = src[i][x];
    const int32_t* const first = axis.first;
    const int32_t* const count = axis.count;
    const int32_t* const weights = axis.weights;
    const std::ptrdiff_t taps = axis.taps;
    int32_t o = 0;
#if defined(__AVX512BW__)
    // Two outputs a step: output o's eight rows in the low half of the sums,
    // output o + 1's in the high half. A tap past one output's count adds
    // nothing to that half (its samples are not read, so no column past the
    // scratch is).
    for (; o + 2 <= outSize; o += 2) {
        const uint8_t* columnA = scratchIn + 8 * static_cast<std::ptrdiff_t>(first[o]);
        const uint8_t* columnB = scratchIn + 8 * static_cast<std::ptrdiff_t>(first[o + 1]);
        const int32_t* wA = weights + o * taps;
        const int32_t* wB = wA + taps;
        const int32_t countA = count[o];
        const int32_t countB = count[o + 1];
        const int32_t common = countA < countB ? countA : countB;
        __m512i sum = _mm512_set1_epi32(kHalf);
        int32_t k = 0;
        for (; k < common; ++k) {
            const __m128i two = _mm_unpacklo_epi64(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(columnA + 8 * k)),
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(columnB + 8 * k)));
            const __m512i weight = _mm512_mask_set1_epi32(_mm512_set1_epi32(wA[k]), 0xFF00, wB[k]);
            sum = _mm512_add_epi32(sum, _mm512_mullo_epi32(_mm512_cvtepu8_epi32(two), weight));
        }
        for (int32_t j = k; j < countA; ++j) {
            const __m128i one = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(columnA + 8 * j));
            const __m512i weight = _mm512_maskz_set1_epi32(0x00FF, wA[j]);
            sum = _mm512_add_epi32(sum, _mm512_mullo_epi32(_mm512_cvtepu8_epi32(one), weight));
        }
        for (int32_t j = k; j < countB; ++j) {
            const __m128i one = _mm_slli_si128(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(columnB + 8 * j)), 8);
            const __m512i weight = _mm512_maskz_set1_epi32(0xFF00, wB[j]);
            sum = _mm512_add_epi32(sum, _mm512_mullo_epi32(_mm512_cvtepu8_epi32(one), weight));
        }
        // Clip8 of the sixteen sums, in order: bytes 0-7 for o, 8-15 for o + 1.
        const __m512i shifted = _mm512_max_epi32(_mm512_srai_epi32(sum, kResamplePrecisionBits),
                                                 _mm512_setzero_si512());
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(scratchOut + 8 * static_cast<std::ptrdiff_t>(o)),
            _mm512_cvtusepi32_epi8(shifted));
    }
#endif
    for (; o < outSize; ++o) {
        const uint8_t* column = scratchIn + 8 * static_cast<std::ptrdiff_t>(first[o]);
        const int32_t* w = weights + o * taps;
#if defined(__AVX2__)
        // The eight rows' samples of a tap in one register.
        __m256i sum = _mm256_set1_epi32(kHalf);
        for (int32_t k = 0; k < count[o]; ++k) {
            const __m256i p = _mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + 8 * k)));
            sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(p, _mm256_set1_epi32(w[k])));
        }
        const __m128i lo = _mm256_castsi256_si128(sum);
        const __m128i hi = _mm256_extracti128_si256(sum, 1);
#else
        const __m128i bias = _mm_set1_epi32(kHalf);
        __m128i lo = bias;
        __m128i hi = bias;
        for (int32_t k = 0; k < count[o]; ++k) {
            const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + 8 * k));
            const __m128i weight = _mm_set1_epi32(w[k]);
            lo = _mm_add_epi32(lo, _mm_mullo_epi32(_mm_cvtepu8_epi32(p), weight));
            hi =
                _mm_add_epi32(hi, _mm_mullo_epi32(_mm_cvtepu8_epi32(_mm_srli_si128(p, 4)), weight));
        }
#endif
        const __m128i packed = _mm_packs_epi32(_mm_srai_epi32(lo, kResamplePrecisionBits),
                                               _mm_srai_epi32(hi, kResamplePrecisionBits));
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(scratchOut + 8 * static_cast<std::ptrdiff_t>(o)),
            _mm_packus_epi16(packed, packed));
    }
    x = 0;
    for (; x + 16 <= outSize; x += 16) ColumnsToRows16(scratchOut + 8 * x, dst, x);
    for (; x < outSize; ++x)
        for (int i = 0; i < 8; ++i) dst[i][x] = scratchOut[8 * x + i];
#else
    (void)inSize, (void)scratchIn, (void)scratchOut;
    for (int i = 0; i < 8; ++i) ResampleRow(src[i], dst[i], outSize, axis);
#endif
}

void AveragePairs(const uint8_t* src, uint8_t* dst, int32_t outSize) {
    int32_t x = 0;
#if defined(__AVX512BW__)
    for (; x + 64 <= outSize; x += 64)
        _mm512_storeu_si512(dst + x, Ordered(PairMeans64(src + 2 * x)));
#endif
#if defined(__SSE4_1__)
    const __m128i low = _mm_set1_epi16(0x00FF);
    for (; x + 16 <= outSize; x += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x + 16));
        const __m128i even = _mm_packus_epi16(_mm_and_si128(v0, low), _mm_and_si128(v1, low));
        const __m128i odd = _mm_packus_epi16(_mm_srli_epi16(v0, 8), _mm_srli_epi16(v1, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_avg_epu8(even, odd));
    }
#endif
    for (; x < outSize; ++x) dst[x] = static_cast<uint8_t>((src[2 * x] + src[2 * x + 1] + 1) >> 1);
}

void HalveRows(const uint8_t* upper, const uint8_t* lower, uint8_t* dst, int32_t outSize) {
    int32_t x = 0;
#if defined(__AVX512BW__)
    for (; x + 64 <= outSize; x += 64)
        _mm512_storeu_si512(dst + x, Ordered(_mm512_avg_epu8(PairMeans64(upper + 2 * x),
                                                             PairMeans64(lower + 2 * x))));
#endif
#if defined(__AVX2__)
    // 32 outputs a step; the packs work within 128-bit lanes, hence the
    // permutation of quad words at the end.
    const __m256i low = _mm256_set1_epi16(0x00FF);
    auto pairs = [&](const uint8_t* src) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 32));
        const __m256i even =
            _mm256_packus_epi16(_mm256_and_si256(v0, low), _mm256_and_si256(v1, low));
        const __m256i odd = _mm256_packus_epi16(_mm256_srli_epi16(v0, 8), _mm256_srli_epi16(v1, 8));
        return _mm256_avg_epu8(even, odd);
    };
    for (; x + 32 <= outSize; x += 32) {
        const __m256i mean = _mm256_avg_epu8(pairs(upper + 2 * x), pairs(lower + 2 * x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                            _mm256_permute4x64_epi64(mean, _MM_SHUFFLE(3, 1, 2, 0)));
    }
#endif
#if defined(__SSE4_1__)
    const __m128i low16 = _mm_set1_epi16(0x00FF);
    auto pairs16 = [&](const uint8_t* src) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        const __m128i even = _mm_packus_epi16(_mm_and_si128(v0, low16), _mm_and_si128(v1, low16));
        const __m128i odd = _mm_packus_epi16(_mm_srli_epi16(v0, 8), _mm_srli_epi16(v1, 8));
        return _mm_avg_epu8(even, odd);
    };
    for (; x + 16 <= outSize; x += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_avg_epu8(pairs16(upper + 2 * x), pairs16(lower + 2 * x)));
#endif
    for (; x < outSize; ++x) {
        const int a = (upper[2 * x] + upper[2 * x + 1] + 1) >> 1;
        const int b = (lower[2 * x] + lower[2 * x + 1] + 1) >> 1;
        dst[x] = static_cast<uint8_t>((a + b + 1) >> 1);
    }
}

void ResampleColumns(const uint8_t* const* rows, int32_t count, const int32_t* w, uint8_t* dst,
                     int32_t width) {
    int32_t x = 0;
    if (count == 2 && w[0] == kHalf && w[1] == kHalf) {
        // (a 2^21 + b 2^21 + 2^21) >> 22 is the rounded mean.
        const uint8_t* a = rows[0];
        const uint8_t* b = rows[1];
#if defined(__AVX512BW__)
        for (; x + 64 <= width; x += 64)
            _mm512_storeu_si512(
                dst + x, _mm512_avg_epu8(_mm512_loadu_si512(a + x), _mm512_loadu_si512(b + x)));
#endif
#if defined(__SSE4_1__)
        for (; x + 16 <= width; x += 16)
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(dst + x),
                _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x))));
#endif
        for (; x < width; ++x) dst[x] = static_cast<uint8_t>((a[x] + b[x] + 1) >> 1);
        return;
    }
#if defined(__AVX512BW__)
    // 64 columns a step: four registers of sixteen sums, column 16 q + j in
    // lane j of a[q]. After the packs, double word 4 i + q of the result holds
    // columns 16 q + 4 i .. 16 q + 4 i + 3; one permutation puts them in order.
    const __m512i order16 = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    for (; x + 64 <= width; x += 64) {
        __m512i a[4];
        for (int q = 0; q < 4; ++q) a[q] = _mm512_set1_epi32(kHalf);
        for (int32_t k = 0; k < count; ++k) {
            const uint8_t* row = rows[k] + x;
            const __m512i weight = _mm512_set1_epi32(w[k]);
            for (int q = 0; q < 4; ++q) {
                const __m512i v = _mm512_cvtepu8_epi32(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * q)));
                a[q] = _mm512_add_epi32(a[q], _mm512_mullo_epi32(v, weight));
            }
        }
        for (int q = 0; q < 4; ++q) a[q] = _mm512_srai_epi32(a[q], kResamplePrecisionBits);
        const __m512i packed =
            _mm512_packus_epi16(_mm512_packs_epi32(a[0], a[1]), _mm512_packs_epi32(a[2], a[3]));
        _mm512_storeu_si512(dst + x, _mm512_permutexvar_epi32(order16, packed));
    }
#endif
#if defined(__AVX2__)
    // 32 columns a step: four registers of eight sums; the packs work within
    // 128-bit lanes, so the bytes come out in the order 0-3, 8-11, 16-19,
    // 24-27, 4-7, ... and one permutation of double words puts them back.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (; x + 32 <= width; x += 32) {
        __m256i a[4];
        for (int q = 0; q < 4; ++q) a[q] = _mm256_set1_epi32(kHalf);
        for (int32_t k = 0; k < count; ++k) {
            const uint8_t* row = rows[k] + x;
            const __m256i weight = _mm256_set1_epi32(w[k]);
            for (int q = 0; q < 4; ++q) {
                const __m256i v = _mm256_cvtepu8_epi32(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 8 * q)));
                a[q] = _mm256_add_epi32(a[q], _mm256_mullo_epi32(v, weight));
            }
        }
        for (int q = 0; q < 4; ++q) a[q] = _mm256_srai_epi32(a[q], kResamplePrecisionBits);
        const __m256i packed =
            _mm256_packus_epi16(_mm256_packs_epi32(a[0], a[1]), _mm256_packs_epi32(a[2], a[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                            _mm256_permutevar8x32_epi32(packed, order));
    }
#endif
#if defined(__SSE4_1__)
    const __m128i bias = _mm_set1_epi32(kHalf);
    for (; x + 16 <= width; x += 16) {
        __m128i a0 = bias, a1 = bias, a2 = bias, a3 = bias;
        for (int32_t k = 0; k < count; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
            const __m128i weight = _mm_set1_epi32(w[k]);
            a0 = _mm_add_epi32(a0, _mm_mullo_epi32(_mm_cvtepu8_epi32(v), weight));
            a1 =
                _mm_add_epi32(a1, _mm_mullo_epi32(_mm_cvtepu8_epi32(_mm_srli_si128(v, 4)), weight));
            a2 =
                _mm_add_epi32(a2, _mm_mullo_epi32(_mm_cvtepu8_epi32(_mm_srli_si128(v, 8)), weight));
            a3 = _mm_add_epi32(a3,
                               _mm_mullo_epi32(_mm_cvtepu8_epi32(_mm_srli_si128(v, 12)), weight));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), Clip16(a0, a1, a2, a3));
    }
#endif
    for (; x < width; ++x) {
        int32_t sum = kHalf;
        for (int32_t k = 0; k < count; ++k) sum += rows[k][x] * w[k];
        dst[x] = Clip8(sum);
    }
}

}  // namespace LUMARIN_GEOMETRY_ISA_NAMESPACE
