// The three sampling paths (copy, blocks, box averages) and the background
// around the zoomed image.
#include "viewport/view_sampler.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

PlaneSource PlanesOf(const ImageRecord& image) {
    return {image.red, image.green, image.blue, image.infoHeader.biWidth,
            image.infoHeader.biHeight};
}

namespace {

// Image row y counted from the top of the picture, from column x on.
const uint8_t* RowOf(const uint8_t* plane, const PlaneSource& image, int64_t y, int64_t x) {
    return plane +
           static_cast<std::size_t>(image.height - 1 - y) * static_cast<std::size_t>(image.width) +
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

// The image pixel that holds the centre of content pixel position (for whole
// factors k, position / k); with other factors the last content pixel's
// centre can lie just past the image, which still shows its last pixel.
int64_t ContentToImageCentre(int64_t position, Zoom zoom, int64_t length) {
    return std::min((2 * position + 1) * zoom.den / (2 * zoom.num), length - 1);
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
// down the rows of span of image column x0 + i. Full rows are added first and
// weighted once at the end, so the inner loops are plain widening adds.
template <typename Acc>
void SumRows(const uint8_t* plane, const PlaneSource& image, const Span& span, int64_t x0,
             std::size_t n, Zoom zoom, Acc* acc) {
    const uint8_t* first = RowOf(plane, image, span.first, x0);
    const Acc wFirst = static_cast<Acc>(span.wFirst);
    if (span.count == 1) {
        for (std::size_t i = 0; i < n; ++i) acc[i] = wFirst * first[i];
        return;
    }
    std::fill_n(acc, n, Acc{0});
    for (int64_t k = 1; k + 1 < span.count; ++k) {
        const uint8_t* row = RowOf(plane, image, span.first + k, x0);
        for (std::size_t i = 0; i < n; ++i) acc[i] += row[i];
    }
    const uint8_t* last = RowOf(plane, image, span.first + span.count - 1, x0);
    const Acc wLast = static_cast<Acc>(span.wLast);
    const Acc num = static_cast<Acc>(zoom.num);
    for (std::size_t i = 0; i < n; ++i) acc[i] = acc[i] * num + wFirst * first[i] + wLast * last[i];
}

// floor(sum / total), with inverse close to 1 / total: the estimate is off by
// at most one and corrected exactly.
inline uint32_t DivideExactly(uint64_t sum, uint64_t total, double inverse) {
    uint64_t q = static_cast<uint64_t>(static_cast<double>(sum) * inverse);
    if (q * total > sum)
        --q;
    else if ((q + 1) * total <= sum)
        ++q;
    return static_cast<uint32_t>(q);
}

template <typename Acc>
uint64_t SumColumns(const Acc* acc, const Span& span, uint64_t num) {
    uint64_t sum = span.wFirst * acc[0];
    if (span.count == 1) return sum;
    uint64_t middle = 0;
    for (int64_t k = 1; k + 1 < span.count; ++k) middle += acc[k];
    return sum + middle * num + span.wLast * acc[span.count - 1];
}

// Below 100 %: box averages, by rows (SumRows) and then across the columns.
template <typename Acc>
void SampleReduced(const PlaneSource& image, Zoom zoom, int64_t c0, int64_t r0, int width,
                   int height, uint32_t* out, std::ptrdiff_t stride) {
    std::vector<Span> columns(static_cast<std::size_t>(width));
    std::vector<double> inverseX(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) {
        columns[i] = SpanOf(c0 + i, zoom, image.width);
        inverseX[i] = 1.0 / static_cast<double>(columns[i].total);
    }
    const int64_t x0 = columns.front().first;
    const std::size_t n =
        static_cast<std::size_t>(columns.back().first + columns.back().count - x0);
    std::vector<Acc> sums(3 * n);
    Acc* red = sums.data();
    Acc* green = red + n;
    Acc* blue = green + n;
    const uint64_t num = static_cast<uint64_t>(zoom.num);
    for (int r = 0; r < height; ++r) {
        const Span rows = SpanOf(r0 + r, zoom, image.height);
        SumRows(image.red, image, rows, x0, n, zoom, red);
        SumRows(image.green, image, rows, x0, n, zoom, green);
        SumRows(image.blue, image, rows, x0, n, zoom, blue);
        const double inverseY = 1.0 / static_cast<double>(rows.total);
        uint32_t* row = out + r * stride;
        for (int i = 0; i < width; ++i) {
            const Span& span = columns[i];
            const std::size_t offset = static_cast<std::size_t>(span.first - x0);
            const uint64_t total = span.total * rows.total;
            const double inverse = inverseX[i] * inverseY;
            row[i] =
                PackViewPixel(DivideExactly(SumColumns(red + offset, span, num), total, inverse),
                              DivideExactly(SumColumns(green + offset, span, num), total, inverse),
                              DivideExactly(SumColumns(blue + offset, span, num), total, inverse));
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
    if (order == 0)
        SampleActualSize(image, c0, r0, innerWidth, innerHeight, inner, stride);
    else if (order > 0)
        SampleEnlarged(image, zoom, c0, r0, innerWidth, innerHeight, inner, stride);
    else if (255 * static_cast<uint64_t>(zoom.den) <= std::numeric_limits<uint32_t>::max())
        SampleReduced<uint32_t>(image, zoom, c0, r0, innerWidth, innerHeight, inner, stride);
    else
        SampleReduced<uint64_t>(image, zoom, c0, r0, innerWidth, innerHeight, inner, stride);
}
