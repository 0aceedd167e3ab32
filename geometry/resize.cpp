// Resizing with Pillow's resampling (geometry.h). The weights of each output
// pixel are computed once per axis in double precision, normalised, and
// rounded to 22-bit fixed point as Pillow does; a pass sums its taps with
// 32-bit integers from a rounding bias of one half and clamps the shifted sum
// to 0..255.
//
// Memory: the rows-first pass never fills a whole intermediate plane. Each
// band of output rows keeps a ring of the horizontally resampled source rows
// that its column taps read (at most the column filter's tap count), and
// every source row enters the ring once per band. The ring's rows are the
// same bytes that a whole intermediate plane would hold, so the result does
// not depend on the bands.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/exact_trig.h"
#include "geometry/geometry.h"
#include "image/decoded_image.h"
#include "image/memory.h"

namespace {

constexpr int kPrecisionBits = 32 - 8 - 2;
constexpr int32_t kHalf = 1 << (kPrecisionBits - 1);

struct Filter {
    double (*weight)(double x);
    double support;
};

double BoxWeight(double x) {
    return x > -0.5 && x <= 0.5 ? 1.0 : 0.0;
}

double BilinearWeight(double x) {
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double BicubicWeight(double x) {
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1.0) return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0) return (((x - 5.0) * x + 8.0) * x - 4.0) * a;
    return 0.0;
}

double LanczosWeight(double x) {
    if (!(x >= -3.0 && x < 3.0)) return 0.0;
    if (x == 0.0) return 1.0;
    // sinc(x) * sinc(x / 3) with the library-independent sine.
    double s = 0.0;
    double c = 0.0;
    double s3 = 0.0;
    SinCosPi(x, s, c);
    SinCosPi(x / 3.0, s3, c);
    constexpr double kPi = 3.14159265358979323846;
    return (s / (x * kPi)) * (s3 / (x / 3.0 * kPi));
}

Filter FilterOf(ResizeFilter filter) {
    switch (filter) {
        case ResizeFilter::kBox:
            return {BoxWeight, 0.5};
        case ResizeFilter::kBilinear:
            return {BilinearWeight, 1.0};
        case ResizeFilter::kBicubic:
            return {BicubicWeight, 2.0};
        case ResizeFilter::kLanczos:
        case ResizeFilter::kNearest:
            break;
    }
    return {LanczosWeight, 3.0};
}

// The taps of every output pixel of one axis: source indices
// first[i] .. first[i] + count[i] - 1 with weights[i * taps + k].
struct AxisTaps {
    int32_t taps = 0;
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    std::vector<int32_t> weights;
};

AxisTaps ComputeTaps(int32_t inSize, int32_t outSize, const Filter& filter) {
    const double scale = static_cast<double>(inSize) / outSize;
    const double filterScale = std::max(scale, 1.0);
    const double reciprocal = 1.0 / filterScale;
    const double support = filter.support * filterScale;
    AxisTaps axis;
    axis.taps = static_cast<int32_t>(std::ceil(support)) * 2 + 1;
    axis.first.resize(static_cast<std::size_t>(outSize));
    axis.count.resize(static_cast<std::size_t>(outSize));
    axis.weights.assign(static_cast<std::size_t>(outSize) * static_cast<std::size_t>(axis.taps), 0);
    std::vector<double> k(static_cast<std::size_t>(axis.taps));
    for (int32_t i = 0; i < outSize; ++i) {
        const double centre = (i + 0.5) * scale;
        // Truncation toward zero, as Pillow rounds these bounds.
        const int32_t lo = std::max(0, static_cast<int32_t>(centre - support + 0.5));
        const int32_t hi = std::min(inSize, static_cast<int32_t>(centre + support + 0.5));
        const int32_t n = std::min(hi - lo, axis.taps);
        double total = 0.0;
        for (int32_t j = 0; j < n; ++j) {
            k[j] = filter.weight((j + lo - centre + 0.5) * reciprocal);
            total += k[j];
        }
        int32_t* w = &axis.weights[static_cast<std::size_t>(i) * axis.taps];
        for (int32_t j = 0; j < n; ++j) {
            const double normal = total != 0.0 ? k[j] / total : k[j];
            const double fixed = normal * (1 << kPrecisionBits);
            w[j] = static_cast<int32_t>(normal < 0 ? fixed - 0.5 : fixed + 0.5);
        }
        axis.first[i] = lo;
        axis.count[i] = n;
    }
    return axis;
}

