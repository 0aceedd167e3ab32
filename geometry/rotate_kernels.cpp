// The bilinear rotation's row loop (rotate_kernels.h). Compiled three times
// (see CMakeLists.txt), each build in its own namespace; nothing inline from
// outside the namespace is used. Weights are the position's fraction rounded
// to 11 bits: top = p00 (2048 - wx) + p01 wx, bottom likewise, and the pixel
// (top (2048 - wy) + bottom wy + 2^21) >> 22, exact in 32 bits.
//
// The AVX2 build takes four output pixels a step where all their taps lie
// inside the source: each tap's two neighbours are one 16-bit load, the four
// pixels' loads of a plane's row one vector of pairs of 16-bit samples that one
// multiply-add weighs. (Plain loads ran faster here than AVX2's gathers.)
// The AVX-512 build takes eight such pixels a step first, with the positions
// in one register and the arithmetic on eight lanes.
#include "geometry/rotate_kernels.h"

#include <cstring>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#if defined(LUMARIN_GEOMETRY_ISA_AVX2) && !defined(__AVX2__)
#error "the AVX2 build of the rotation loop needs -mavx2"
#endif
#if defined(LUMARIN_GEOMETRY_ISA_AVX512) && !(defined(__AVX512BW__) && defined(__AVX512VL__))
#error "the AVX-512 build of the rotation loop needs -mavx512f -mavx512bw -mavx512vl"
#endif

namespace LUMARIN_GEOMETRY_ISA_NAMESPACE {

namespace {

// Fills one output row of three byte planes by walking a fixed-point position through the source
// and blending the four samples around it. BilinearRotateRow runs up to three stages, widest
// first, and x, u and v carry the first unwritten pixel and its position from one stage to the
// next. A vector step does its own arithmetic only when each of its positions has its four taps
// inside the source; otherwise it hands its pixels to Pixel one at a time. Pixel is thus the
// reference for the arithmetic, and a change to Weight or Blend has to be repeated in the vector
// code to keep the builds' bytes equal.
constexpr int kWeightBits = 11;
constexpr uint32_t kOne = 1u << kWeightBits;
constexpr int kPositionBits = 32;
// 32 - 11 = 21: shifting a 32-bit fraction right by this leaves its top 11 bits.
constexpr int kDrop = kPositionBits - kWeightBits;

// The fraction of a position rounded to 11 bits: 0 to 2048.
uint32_t Weight(int64_t position) {
    // The low 32 bits are the distance above the floor for negative positions too: -0.25 has whole
    // part -1 and fraction 0.75, weight 1536.
    const uint32_t fraction = static_cast<uint32_t>(position);
    // Adding the highest dropped bit rounds to nearest. A fraction of 0xFFFFFFFF gives 2047 + 1 =
    // 2048, which is not carried into the whole part: the blend then takes the right or lower tap
    // alone.
    return (fraction >> kDrop) + ((fraction >> (kDrop - 1)) & 1u);
}

// Mixes across in both rows, then down, and rounds only once at the end. With samples 10, 20, 30,
// 40, wx = 1024 and wy = 512, top is 30720, bottom 71680 and the sum 83886080, which is 20 x 2^22,
// so the result is 20. Each weight pair adds up to 2048, so four equal samples come back
// unchanged.
uint8_t Blend(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t wx, uint32_t wy) {
    const uint32_t top = p00 * (kOne - wx) + p01 * wx;
    const uint32_t bottom = p10 * (kOne - wx) + p11 * wx;
    const uint32_t sum = top * (kOne - wy) + bottom * wy;
    return static_cast<uint8_t>((sum + (1u << (2 * kWeightBits - 1))) >> (2 * kWeightBits));
}

#if defined(__AVX2__)
// Loads two neighbouring samples from any alignment, through memcpy. Zero extension leaves the
// upper half of the 32-bit lane clear, and the first sample is the low byte, as the pairs shuffle
// expects.
int32_t TwoBytes(const uint8_t* p) {
    uint16_t two;
    std::memcpy(&two, p, 2);
    return static_cast<int32_t>(two);
}
#endif

// The test is made for each tap, so a pixel on the border mixes source samples with the background
// and the edge fades over one pixel.
uint8_t Tap(const BilinearRowArgs& row, int c, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= row.width || y >= row.height) return row.background[c];
    return row.top[c][static_cast<std::ptrdiff_t>(y) * row.down + x];
}

// One output pixel, as every build computes it.
void Pixel(const BilinearRowArgs& row, int32_t x, int64_t u, int64_t v) {
    // The right shift of a signed position rounds toward minus infinity, so x0 is the left
    // neighbour for negative positions as well.
    const int64_t sx = u >> kPositionBits;
    const int64_t sy = v >> kPositionBits;
    // Positions this far out have all four taps in the background, so the blend can be skipped.
    // The bound is loose: at sx = -2 or sx = width the taps are still all outside, and the slower
    // path below yields the same background value.
    if (sx < -2 || sy < -2 || sx > row.width || sy > row.height) {
        for (int c = 0; c < 3; ++c) row.out[c][x] = row.background[c];
        return;
    }
    const int32_t x0 = static_cast<int32_t>(sx);
    const int32_t y0 = static_cast<int32_t>(sy);
    const uint32_t wx = Weight(u);
    const uint32_t wy = Weight(v);
    // Both neighbours must exist in each direction. With a width of 10, x0 = 8 passes and x0 = 9
    // does not, since its right tap would be column 10.
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < row.width && y0 + 1 < row.height) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y0) * row.down + x0;
        const std::ptrdiff_t down = row.down;
        for (int c = 0; c < 3; ++c) {
            const uint8_t* p = row.top[c] + at;
            row.out[c][x] = Blend(p[0], p[1], p[down], p[down + 1], wx, wy);
        }
        return;
    }
    for (int c = 0; c < 3; ++c)
        row.out[c][x] = Blend(Tap(row, c, x0, y0), Tap(row, c, x0 + 1, y0), Tap(row, c, x0, y0 + 1),
                              Tap(row, c, x0 + 1, y0 + 1), wx, wy);
}

}  // namespace

