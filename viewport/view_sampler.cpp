// The three sampling paths (copy, blocks, box averages) and the background
// around the zoomed image.
#include "viewport/view_sampler.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "viewport/view_geometry.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

PlaneSource PlanesOf(const ImageRecord& image) {
    return {image.red, image.green, image.blue, image.Width(), image.Height()};
}

namespace {

// Image row y counted from the top of the picture, from column x on.
const uint8_t* RowOf(const uint8_t* plane, const PlaneSource& image, int64_t y, int64_t x) {
    return plane + PictureRowStart(image.width, image.height, static_cast<int32_t>(y)) +
           static_cast<std::size_t>(x);
}

void FillRect(uint32_t* out, std::ptrdiff_t stride, int width, int height, uint32_t value) {
    for (int r = 0; r < height; ++r) std::fill_n(out + r * stride, width, value);
}

// 100 %: image pixel (x0 + i, y0 + r) to out pixel (i, r).
void SampleActualSize(const PlaneSource& image, int64_t x0, int64_t y0, int width, int height,
                      uint32_t* out, std::ptrdiff_t stride) {
    for (int r = 0; r < height; ++r) {
        const uint8_t* red = RowOf(image.red, image, y0 + r, x0);
        const uint8_t* green = RowOf(image.green, image, y0 + r, x0);
        const uint8_t* blue = RowOf(image.blue, image, y0 + r, x0);
        uint32_t* row = out + r * stride;
        for (int i = 0; i < width; ++i) row[i] = PackViewPixel(red[i], green[i], blue[i]);
    }
}

// Above 100 %: each content pixel shows the image pixel it falls in; rows
// that fall in the same image row as the one above are copies of it.
void SampleEnlarged(const PlaneSource& image, Zoom zoom, int64_t c0, int64_t r0, int width,
                    int height, uint32_t* out, std::ptrdiff_t stride) {
    const int64_t x0 = ContentToImageCentre(c0, zoom, image.width);
    std::vector<uint32_t> columns(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i)
        columns[i] = static_cast<uint32_t>(ContentToImageCentre(c0 + i, zoom, image.width) - x0);
    int64_t previous = -1;
    for (int r = 0; r < height; ++r) {
        uint32_t* row = out + r * stride;
        const int64_t y = ContentToImageCentre(r0 + r, zoom, image.height);
        if (y == previous) {
            std::memcpy(row, row - stride, static_cast<std::size_t>(width) * sizeof *row);
            continue;
        }
        previous = y;
        const uint8_t* red = RowOf(image.red, image, y, x0);
        const uint8_t* green = RowOf(image.green, image, y, x0);
        const uint8_t* blue = RowOf(image.blue, image, y, x0);
        for (int i = 0; i < width; ++i) {
            const uint32_t x = columns[i];
            row[i] = PackViewPixel(red[x], green[x], blue[x]);
        }
    }
}

// The image pixels that content pixel c covers along one axis, in units of
// 1/num of an image pixel: pixel first gets weight wFirst, the last one
// wLast, the ones between num each; total is the sum (den, less at the
// image's edge).
struct Span {
    int64_t first;
    int64_t count;
    uint64_t wFirst;
    uint64_t wLast;
    uint64_t total;
};

Span SpanOf(int64_t c, Zoom zoom, int64_t length) {
    const int64_t start = c * zoom.den;
    const int64_t end = std::min((c + 1) * zoom.den, length * zoom.num);
    Span span;
    span.first = start / zoom.num;
    const int64_t last = (end - 1) / zoom.num;
    span.count = last - span.first + 1;
    span.total = static_cast<uint64_t>(end - start);
    if (span.count == 1) {
        span.wFirst = span.total;
        span.wLast = 0;
    } else {
        span.wFirst = static_cast<uint64_t>((span.first + 1) * zoom.num - start);
        span.wLast = static_cast<uint64_t>(end - last * zoom.num);
    }
    return span;
}

// Column sums of one plane for one content row: acc[i] = the weighted sum
// down the rows of span of image column x0 + i (rows[k] is row span.first + k
// from x0 on). The full rows between the first and the last are summed in
// blocks of columns held in 16-bit lanes, and weighted once at the end, so the
// planes are read once and the sums stay in registers.
constexpr std::size_t kColumnBlock = 32;
// 255 x 257 still fits in 16 bits.
constexpr int64_t kMaxRowsIn16Bits = 257;

// sums[j] = the sum of rows[k][at + j] over k < count, for 32 columns.
// GCC keeps a plain array of lanes in memory here, so the lanes are SSE2
// registers (every x86-64 processor has SSE2).
inline void SumBlock(const uint8_t* const* rows, int64_t count, std::size_t at, uint16_t* sums) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
    for (int64_t k = 0; k < count; ++k) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + at + 16));
        s0 = _mm_add_epi16(s0, _mm_unpacklo_epi8(a, zero));
        s1 = _mm_add_epi16(s1, _mm_unpackhi_epi8(a, zero));
        s2 = _mm_add_epi16(s2, _mm_unpacklo_epi8(b, zero));
        s3 = _mm_add_epi16(s3, _mm_unpackhi_epi8(b, zero));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), s0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 8), s1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 16), s2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 24), s3);
