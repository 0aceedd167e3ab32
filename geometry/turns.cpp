// The turns by 90, 180 and 270 degrees. A quarter turn is a transpose with
// the order of the rows or the columns reversed; it moves 16 x 16 tiles of
// bytes through SSE2 registers (unpacks of bytes, words, double words and
// quad words), so that each cache line of the source and of the result is
// touched once per tile instead of once per pixel. What does not fill a tile
// at the right and bottom edges is moved pixel by pixel.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "geometry/geometry.h"
#include "image/memory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kTile = 16;

// dst[j][i] = src[i][j] for a 16 x 16 tile; src and dst are row pointers
// already offset to the tile's first column.
void TransposeTile(const uint8_t* const* src, uint8_t* const* dst) {
#if defined(__SSE2__)
    __m128i a[16];
    __m128i b[16];
    for (int i = 0; i < 16; ++i) a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[i]));
    for (int k = 0; k < 8; ++k) {
        b[2 * k] = _mm_unpacklo_epi8(a[2 * k], a[2 * k + 1]);
        b[2 * k + 1] = _mm_unpackhi_epi8(a[2 * k], a[2 * k + 1]);
    }
    // Rows 4g .. 4g + 3: a[4g + c] holds columns 4c .. 4c + 3 of the four rows.
    for (int g = 0; g < 4; ++g) {
        a[4 * g + 0] = _mm_unpacklo_epi16(b[4 * g], b[4 * g + 2]);
        a[4 * g + 1] = _mm_unpackhi_epi16(b[4 * g], b[4 * g + 2]);
        a[4 * g + 2] = _mm_unpacklo_epi16(b[4 * g + 1], b[4 * g + 3]);
        a[4 * g + 3] = _mm_unpackhi_epi16(b[4 * g + 1], b[4 * g + 3]);
    }
    // Rows 8h .. 8h + 7: b[8h + k] holds columns 2k and 2k + 1 of the eight rows.
    for (int h = 0; h < 2; ++h) {
        for (int c = 0; c < 4; ++c) {
            b[8 * h + 2 * c] = _mm_unpacklo_epi32(a[8 * h + c], a[8 * h + 4 + c]);
            b[8 * h + 2 * c + 1] = _mm_unpackhi_epi32(a[8 * h + c], a[8 * h + 4 + c]);
        }
    }
    for (int k = 0; k < 8; ++k) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst[2 * k]),
                         _mm_unpacklo_epi64(b[k], b[8 + k]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst[2 * k + 1]),
                         _mm_unpackhi_epi64(b[k], b[8 + k]));
    }
#else
    for (int j = 0; j < kTile; ++j)
        for (int i = 0; i < kTile; ++i) dst[j][i] = src[i][j];
#endif
}

enum class Quarter { kClockwise, kCounterClockwise };

// Output plane rows [rowBegin, rowEnd) of a quarter turn of the w x h plane
// src into dst (h wide, w high). In plane rows (row 0 at the bottom):
//   clockwise:          dst[y][x] = src[x][w - 1 - y]
//   counter-clockwise:  dst[y][x] = src[h - 1 - x][y]
void QuarterTurnRows(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, Quarter quarter,
                     int32_t rowBegin, int32_t rowEnd) {
    const std::ptrdiff_t sw = w;
    const std::ptrdiff_t dw = h;
    auto source = [&](int32_t y, int32_t x) -> uint8_t {
        return quarter == Quarter::kClockwise ? src[x * sw + (w - 1 - y)]
                                              : src[(h - 1 - x) * sw + y];
    };
    int32_t y = rowBegin;
    for (; y + kTile <= rowEnd; y += kTile) {
        int32_t x = 0;
        for (; x + kTile <= h; x += kTile) {
            const uint8_t* srcRows[kTile];
            uint8_t* dstRows[kTile];
            for (int i = 0; i < kTile; ++i) {
                if (quarter == Quarter::kClockwise) {
                    // Tile row i is source row x + i from column w - 16 - y; tile
                    // column j lands in output row y + 15 - j.
                    srcRows[i] = src + (x + i) * sw + (w - kTile - y);
                    dstRows[i] = dst + (y + kTile - 1 - i) * dw + x;
                } else {
                    srcRows[i] = src + (h - 1 - x - i) * sw + y;
                    dstRows[i] = dst + (y + i) * dw + x;
                }
            }
            TransposeTile(srcRows, dstRows);
        }
        for (int32_t ty = y; ty < y + kTile; ++ty)
            for (int32_t tx = x; tx < h; ++tx) dst[ty * dw + tx] = source(ty, tx);
    }
    for (; y < rowEnd; ++y)
        for (int32_t x = 0; x < h; ++x) dst[y * dw + x] = source(y, x);
}

void HalfTurnRows(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t rowBegin,
                  int32_t rowEnd) {
    for (int32_t y = rowBegin; y < rowEnd; ++y) {
        const uint8_t* from = src + static_cast<std::ptrdiff_t>(h - 1 - y) * w;
        uint8_t* to = dst + static_cast<std::ptrdiff_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) to[x] = from[w - 1 - x];
    }
}

void Turn(ImageRecord& image, int quarters, const WorkContext& work) {
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    if (PixelCount(image) == 0) return;
    const bool swaps = quarters != 2;
    const int32_t outW = swaps ? h : w;
    const int32_t outH = swaps ? w : h;
    const std::size_t n = PixelCount(image);
    PlaneBuffers buffers(n);
    uint8_t* const planes[3] = {buffers[0], buffers[1], buffers[2]};
    const uint8_t* sources[3] = {image.red, image.green, image.blue};
    // Bands of whole tile rows, so that the tiles do not depend on the bands.
    const int64_t tileRows = (outH + kTile - 1) / kTile;
    ForEachBand(work, tileRows, 8, [&](int64_t begin, int64_t end) {
        const int32_t rowBegin = static_cast<int32_t>(begin * kTile);
        const int32_t rowEnd = static_cast<int32_t>(std::min<int64_t>(end * kTile, outH));
        for (int c = 0; c < 3; ++c) {
            if (IsCancelled(work)) return;
            if (quarters == 2)
                HalfTurnRows(sources[c], w, h, planes[c], rowBegin, rowEnd);
            else
                QuarterTurnRows(sources[c], w, h, planes[c],
                                quarters == 1 ? Quarter::kClockwise : Quarter::kCounterClockwise,
                                rowBegin, rowEnd);
        }
        AddProgressShare(work, rowBegin, rowEnd, outH, 3 * static_cast<uint64_t>(h));
    });
    ReplacePlanes(image, outW, outH, planes[0], planes[1], planes[2]);
    buffers.Release();
}

}  // namespace

void Rotate90(ImageRecord& image, const WorkContext& work) {
    Turn(image, 1, work);
}

void Rotate180(ImageRecord& image, const WorkContext& work) {
    Turn(image, 2, work);
}

void Rotate270(ImageRecord& image, const WorkContext& work) {
    Turn(image, 3, work);
}