// With an outWidth of 15 and a source large enough for the vector stages, the AVX-512 build writes
// 8 pixels, then 4, then 3 through Pixel. The baseline build has only the last loop.
void BilinearRotateRow(const BilinearRowArgs& row) {
    int32_t x = 0;
    int64_t u = row.u;
    int64_t v = row.v;
#if defined(__AVX512BW__)
    // A source with a single row has no row below to blend with, so no position could pass the
    // inside test; such small sources go to the scalar loop.
    if (row.width >= 4 && row.height >= 2) {
        const __m512i eightStepsU = _mm512_set1_epi64(8 * row.stepU);
        const __m512i eightStepsV = _mm512_set1_epi64(8 * row.stepV);
        alignas(64) int64_t firstU[8], firstV[8];
        // Lane i starts at the position of pixel x + i. Stepping is exact integer addition, so the
        // lanes hold the same positions that the scalar loop would reach.
        for (int i = 0; i < 8; ++i) firstU[i] = u + i * row.stepU, firstV[i] = v + i * row.stepV;
        __m512i us = _mm512_load_si512(firstU);
        __m512i vs = _mm512_load_si512(firstV);
        const __m256i minusOne = _mm256_set1_epi32(-1);
        const __m256i lastX = _mm256_set1_epi32(row.width - 1);  // x0 + 1 < width
        const __m256i lastY = _mm256_set1_epi32(row.height - 1);
        // The vector offsets y0 * down + x0 are computed in 32 bits, whereas Pixel uses ptrdiff_t,
        // so the offsets within a plane have to fit an int32_t here.
        const __m256i down = _mm256_set1_epi32(static_cast<int32_t>(row.down));
        const __m256i one = _mm256_set1_epi32(static_cast<int32_t>(kOne));
        const __m256i half = _mm256_set1_epi32(1 << (2 * kWeightBits - 1));
        const __m256i roundBit = _mm256_set1_epi32(1);
        // Bytes 0 and 1 of each double word as two 16-bit samples.
        const __m256i pairs =
            _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 0, -1, 1, -1,
                             4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
        // The whole parts (high double words) of eight positions in the low
        // half, their fractions (low double words) in the high half.
        const __m512i split =
            _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10, 12, 14);
        // Weight on eight lanes; the shifts are logical, so a fraction with its top bit set stays
        // positive.
        auto weight = [&](__m256i fraction) {
            return _mm256_add_epi32(
                _mm256_srli_epi32(fraction, kDrop),
                _mm256_and_si256(_mm256_srli_epi32(fraction, kDrop - 1), roundBit));
        };
        for (; x + 8 <= row.outWidth; x += 8) {
            const __m512i su = _mm512_permutexvar_epi32(split, us);
            const __m512i sv = _mm512_permutexvar_epi32(split, vs);
            const __m256i x0 = _mm512_castsi512_si256(su);
            const __m256i y0 = _mm512_castsi512_si256(sv);
            // One bit per lane. The comparisons are signed and strict, hence x0 > -1 for x0 >= 0,
            // and lastX > x0 to leave room for the right tap.
            const __mmask8 inside =
                _mm256_cmpgt_epi32_mask(x0, minusOne) & _mm256_cmpgt_epi32_mask(lastX, x0) &
                _mm256_cmpgt_epi32_mask(y0, minusOne) & _mm256_cmpgt_epi32_mask(lastY, y0);
            // A single lane outside sends all eight pixels to Pixel, which substitutes the
            // background tap by tap. It works from the scalar u and v, which is why they are
            // advanced beside the vectors.
            if (inside != 0xFF) {
                for (int i = 0; i < 8; ++i) Pixel(row, x + i, u + i * row.stepU, v + i * row.stepV);
            } else {
                const __m256i wx = weight(_mm512_extracti64x4_epi64(su, 1));
                const __m256i wy = weight(_mm512_extracti64x4_epi64(sv, 1));
                // Each lane holds 2048 - wx in its low 16 bits and wx in its high 16, matching the
                // sample pair's order. For wx = 512 and samples 10 and 20, the multiply-add gives
                // 10 x 1536 + 20 x 512 = 25600.
                const __m256i across =
                    _mm256_or_si256(_mm256_sub_epi32(one, wx), _mm256_slli_epi32(wx, 16));
                const __m256i wyTop = _mm256_sub_epi32(one, wy);
                const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(y0, down), x0);
                // The offsets go through memory because the loads are scalar; one set serves both
                // rows of all three planes.
                alignas(32) int32_t offsets[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), at);
                for (int c = 0; c < 3; ++c) {
                    const uint8_t* topRow = row.top[c];
                    const uint8_t* nextRow = row.top[c] + row.down;
                    __m256i t8, b8;
                    {
                        alignas(32) int32_t t[8], b[8];
                        for (int i = 0; i < 8; ++i) {
                            // Reads columns x0 and x0 + 1 at once; the inside test has ensured
                            // that the second one exists.
                            t[i] = TwoBytes(topRow + offsets[i]);
                            b[i] = TwoBytes(nextRow + offsets[i]);
                        }
                        t8 = _mm256_load_si256(reinterpret_cast<const __m256i*>(t));
                        b8 = _mm256_load_si256(reinterpret_cast<const __m256i*>(b));
                    }
                    const __m256i top = _mm256_madd_epi16(_mm256_shuffle_epi8(t8, pairs), across);
                    const __m256i bottom =
                        _mm256_madd_epi16(_mm256_shuffle_epi8(b8, pairs), across);
                    // A row's mix is at most 255 x 2048, and the two vertical weights add up to
                    // 2048, so the sum stays below 2^31 and the low halves kept by the
                    // multiplications are the full products.
                    const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(top, wyTop),
                                                         _mm256_mullo_epi32(bottom, wy));
                    const __m256i value =
                        _mm256_srli_epi32(_mm256_add_epi32(sum, half), 2 * kWeightBits);
                    // Narrowing keeps the low byte of each lane, which loses nothing as the values
                    // are at most 255. Exactly eight bytes are stored, within the row by the
                    // loop's condition.
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(row.out[c] + x),
                                     _mm256_cvtepi32_epi8(value));
                }
            }
            // Done after either branch, so that vectors and scalars always describe the same next
            // pixel.
            us = _mm512_add_epi64(us, eightStepsU);
            vs = _mm512_add_epi64(vs, eightStepsV);
            u += 8 * row.stepU;
            v += 8 * row.stepV;
        }
    }
#endif
#if defined(__AVX2__)
    // Goes on from the current x, u and v, so in the AVX-512 build it picks up what the
    // eight-pixel steps left over.
    if (row.width >= 4 && row.height >= 2) {
        const __m256i fourStepsU = _mm256_set1_epi64x(4 * row.stepU);
        const __m256i fourStepsV = _mm256_set1_epi64x(4 * row.stepV);
        __m256i us = _mm256_setr_epi64x(u, u + row.stepU, u + 2 * row.stepU, u + 3 * row.stepU);
        __m256i vs = _mm256_setr_epi64x(v, v + row.stepV, v + 2 * row.stepV, v + 3 * row.stepV);
        const __m128i minusOne = _mm_set1_epi32(-1);
        const __m128i lastX = _mm_set1_epi32(row.width - 1);  // x0 + 1 < width
        const __m128i lastY = _mm_set1_epi32(row.height - 1);
        const __m128i down = _mm_set1_epi32(static_cast<int32_t>(row.down));
        const __m128i one = _mm_set1_epi32(static_cast<int32_t>(kOne));
        const __m128i half = _mm_set1_epi32(1 << (2 * kWeightBits - 1));
        const __m128i roundBit = _mm_set1_epi32(1);
        // Bytes 0 and 1 of each double word as two 16-bit samples.
        const __m128i pairs =
            _mm_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
        // The fractions (low double words) and whole parts (high) of four positions.
        auto split = [](__m256i p, __m128i& whole, __m128i& fraction) {
            // The shuffle gathers low and high double words within each 128-bit half, and the
            // permute then brings the halves together: l0 l1 l2 l3 h0 h1 h2 h3.
            const __m256i s = _mm256_permute4x64_epi64(
                _mm256_shuffle_epi32(p, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
            fraction = _mm256_castsi256_si128(s);
            whole = _mm256_extracti128_si256(s, 1);
        };
        auto weight = [&](__m128i fraction) {
            return _mm_add_epi32(_mm_srli_epi32(fraction, kDrop),
                                 _mm_and_si128(_mm_srli_epi32(fraction, kDrop - 1), roundBit));
        };
        for (; x + 4 <= row.outWidth; x += 4) {
            __m128i x0, fx, y0, fy;
            split(us, x0, fx);
            split(vs, y0, fy);
            const __m128i inside = _mm_and_si128(
                _mm_and_si128(_mm_cmpgt_epi32(x0, minusOne), _mm_cmpgt_epi32(lastX, x0)),
                _mm_and_si128(_mm_cmpgt_epi32(y0, minusOne), _mm_cmpgt_epi32(lastY, y0)));
            // The mask takes the sign bit of each lane, which a true comparison sets; 0xF means
            // that all four pixels have their taps inside.
            if (_mm_movemask_ps(_mm_castsi128_ps(inside)) != 0xF) {
                for (int i = 0; i < 4; ++i) Pixel(row, x + i, u + i * row.stepU, v + i * row.stepV);
            } else {
                const __m128i wx = weight(fx);
                const __m128i wy = weight(fy);
                const __m128i across = _mm_or_si128(_mm_sub_epi32(one, wx), _mm_slli_epi32(wx, 16));
                const __m128i wyTop = _mm_sub_epi32(one, wy);
                const __m128i at = _mm_add_epi32(_mm_mullo_epi32(y0, down), x0);
                alignas(16) int32_t offsets[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(offsets), at);
                for (int c = 0; c < 3; ++c) {
                    const uint8_t* topRow = row.top[c];
                    const uint8_t* nextRow = row.top[c] + row.down;
                    const auto pair = TwoBytes;
                    const __m128i t4 =
                        _mm_setr_epi32(pair(topRow + offsets[0]), pair(topRow + offsets[1]),
                                       pair(topRow + offsets[2]), pair(topRow + offsets[3]));
                    const __m128i b4 =
                        _mm_setr_epi32(pair(nextRow + offsets[0]), pair(nextRow + offsets[1]),
                                       pair(nextRow + offsets[2]), pair(nextRow + offsets[3]));
                    const __m128i t = _mm_madd_epi16(_mm_shuffle_epi8(t4, pairs), across);
                    const __m128i b = _mm_madd_epi16(_mm_shuffle_epi8(b4, pairs), across);
                    const __m128i sum =
                        _mm_add_epi32(_mm_mullo_epi32(t, wyTop), _mm_mullo_epi32(b, wy));
                    const __m128i value = _mm_srli_epi32(_mm_add_epi32(sum, half), 2 * kWeightBits);
                    // Two saturating packs take 32 bits to 16 and then to 8, leaving values up to
                    // 255 unchanged. The four pixels end up in order in the low four bytes; the
                    // rest is filler.
                    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(value, value), value);
                    const int32_t four = _mm_cvtsi128_si32(bytes);
                    // Writes just four bytes, with no demand on the alignment of the output row.
                    std::memcpy(row.out[c] + x, &four, 4);
                }
            }
            us = _mm256_add_epi64(us, fourStepsU);
            vs = _mm256_add_epi64(vs, fourStepsV);
            u += 4 * row.stepU;
            v += 4 * row.stepV;
        }
    }
#endif
    // Finishes the pixels that do not fill a vector step, or the whole row where no vector stage
    // ran.
    for (; x < row.outWidth; ++x, u += row.stepU, v += row.stepV) Pixel(row, x, u, v);
}

}  // namespace LUMARIN_GEOMETRY_ISA_NAMESPACE