inline uint8_t Clip8(int32_t sum) {
    const int32_t v = sum >> kPrecisionBits;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void ResampleRow(const uint8_t* src, uint8_t* dst, int32_t outSize, const AxisTaps& axis) {
    for (int32_t x = 0; x < outSize; ++x) {
        const uint8_t* s = src + axis.first[x];
        const int32_t* w = &axis.weights[static_cast<std::size_t>(x) * axis.taps];
        int32_t sum = kHalf;
        for (int32_t k = 0; k < axis.count[x]; ++k) sum += s[k] * w[k];
        dst[x] = Clip8(sum);
    }
}

// dst[x] from column x of the count rows, with the weights w.
void ResampleColumns(const uint8_t* const* rows, int32_t count, const int32_t* w, uint8_t* dst,
                     int32_t width) {
    constexpr int32_t kChunk = 512;
    int32_t sums[kChunk];
    for (int32_t x0 = 0; x0 < width; x0 += kChunk) {
        const int32_t n = std::min(kChunk, width - x0);
        for (int32_t i = 0; i < n; ++i) sums[i] = kHalf;
        for (int32_t k = 0; k < count; ++k) {
            const uint8_t* row = rows[k] + x0;
            const int32_t weight = w[k];
            for (int32_t i = 0; i < n; ++i) sums[i] += row[i] * weight;
        }
        for (int32_t i = 0; i < n; ++i) dst[x0 + i] = Clip8(sums[i]);
    }
}

struct Planes {
    uint8_t* planes[3];
    int32_t width;
    int32_t height;

    // Picture row r (counted from the top) of plane c.
    uint8_t* Row(int c, int32_t r) const {
        return planes[c] + static_cast<std::ptrdiff_t>(height - 1 - r) * width;
    }
};

void ResampleBand(const Planes& in, const Planes& out, const AxisTaps* across, const AxisTaps* down,
                  int64_t begin, int64_t end, const WorkContext& work) {
    const int32_t outW = out.width;
    if (down == nullptr) {
        for (int64_t r = begin; r < end && !IsCancelled(work); ++r)
            for (int c = 0; c < 3; ++c)
                ResampleRow(in.Row(c, static_cast<int32_t>(r)), out.Row(c, static_cast<int32_t>(r)),
                            outW, *across);
        return;
    }
    // The ring of horizontally resampled source rows: source row s in slot s % ring.
    const int32_t ring = down->taps;
    ScratchBuffer buffer;
    if (across != nullptr)
        buffer =
            AllocateScratch(static_cast<std::size_t>(ring) * 3 * static_cast<std::size_t>(outW));
    auto slot = [&](int c, int32_t s) {
        return buffer.get() + (static_cast<std::size_t>(s % ring) * 3 + c) * outW;
    };
    int32_t next = down->first[begin];  // the next source row to enter the ring
    std::vector<const uint8_t*> rows(static_cast<std::size_t>(ring));
    for (int64_t r = begin; r < end; ++r) {
        if (IsCancelled(work)) return;
        const int32_t first = down->first[r];
        const int32_t count = down->count[r];
        if (across != nullptr) {
            for (next = std::max(next, first); next < first + count; ++next)
                for (int c = 0; c < 3; ++c)
                    ResampleRow(in.Row(c, next), slot(c, next), outW, *across);
        }
        const int32_t* w = &down->weights[static_cast<std::size_t>(r) * down->taps];
        for (int c = 0; c < 3; ++c) {
            for (int32_t k = 0; k < count; ++k)
                rows[k] = across != nullptr ? slot(c, first + k) : in.Row(c, first + k);
            ResampleColumns(rows.data(), count, w, out.Row(c, static_cast<int32_t>(r)), outW);
        }
    }
}

// Pillow's nearest neighbour: the source position starts at half a step and
// grows by one step (in / out) per pixel, in double precision; the index is
// its integer part.
std::vector<int32_t> NearestIndices(int32_t inSize, int32_t outSize) {
    std::vector<int32_t> index(static_cast<std::size_t>(outSize));
    const double step = static_cast<double>(inSize) / outSize;
    double position = step * 0.5;
    for (int32_t i = 0; i < outSize; ++i) {
        index[i] = std::clamp(static_cast<int32_t>(position), 0, inSize - 1);
        position += step;
    }
    return index;
}

void NearestBand(const Planes& in, const Planes& out, const std::vector<int32_t>& columns,
                 const std::vector<int32_t>& rows, int64_t begin, int64_t end,
                 const WorkContext& work) {
    for (int64_t r = begin; r < end && !IsCancelled(work); ++r) {
        for (int c = 0; c < 3; ++c) {
            const uint8_t* src = in.Row(c, rows[r]);
            uint8_t* dst = out.Row(c, static_cast<int32_t>(r));
            for (int32_t x = 0; x < out.width; ++x) dst[x] = src[columns[x]];
        }
    }
}

}  // namespace

void Resize(ImageRecord& image, int32_t width, int32_t height, ResizeFilter filter,
            const WorkContext& work) {
    const int32_t inW = image.infoHeader.biWidth;
    const int32_t inH = image.infoHeader.biHeight;
    if (PixelCount(image) == 0 || width < 1 || height < 1) return;
    // The callers refuse a result over the pixel limit before they get here.
    if (!FitsPixelLimit(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) return;
    if (width == inW && height == inH) return;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const Planes out = {{AllocateBytes(n), AllocateBytes(n), AllocateBytes(n)}, width, height};
    const Planes in = {{image.red, image.green, image.blue}, inW, inH};
    if (filter == ResizeFilter::kNearest) {
        const std::vector<int32_t> columns = NearestIndices(inW, width);
        const std::vector<int32_t> rows = NearestIndices(inH, height);
        ForEachBand(work, height, 16, [&](int64_t begin, int64_t end) {
            NearestBand(in, out, columns, rows, begin, end, work);
            AddProgress(work, static_cast<uint64_t>(end - begin));
        });
    } else {
        const Filter f = FilterOf(filter);
        const AxisTaps across = ComputeTaps(inW, width, f);
        const AxisTaps down = ComputeTaps(inH, height, f);
        const bool needAcross = width != inW;
        const bool needDown = height != inH;
        ForEachBand(work, height, 16, [&](int64_t begin, int64_t end) {
            ResampleBand(in, out, needAcross ? &across : nullptr, needDown ? &down : nullptr, begin,
                         end, work);
            AddProgress(work, static_cast<uint64_t>(end - begin));
        });
    }
    ReplacePlanes(image, width, height, out.planes[0], out.planes[1], out.planes[2]);
}