#else
    for (std::size_t j = 0; j < kColumnBlock; ++j) sums[j] = 0;
    for (int64_t k = 0; k < count; ++k)
        for (std::size_t j = 0; j < kColumnBlock; ++j)
            sums[j] = static_cast<uint16_t>(sums[j] + rows[k][at + j]);
#endif
}

template <typename Acc>
void SumRows(const uint8_t* const* rows, const Span& span, std::size_t n, Zoom zoom, Acc* acc) {
    const uint8_t* first = rows[0];
    const Acc wFirst = static_cast<Acc>(span.wFirst);
    if (span.count == 1) {
        for (std::size_t i = 0; i < n; ++i) acc[i] = static_cast<Acc>(wFirst * first[i]);
        return;
    }
    const uint8_t* last = rows[span.count - 1];
    const Acc wLast = static_cast<Acc>(span.wLast);
    const Acc num = static_cast<Acc>(zoom.num);
    const int64_t middle = span.count - 2;
    std::size_t i = 0;
    if (middle <= kMaxRowsIn16Bits) {
        for (; i + kColumnBlock <= n; i += kColumnBlock) {
            uint16_t sums[kColumnBlock];
            SumBlock(rows + 1, middle, i, sums);
            for (std::size_t j = 0; j < kColumnBlock; ++j)
                acc[i + j] =
                    static_cast<Acc>(sums[j] * num + wFirst * first[i + j] + wLast * last[i + j]);
        }
    }
    for (; i < n; ++i) {
        Acc sum = 0;
        for (int64_t k = 1; k <= middle; ++k) sum += rows[k][i];
        acc[i] = static_cast<Acc>(sum * num + wFirst * first[i] + wLast * last[i]);
    }
}

// floor(sum / total), with inverse close to 1 / total. Half a unit added to
// the sum keeps the quotient's fraction at least 1 / (2 total) from a whole
// number, far more than the rounding of the estimate while total is below
// kExactEstimateTotal; beyond it the estimate is corrected.
constexpr uint64_t kExactEstimateTotal = uint64_t{1} << 40;

inline uint32_t Divide(uint64_t sum, uint64_t total, double inverse) {
    // Through int64_t: the sums stay below 2^62, and the signed conversions
    // are single instructions.
    int64_t q =
        static_cast<int64_t>((static_cast<double>(static_cast<int64_t>(sum)) + 0.5) * inverse);
    if (total >= kExactEstimateTotal) {
        const int64_t signedSum = static_cast<int64_t>(sum);
        const int64_t signedTotal = static_cast<int64_t>(total);
        if (q * signedTotal > signedSum)
            --q;
        else if ((q + 1) * signedTotal <= signedSum)
            ++q;
    }
    return static_cast<uint32_t>(q);
}

// Columns that cover at most kTaps image columns are summed with a fixed row
// of weights (zero past the span).
constexpr int64_t kTaps = 8;

// The weighted sum of kTaps values against kTaps weights.
template <typename Sum, typename Acc>
inline Sum Dot(const Sum* weights, const Acc* values) {
#if defined(__SSE4_1__)
    if constexpr (sizeof(Sum) == 4 && sizeof(Acc) == 4) {
        const __m128i low =
            _mm_mullo_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)));
        const __m128i high =
            _mm_mullo_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 4)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4)));
        __m128i sum = _mm_add_epi32(low, high);
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
        return static_cast<Sum>(static_cast<uint32_t>(_mm_cvtsi128_si32(sum)));
    }
#endif
    Sum sum = 0;
    for (int64_t t = 0; t < kTaps; ++t) sum += weights[t] * values[t];
    return sum;
}

