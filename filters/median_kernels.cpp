// Median of a (2r + 1)^2 square. Radius 1: the nine values as three sorted
// columns, whose lows' maximum, middles' median and highs' minimum hold the
// median (a branch-free network over whole rows). Radius 2: a pruned
// selection network of the 25 values (median25_network.inc, generated), run
// on vectors of 64 (AVX-512), 32 (AVX2) or 16 pixels at once. Radii 5 to 127:
// Perreault and Hebert's histograms kept per column (ConstantTimeRows below).
// Radii 3, 4 and beyond 127: Huang's
// sliding histogram along each row: moving one pixel right takes the 2r + 1
// values of the column that leaves out of a 256-bin histogram and puts those
// of the column that enters in, and the median moves from the previous one
// by counting the values below it; linear in the radius. The rows around the
// output row are kept padded by their edge values, so no index is clamped in
// the inner loops. Compiled once per instruction set (see CMakeLists.txt).
#include <cstring>

#include "filters/large_kernel_support.h"

namespace LUMARIN_FILTER_ISA_NAMESPACE {

namespace {

// Row y of the source, padded by r edge values on each side, into out.
void PadRow(const PlaneRows& plane, int64_t y, int32_t r, uint8_t* out) {
    const uint8_t* row = SourceRow(plane, y);
    const int32_t w = plane.width;
    for (int32_t i = 0; i < r; ++i) {
        out[i] = row[0];
        out[r + w + i] = row[w - 1];
    }
    for (int32_t x = 0; x < w; ++x) out[r + x] = row[x];
}

inline uint8_t MedianOf3(uint8_t a, uint8_t b, uint8_t c) {
    return HigherByte(LowerByte(a, b), LowerByte(HigherByte(a, b), c));
}

void Median3x3Row(const uint8_t* below, const uint8_t* row, const uint8_t* above, uint8_t* out,
                  int32_t w) {
    // Padded by one: index 1 is column 0.
    for (int32_t x = 0; x < w; ++x) {
        uint8_t lo[3], mid[3], hi[3];
        for (int32_t c = 0; c < 3; ++c) {
            const uint8_t a = below[x + c], b = row[x + c], d = above[x + c];
            const uint8_t minAB = LowerByte(a, b), maxAB = HigherByte(a, b);
            lo[c] = LowerByte(minAB, d);
            hi[c] = HigherByte(maxAB, d);
            mid[c] = HigherByte(minAB, LowerByte(maxAB, d));
        }
        const uint8_t maxLo = HigherByte(HigherByte(lo[0], lo[1]), lo[2]);
        const uint8_t minHi = LowerByte(LowerByte(hi[0], hi[1]), hi[2]);
        out[x] = MedianOf3(maxLo, MedianOf3(mid[0], mid[1], mid[2]), minHi);
    }
}

// Whole vectors of pixels: 64 bytes where AVX-512 is on, 32 with AVX2, else
// 16 (a wider type would be split, and passing it would change the baseline
// build's ABI).
#if defined(__AVX512BW__)
typedef uint8_t Pixels __attribute__((vector_size(64)));
#elif defined(__AVX2__)
typedef uint8_t Pixels __attribute__((vector_size(32)));
#else
typedef uint8_t Pixels __attribute__((vector_size(16)));
#endif
constexpr int32_t kPixels = static_cast<int32_t>(sizeof(Pixels));

template <class V>
inline V Lo(V a, V b) {
    return a < b ? a : b;
}
template <class V>
inline V Hi(V a, V b) {
    return a > b ? a : b;
}

#include "filters/median25_network.inc"

// rows[i] padded by two: index x + j is column x + j - 2.
void Median5x5Row(uint8_t* const* rows, int32_t w, uint8_t* out) {
    if (w < kPixels) {
        for (int32_t x = 0; x < w; ++x) {
            uint8_t in[25];
            for (int32_t i = 0; i < 5; ++i)
                for (int32_t j = 0; j < 5; ++j) in[5 * i + j] = rows[i][x + j];
            out[x] = Median25Network(in);
        }
        return;
    }
    for (int32_t x = 0;; x += kPixels) {
        if (x + kPixels > w) x = w - kPixels;  // the last vector overlaps the one before
        Pixels in[25];
        for (int32_t i = 0; i < 5; ++i)
            for (int32_t j = 0; j < 5; ++j) std::memcpy(&in[5 * i + j], rows[i] + x + j, kPixels);
        const Pixels median = Median25Network(in);
        std::memcpy(out + x, &median, kPixels);
        if (x + kPixels >= w) return;
    }
}

void HistogramRow(uint8_t* const* rows, int32_t r, int32_t w, uint8_t* out) {
    const int32_t k = 2 * r + 1;
    const int32_t rank = (k * k) / 2;  // 0-based rank of the median
    int32_t count[256] = {};
    for (int32_t i = 0; i < k; ++i)
        for (int32_t j = 0; j < k; ++j) ++count[rows[i][j]];
    int32_t median = 0;
    int32_t below = 0;  // values < median
    while (below + count[median] <= rank) below += count[median++];
    out[0] = static_cast<uint8_t>(median);
    for (int32_t x = 1; x < w; ++x) {
        // Column x - 1 - r leaves (padded index x - 1), x + r enters (x + 2r).
        for (int32_t i = 0; i < k; ++i) {
            const uint8_t leaving = rows[i][x - 1];
            const uint8_t entering = rows[i][x + 2 * r];
            --count[leaving];
            ++count[entering];
            below += (entering < median) - (leaving < median);
        }
        while (below > rank) below -= count[--median];
        while (below + count[median] <= rank) below += count[median++];
        out[x] = static_cast<uint8_t>(median);
    }
}

// Perreault and Hebert's median, constant in the radius: a 256-bin histogram
// per column of the window's height (fine bins, and 16 coarse bins of 16
// values each), moved down one row by taking one value out and putting one
// in; along the row the window's coarse histogram adds the column that enters
// and drops the one that leaves, the coarse bin of the median is found in it,
// and only that bin's 16 fine counts are brought up to date, from the columns
// that entered and left since they were last used, or summed anew over the
// window when that is cheaper. Counts are 16-bit: up to (2r + 1)^2, so for
// r <= kMedianHistogramMaxRadius. The image goes in stripes of columns whose
// histograms stay in the second level of cache.
// Below kMedianHistogramMinRadius the sliding histogram, linear in the
// radius, is as fast or faster (measured on 4096 x 4096 random bytes, AVX2
// and AVX-512).
constexpr int32_t kStripeColumns = 512;

typedef uint16_t Segment __attribute__((vector_size(32)));

struct ColumnHistogram {
    uint16_t fine[256];
    uint16_t coarse[16];
};

// counts += the 16 counts at `at` (by reference: a 32-byte vector passed by
// value would change the baseline build's ABI).
inline void AddSegment(Segment& counts, const uint16_t* at) {
    Segment s;
    std::memcpy(&s, at, sizeof s);
    counts += s;
}
// counts += the counts at entering - those at leaving.
inline void MoveSegment(Segment& counts, const uint16_t* entering, const uint16_t* leaving) {
    Segment in, out;
    std::memcpy(&in, entering, sizeof in);
    std::memcpy(&out, leaving, sizeof out);
    counts += in - out;
}

// Row medians of columns[r ... count - 1 + r]: columns[p] holds padded
// column p, the window of output x spans columns x ... x + 2r.
void SweepRow(const ColumnHistogram* columns, int32_t r, int32_t rank, int32_t count,
              uint8_t* out) {
    const int32_t k = 2 * r + 1;
    Segment coarse = {};
    for (int32_t p = 0; p < k; ++p) AddSegment(coarse, columns[p].coarse);
    Segment fine[16];
    int32_t validAt[16];  // the x that fine[b] counts for; far back: never
    for (int32_t b = 0; b < 16; ++b) validAt[b] = -2 * k - 2;
    for (int32_t x = 0; x < count; ++x) {
        if (x > 0) MoveSegment(coarse, columns[x + 2 * r].coarse, columns[x - 1].coarse);
        uint16_t bins[16];
        std::memcpy(bins, &coarse, sizeof bins);
        int32_t below = 0;  // values in the coarse bins before b
        int32_t b = 0;
        while (below + bins[b] <= rank) below += bins[b++];
        Segment& counts = fine[b];
        const int32_t last = validAt[b];
        const int32_t at = 16 * b;
        if (2 * (x - last) > k) {
            counts = Segment{};
            for (int32_t p = x; p < x + k; ++p) AddSegment(counts, columns[p].fine + at);
        } else {
            for (int32_t t = last + 1; t <= x; ++t)
                MoveSegment(counts, columns[t + 2 * r].fine + at, columns[t - 1].fine + at);
        }
        validAt[b] = x;
        std::memcpy(bins, &counts, sizeof bins);
        int32_t i = 0;
        while (below + bins[i] <= rank) below += bins[i++];
        out[x] = static_cast<uint8_t>(at + i);
    }
}

void ConstantTimeRows(const PlaneRows& plane, int32_t r, int64_t begin, int64_t end) {
    const int32_t w = plane.width;
    const int32_t k = 2 * r + 1;
    const int32_t rank = (k * k) / 2;
    const int32_t stripe = kStripeColumns - 2 * r > 64 ? kStripeColumns - 2 * r : 64;
    const int32_t most = (w < stripe ? w : stripe) + 2 * r;
    Scratch<ColumnHistogram> histograms(static_cast<std::size_t>(most));
    Scratch<int32_t> sourceColumns(static_cast<std::size_t>(most));
    ColumnHistogram* columns = histograms.data();
    int32_t* source = sourceColumns.data();
    for (int32_t x0 = 0; x0 < w; x0 += stripe) {
        const int32_t count = w - x0 < stripe ? w - x0 : stripe;
        const int32_t n = count + 2 * r;
        // Padded column p is image column x0 + p - r, or the nearest edge.
        for (int32_t p = 0; p < n; ++p) source[p] = static_cast<int32_t>(ClampIndex(x0 + p - r, w));
        std::memset(columns, 0, static_cast<std::size_t>(n) * sizeof(ColumnHistogram));
        for (int64_t y = begin - r; y <= begin + r; ++y) {
            const uint8_t* row = SourceRow(plane, y);
            for (int32_t p = 0; p < n; ++p) {
                const uint8_t v = row[source[p]];
                ++columns[p].fine[v];
                ++columns[p].coarse[v >> 4];
            }
        }
        for (int64_t y = begin; y < end; ++y) {
            if (y > begin) {
                const uint8_t* leaving = SourceRow(plane, y - r - 1);
                const uint8_t* entering = SourceRow(plane, y + r);
                for (int32_t p = 0; p < n; ++p) {
                    const uint8_t a = leaving[source[p]];
                    const uint8_t b = entering[source[p]];
                    --columns[p].fine[a];
                    --columns[p].coarse[a >> 4];
                    ++columns[p].fine[b];
                    ++columns[p].coarse[b >> 4];
                }
            }
            SweepRow(columns, r, rank, count, plane.dst + y * w + x0);
        }
    }
}

}  // namespace

void MedianRows(const PlaneRows& plane, int32_t radius, int64_t begin, int64_t end) {
    if (radius >= kMedianHistogramMinRadius && radius <= kMedianHistogramMaxRadius)
        return ConstantTimeRows(plane, radius, begin, end);
    const int32_t w = plane.width;
    const int32_t r = radius;
    const int32_t k = 2 * r + 1;
    const std::size_t paddedWidth = static_cast<std::size_t>(w) + 2 * static_cast<std::size_t>(r);
    // A ring of the k padded rows around the output row.
    Scratch<uint8_t> ring(paddedWidth * static_cast<std::size_t>(k));
    Scratch<uint8_t*> rows(static_cast<std::size_t>(k));
    for (int32_t i = 0; i < k; ++i) {
        rows.data()[i] = ring.data() + i * paddedWidth;
        PadRow(plane, begin - r + i, r, rows.data()[i]);
    }
    for (int64_t y = begin; y < end; ++y) {
        if (y > begin) {
            // The oldest row leaves the top of the window and becomes the newest.
            uint8_t* oldest = rows.data()[0];
            for (int32_t i = 0; i + 1 < k; ++i) rows.data()[i] = rows.data()[i + 1];
            rows.data()[k - 1] = oldest;
            PadRow(plane, y + r, r, oldest);
        }
        uint8_t* out = plane.dst + y * w;
        if (r == 1)
            Median3x3Row(rows.data()[0], rows.data()[1], rows.data()[2], out, w);
        else if (r == 2)
            Median5x5Row(rows.data(), w, out);
        else
            HistogramRow(rows.data(), r, w, out);
    }
}

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE
