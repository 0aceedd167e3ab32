// Minimum and maximum of a (2r + 1)^2 square, first down the columns and
// then along the rows. Down the columns: the van Herk / Gil-Werman method.
// The rows are cut into blocks of k = 2r + 1; within each block g runs the
// minimum forward from the block's start and h backward from its end. Every
// window of k rows starts in one block and ends in the same or the next, so
// its minimum is min(h[start], g[end]): three comparisons per value whatever
// the radius, each over whole rows at once. Along a row the runs of that
// method would be sequential, one byte after the other; doubling (runs of 1,
// 2, 4, ... values, each from two of the previous) compares whole rows
// instead, log2(k) + 1 times. Compiled once per instruction set (see
// CMakeLists.txt).
#include <cstring>

#include "filters/large_kernel_support.h"

namespace LUMARIN_FILTER_ISA_NAMESPACE {

namespace {

template <bool kMaximum>
inline uint8_t Pick(uint8_t a, uint8_t b) {
    return kMaximum ? HigherByte(a, b) : LowerByte(a, b);
}

// restrict parameters: bytes may alias anything, so without them the loop
// would be vectorised only behind a run-time overlap check.
template <bool kMaximum>
void PickRows(const uint8_t* __restrict a, const uint8_t* __restrict b, uint8_t* __restrict out,
              int32_t w) {
    for (int32_t x = 0; x < w; ++x) out[x] = Pick<kMaximum>(a[x], b[x]);
}

// The column runs of the block of source rows first ... first + k - 1: g
// forward (g[j] covers first ... first + j) and h backward (h[j] covers
// first + j ... first + k - 1), k rows of w bytes each.
template <bool kMaximum>
void ColumnRuns(const PlaneRows& plane, int64_t first, int32_t k, uint8_t* g, uint8_t* h) {
    const int32_t w = plane.width;
    if (g != nullptr) {
        const uint8_t* previous = SourceRow(plane, first);
        for (int32_t x = 0; x < w; ++x) g[x] = previous[x];
        for (int32_t j = 1; j < k; ++j)
            PickRows<kMaximum>(g + (j - 1) * w, SourceRow(plane, first + j), g + j * w, w);
    }
    if (h != nullptr) {
        const uint8_t* last = SourceRow(plane, first + k - 1);
        uint8_t* hLast = h + (k - 1) * w;
        for (int32_t x = 0; x < w; ++x) hLast[x] = last[x];
        for (int32_t j = k - 2; j >= 0; --j)
            PickRows<kMaximum>(h + (j + 1) * w, SourceRow(plane, first + j), h + j * w, w);
    }
}

// out[x] = the pick of padded[x ... x + 2r] (padded index 0 is column -r),
// by doubling: after step s, a[i] holds the pick of padded[i ... i + 2^s - 1];
// two of the widest runs that fit in the window cover it. Whole rows of
// vector compares, log2(2r + 1) + 1 of them, where the sequential runs of
// van Herk / Gil-Werman along a row would cost more than all of them.
template <bool kMaximum>
void RowPick(const uint8_t* padded, uint8_t* a, uint8_t* b, int32_t w, int32_t r, uint8_t* out) {
    const int32_t k = 2 * r + 1;
    int32_t length = w + 2 * r;
    int32_t span = 1;
    const uint8_t* from = padded;
    while (2 * span <= k) {
        PickRows<kMaximum>(from, from + span, a, length - span);
        length -= span;
        from = a;
        uint8_t* next = b;
        b = a;
        a = next;
        span *= 2;
    }
    PickRows<kMaximum>(from, from + (k - span), out, w);
}

template <bool kMaximum>
void Rows(const PlaneRows& plane, int32_t r, int64_t begin, int64_t end) {
    const int32_t w = plane.width;
    const int32_t k = 2 * r + 1;
    const std::size_t rowBytes = static_cast<std::size_t>(w);
    Scratch<uint8_t> nextG(k * rowBytes);
    Scratch<uint8_t> thisH(k * rowBytes);
    Scratch<uint8_t> nextH(k * rowBytes);
    // The column result padded by r on each side and up to whole blocks.
    const std::size_t paddedBytes = rowBytes + 2 * static_cast<std::size_t>(r) + k;
    Scratch<uint8_t> padded(paddedBytes);
    Scratch<uint8_t> runsA(paddedBytes);
    Scratch<uint8_t> runsB(paddedBytes);
    uint8_t* column = padded.data() + r;

    // Column windows start at source row y - r; blocks start at begin - r.
    const int64_t origin = begin - r;
    uint8_t* h = thisH.data();
    uint8_t* hNext = nextH.data();
    ColumnRuns<kMaximum>(plane, origin, k, nullptr, h);
    for (int64_t blockStart = origin; blockStart + r < end; blockStart += k) {
        ColumnRuns<kMaximum>(plane, blockStart + k, k, nextG.data(), hNext);
        for (int32_t s = 0; s < k; ++s) {
            const int64_t y = blockStart + s + r;
            if (y >= end) break;
            // Window: rows blockStart + s ... blockStart + s + k - 1.
            if (s == 0)
                std::memcpy(column, h, rowBytes);
            else
                PickRows<kMaximum>(h + s * w, nextG.data() + (s - 1) * w, column, w);
            for (int32_t i = 1; i < r + k; ++i) column[w - 1 + i] = column[w - 1];
            for (int32_t i = 1; i <= r; ++i) column[-i] = column[0];
            RowPick<kMaximum>(padded.data(), runsA.data(), runsB.data(), w, r, plane.dst + y * w);
        }
        uint8_t* done = h;
        h = hNext;
        hNext = done;
    }
}

}  // namespace

void RankRows(const PlaneRows& plane, int32_t radius, bool maximum, int64_t begin, int64_t end) {
    if (maximum)
        Rows<true>(plane, radius, begin, end);
    else
        Rows<false>(plane, radius, begin, end);
}

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE
