// Table lookup over a plane. The baseline form looks up four bytes per step
// (there is no byte gather below AVX-512). The AVX2 form treats the table as
// sixteen rows of sixteen entries, each held in a register, and looks up 32
// bytes at once: every row is looked up by the low four bits of each byte
// with a byte shuffle and kept only where the high four bits name that row.
#include "ops/byte_table.h"

#include <immintrin.h>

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

}  // namespace

void MapPlane(const ByteTable& table, const uint8_t* source, uint8_t* destination, std::size_t n) {
    if (UseAvx2())
        MapPlaneAvx2(table, source, destination, n);
    else
        MapPlaneScalar(table, source, destination, n);
}