// The same for 16-bit values that stay below 2^15 (255 den for den up to
// 128) and 16-bit weights: one multiply-add of eight lanes.
inline uint32_t Dot(const int16_t* weights, const uint16_t* values) {
#if defined(__SSE2__)
    __m128i sum = _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
#else
    uint32_t sum = 0;
    for (int64_t t = 0; t < kTaps; ++t)
        sum += static_cast<uint32_t>(weights[t]) * static_cast<uint32_t>(values[t]);
    return sum;
#endif
}

// Division by a box's total as a multiplication: floor(sum / total) =
// (sum x Reciprocal(total)) >> 56 for every sum up to 255 total while
// total < 2^24 (the rounding error, below sum / 2^56, stays under the
// 1 / total by which a quotient's fraction falls short of a whole number).
constexpr int kReciprocalShift = 56;
constexpr uint64_t kMaxReciprocalTotal = uint64_t{1} << 24;

inline uint64_t Reciprocal(uint64_t total) {
    return ((uint64_t{1} << kReciprocalShift) / total) + 1;
}
inline uint32_t DivideByReciprocal(uint64_t sum, uint64_t reciprocal) {
    return static_cast<uint32_t>((sum * reciprocal) >> kReciprocalShift);
}

// Below 100 %: box averages, by rows (SumRows, into Acc) and then across the
// columns (into Sum).
template <typename Acc, typename Sum>
void SampleReduced(const PlaneSource& image, Zoom zoom, int64_t c0, int64_t r0, int width,
                   int height, uint32_t* out, std::ptrdiff_t stride) {
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<Span> columns(w);
    std::vector<double> inverseX(w);
    std::vector<uint64_t> reciprocalX(w);  // of the column's total times den
    int64_t widest = 0;
    for (std::size_t i = 0; i < w; ++i) {
        columns[i] = SpanOf(c0 + static_cast<int64_t>(i), zoom, image.width);
        inverseX[i] = 1.0 / static_cast<double>(columns[i].total);
        reciprocalX[i] = Reciprocal(columns[i].total * static_cast<uint64_t>(zoom.den));
        widest = std::max(widest, columns[i].count);
    }
    const int64_t x0 = columns.front().first;
    const std::size_t n =
        static_cast<std::size_t>(columns.back().first + columns.back().count - x0);
    // Zeros past the end, for the fixed weights' reach.
    const std::size_t padded = n + kTaps;
    std::vector<Acc> sums(3 * padded, Acc{0});
    const Acc* red = sums.data();
    const Acc* green = red + padded;
    const Acc* blue = green + padded;

    const bool fixed = widest <= kTaps;
    // 16-bit sums take 16-bit weights, for the multiply-add of Dot.
    using Weight = std::conditional_t<sizeof(Acc) == 2, int16_t, Sum>;
    std::vector<Weight> weights(fixed ? w * kTaps : 0, Weight{0});
    if (fixed)
        for (std::size_t i = 0; i < w; ++i) {
            const Span& column = columns[i];
            Weight* row = weights.data() + i * kTaps;
            for (int64_t t = 0; t < column.count; ++t) row[t] = static_cast<Weight>(zoom.num);
            row[0] = static_cast<Weight>(column.wFirst);
            if (column.count > 1) row[column.count - 1] = static_cast<Weight>(column.wLast);
        }

    std::vector<const uint8_t*> rows;
    const Sum num = static_cast<Sum>(zoom.num);
    const uint8_t* const planes[3] = {image.red, image.green, image.blue};
    for (int r = 0; r < height; ++r) {
        const Span span = SpanOf(r0 + r, zoom, image.height);
        for (int p = 0; p < 3; ++p) {
            rows.resize(static_cast<std::size_t>(span.count));
            for (int64_t k = 0; k < span.count; ++k)
                rows[k] = RowOf(planes[p], image, span.first + k, x0);
            SumRows(rows.data(), span, n, zoom, sums.data() + p * padded);
        }
        const double inverseY = 1.0 / static_cast<double>(span.total);
        // Rows and columns inside the image all cover den: their totals are
        // the same, and so are their reciprocals.
        const bool fullRow = span.total == static_cast<uint64_t>(zoom.den);
        uint32_t* row = out + r * stride;
        for (std::size_t i = 0; i < w; ++i) {
            const Span& column = columns[i];
            const std::size_t at = static_cast<std::size_t>(column.first - x0);
            Sum sr = 0, sg = 0, sb = 0;
            if (fixed) {
                const Weight* tap = weights.data() + i * kTaps;
                sr = Dot(tap, red + at);
                sg = Dot(tap, green + at);
                sb = Dot(tap, blue + at);
            } else {
                Sum mr = 0, mg = 0, mb = 0;
                const std::size_t end = at + static_cast<std::size_t>(column.count) - 1;
                for (std::size_t k = at + 1; k < end; ++k) {
                    mr += red[k];
                    mg += green[k];
                    mb += blue[k];
                }
                const Sum wFirst = static_cast<Sum>(column.wFirst);
                const Sum wLast = static_cast<Sum>(column.wLast);
                sr = wFirst * red[at] + mr * num + (end > at ? wLast * red[end] : 0);
                sg = wFirst * green[at] + mg * num + (end > at ? wLast * green[end] : 0);
                sb = wFirst * blue[at] + mb * num + (end > at ? wLast * blue[end] : 0);
            }
            const uint64_t total = column.total * span.total;
            if (total < kMaxReciprocalTotal) {
                const uint64_t reciprocal =
                    fullRow ? reciprocalX[i] : Reciprocal(column.total * span.total);
                row[i] = PackViewPixel(DivideByReciprocal(sr, reciprocal),
                                       DivideByReciprocal(sg, reciprocal),
                                       DivideByReciprocal(sb, reciprocal));
                continue;
            }
            const double inverse = inverseX[i] * inverseY;
            row[i] = PackViewPixel(Divide(sr, total, inverse), Divide(sg, total, inverse),
                                   Divide(sb, total, inverse));
        }
    }
}

}  // namespace

