// Table lookup over a plane. The baseline form looks up four bytes per step
// (there is no byte gather below AVX-512). The AVX2 form treats the table as
// sixteen rows of sixteen entries, each held in a register, and looks up 32
// bytes at once: every row is looked up by the low four bits of each byte
// with a byte shuffle and kept only where the high four bits name that row.
// The AVX-512 form does the same on 64 bytes with masks; where the processor
// has the byte permutations (VBMI), two of them look up 64 bytes in the two
// halves of the table, and the top bit of each byte picks the half.
#include "ops/byte_table.h"

#include <immintrin.h>

#include <cstring>

#include "ops/simd.h"

namespace {

void MapPlaneScalar(const ByteTable& table, const uint8_t* source, uint8_t* destination,
                    std::size_t n) {
    const uint8_t* entry = table.entry;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint8_t a = entry[source[i]];
        const uint8_t b = entry[source[i + 1]];
        const uint8_t c = entry[source[i + 2]];
        const uint8_t d = entry[source[i + 3]];
        destination[i] = a;
        destination[i + 1] = b;
        destination[i + 2] = c;
        destination[i + 3] = d;
    }
    for (; i < n; ++i) destination[i] = entry[source[i]];
}

__attribute__((target("avx2"))) void MapPlaneAvx2(const ByteTable& table, const uint8_t* source,
                                                  uint8_t* destination, std::size_t n) {
    __m256i rows[16];
    for (int row = 0; row < 16; ++row)
        rows[row] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.entry + 16 * row)));
    const __m256i lowBits = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i column = _mm256_and_si256(values, lowBits);
        const __m256i rowOf = _mm256_and_si256(_mm256_srli_epi16(values, 4), lowBits);
        __m256i result = _mm256_setzero_si256();
        for (int row = 0; row < 16; ++row) {
            const __m256i inRow =
                _mm256_cmpeq_epi8(rowOf, _mm256_set1_epi8(static_cast<char>(row)));
            result = _mm256_blendv_epi8(result, _mm256_shuffle_epi8(rows[row], column), inRow);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), result);
    }
    MapPlaneScalar(table, source + i, destination + i, n - i);
}

LUMARIN_AVX512_FORM void MapPlaneAvx512(const ByteTable& table, const uint8_t* source,
                                        uint8_t* destination, std::size_t n) {
    // Each row of the table in every 128-bit lane, as the shuffles read it.
    __m512i rows[16];
    for (int row = 0; row < 16; ++row) {
        uint8_t lanes[64];
        for (int lane = 0; lane < 4; ++lane)
            std::memcpy(lanes + 16 * lane, table.entry + 16 * row, 16);
        rows[row] = _mm512_loadu_si512(lanes);
    }
    const __m512i lowBits = _mm512_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i values = _mm512_loadu_si512(source + i);
        const __m512i column = _mm512_and_si512(values, lowBits);
        const __m512i rowOf = _mm512_and_si512(_mm512_srli_epi16(values, 4), lowBits);
        __m512i result = _mm512_setzero_si512();
        for (int row = 0; row < 16; ++row) {
            const __mmask64 inRow =
                _mm512_cmpeq_epi8_mask(rowOf, _mm512_set1_epi8(static_cast<char>(row)));
            result = _mm512_mask_shuffle_epi8(result, inRow, rows[row], column);
        }
        _mm512_storeu_si512(destination + i, result);
    }
    MapPlaneAvx2(table, source + i, destination + i, n - i);
}

__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi"))) void MapPlaneVbmi(
    const ByteTable& table, const uint8_t* source, uint8_t* destination, std::size_t n) {
    const __m512i quarter0 = _mm512_loadu_si512(table.entry);
    const __m512i quarter1 = _mm512_loadu_si512(table.entry + 64);
    const __m512i quarter2 = _mm512_loadu_si512(table.entry + 128);
    const __m512i quarter3 = _mm512_loadu_si512(table.entry + 192);
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i values = _mm512_loadu_si512(source + i);
        // Each permutation reads the low seven bits of the index.
        const __m512i lower = _mm512_permutex2var_epi8(quarter0, values, quarter1);
        const __m512i upper = _mm512_permutex2var_epi8(quarter2, values, quarter3);
        _mm512_storeu_si512(destination + i,
                            _mm512_mask_blend_epi8(_mm512_movepi8_mask(values), lower, upper));
    }
    MapPlaneAvx2(table, source + i, destination + i, n - i);
}

}  // namespace

void MapPlane(const ByteTable& table, const uint8_t* source, uint8_t* destination, std::size_t n) {
    if (UseAvx512Vbmi())
        MapPlaneVbmi(table, source, destination, n);
    else if (UseAvx512())
        MapPlaneAvx512(table, source, destination, n);
    else if (UseAvx2())
        MapPlaneAvx2(table, source, destination, n);
    else
        MapPlaneScalar(table, source, destination, n);
}