void SampleView(const PlaneSource& image, Zoom zoom, int64_t left, int64_t top, int width,
                int height, uint32_t background, uint32_t* out, std::ptrdiff_t stride) {
    if (width <= 0 || height <= 0) return;
    const bool empty = image.width <= 0 || image.height <= 0 || image.red == nullptr;
    const int64_t contentWidth = empty ? 0 : ZoomedLength(image.width, zoom);
    const int64_t contentHeight = empty ? 0 : ZoomedLength(image.height, zoom);
    // The part of the request inside the zoomed image, in out's pixels.
    const int64_t c0 = std::clamp<int64_t>(left, 0, contentWidth);
    const int64_t c1 = std::clamp<int64_t>(left + width, 0, contentWidth);
    const int64_t r0 = std::clamp<int64_t>(top, 0, contentHeight);
    const int64_t r1 = std::clamp<int64_t>(top + height, 0, contentHeight);
    if (c0 >= c1 || r0 >= r1) {
        FillRect(out, stride, width, height, background);
        return;
    }
    const int innerLeft = static_cast<int>(c0 - left);
    const int innerTop = static_cast<int>(r0 - top);
    const int innerWidth = static_cast<int>(c1 - c0);
    const int innerHeight = static_cast<int>(r1 - r0);
    FillRect(out, stride, width, innerTop, background);
    FillRect(out + (innerTop + innerHeight) * stride, stride, width,
             height - innerTop - innerHeight, background);
    FillRect(out + innerTop * stride, stride, innerLeft, innerHeight, background);
    FillRect(out + innerTop * stride + innerLeft + innerWidth, stride,
             width - innerLeft - innerWidth, innerHeight, background);

    uint32_t* inner = out + innerTop * stride + innerLeft;
    const int order = CompareZoom(zoom, kActualSize);
    // The widest sums that the denominator allows: column sums reach
    // 255 den, box sums 255 den^2.
    const uint64_t den = static_cast<uint64_t>(zoom.den);
    constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
    // Column sums below 2^15 pass through signed 16-bit multiply-adds.
    constexpr uint64_t kMax16 = std::numeric_limits<int16_t>::max();
    if (order == 0)
        SampleActualSize(image, c0, r0, innerWidth, innerHeight, inner, stride);
    else if (order > 0)
        SampleEnlarged(image, zoom, c0, r0, innerWidth, innerHeight, inner, stride);
    else if (255 * den <= kMax16)
        SampleReduced<uint16_t, uint32_t>(image, zoom, c0, r0, innerWidth, innerHeight, inner,
                                          stride);
    else if (255 * den * den <= kMax32)
        SampleReduced<uint32_t, uint32_t>(image, zoom, c0, r0, innerWidth, innerHeight, inner,
                                          stride);
    else if (255 * den <= kMax32)
        SampleReduced<uint32_t, uint64_t>(image, zoom, c0, r0, innerWidth, innerHeight, inner,
                                          stride);
    else
        SampleReduced<uint64_t, uint64_t>(image, zoom, c0, r0, innerWidth, innerHeight, inner,
                                          stride);
}
