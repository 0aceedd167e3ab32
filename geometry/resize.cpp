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
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "codecs/decoded_image.h"
#include "geometry/exact_trig.h"
#include "geometry/geometry.h"
#include "geometry/geometry_isa.h"
#include "geometry/picture_planes.h"
#include "geometry/resample_kernels.h"
#include "geometry/resize_testing.h"
#include "image/memory.h"

namespace {

bool g_shortcuts = true;  // SetResizeShortcutsForTesting

constexpr int kPrecisionBits = kResamplePrecisionBits;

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
    // Output i is the rounded mean of sources 2 i and 2 i + 1 (two taps of
    // one half each: a box halving the size), which AveragePairs computes.
    bool pairs = false;
    // Every output is one source with a weight of one (a box enlarging by a
    // whole factor), which (s 2^22 + 2^21) >> 22 = s copies exactly.
    bool unit = false;
    // And output i is source i / 2 (the box doubling the size).
    bool doubles = false;

    AxisView View() const { return {taps, first.data(), count.data(), weights.data()}; }
};

// The loops of the instruction-set build that runs now (geometry_isa.h).
struct Loops {
    void (*row)(const uint8_t*, uint8_t*, int32_t, const AxisView&);
    void (*eightRows)(const uint8_t* const*, uint8_t* const*, int32_t, int32_t, const AxisView&,
                      uint8_t*, uint8_t*);
    void (*pairs)(const uint8_t*, uint8_t*, int32_t);
    void (*halve)(const uint8_t*, const uint8_t*, uint8_t*, int32_t);
    void (*columns)(const uint8_t* const*, int32_t, const int32_t*, uint8_t*, int32_t);
};

Loops ActiveLoops() {
    const GeometryIsa isa = ActiveGeometryIsa();
    if (isa == GeometryIsa::kAvx512)
        return {geometry_avx512::ResampleRow, geometry_avx512::ResampleEightRows,
                geometry_avx512::AveragePairs, geometry_avx512::HalveRows,
                geometry_avx512::ResampleColumns};
    if (isa == GeometryIsa::kAvx2)
        return {geometry_avx2::ResampleRow, geometry_avx2::ResampleEightRows,
                geometry_avx2::AveragePairs, geometry_avx2::HalveRows,
                geometry_avx2::ResampleColumns};
    return {geometry_baseline::ResampleRow, geometry_baseline::ResampleEightRows,
            geometry_baseline::AveragePairs, geometry_baseline::HalveRows,
            geometry_baseline::ResampleColumns};
}

// The shortcuts of AxisTaps that the taps allow (none when a test has turned
// them off).
void FindShortcuts(AxisTaps& axis) {
    constexpr int32_t kOne = 1 << kPrecisionBits;
    constexpr int32_t kOneHalf = 1 << (kPrecisionBits - 1);
    const auto outSize = static_cast<int32_t>(axis.first.size());
    axis.pairs = axis.unit = axis.doubles = g_shortcuts;
    for (int32_t i = 0; i < outSize; ++i) {
        const int32_t* w = &axis.weights[static_cast<std::size_t>(i) * axis.taps];
        axis.pairs = axis.pairs && axis.first[i] == 2 * i && axis.count[i] == 2 &&
                     w[0] == kOneHalf && w[1] == kOneHalf;
        axis.unit = axis.unit && axis.count[i] == 1 && w[0] == kOne;
        axis.doubles = axis.doubles && axis.unit && axis.first[i] == i / 2;
        if (!axis.pairs && !axis.unit) break;
    }
}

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
    FindShortcuts(axis);
    return axis;
}

// dst[x] = src[x / 2] for x < outSize: each byte twice.
void DoubleBytes(const uint8_t* src, uint8_t* dst, int32_t outSize) {
    int32_t x = 0;
#if defined(__SSE2__)
    for (; x + 32 <= outSize; x += 32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x / 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi8(v, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 16), _mm_unpackhi_epi8(v, v));
    }
#endif
    for (; x < outSize; ++x) dst[x] = src[x / 2];
}

// One source row resampled across where every output copies one source.
void CopyTaps(const uint8_t* src, uint8_t* dst, int32_t outSize, const AxisTaps& across) {
    if (across.doubles) return DoubleBytes(src, dst, outSize);
    const int32_t* const first = across.first.data();
    for (int32_t x = 0; x < outSize; ++x) dst[x] = src[first[x]];
}

// Source rows [row, row + count) of the three planes resampled across into
// the rows that target(c, r) names; eight at a time where there are eight.
template <typename Target>
void AcrossRows(const Loops& loops, const PicturePlanes& in, int32_t row, int32_t count,
                int32_t outW, const AxisTaps& across, const Target& target, uint8_t* scratchIn,
                uint8_t* scratchOut) {
    const AxisView view = across.View();
    for (int c = 0; c < 3; ++c) {
        int32_t r = row;
        if (across.pairs) {
            for (; r < row + count; ++r) loops.pairs(in.PictureRow(c, r), target(c, r), outW);
            continue;
        }
        if (across.unit) {
            for (; r < row + count; ++r) CopyTaps(in.PictureRow(c, r), target(c, r), outW, across);
            continue;
        }
        for (; r + 8 <= row + count; r += 8) {
            const uint8_t* src[8];
            uint8_t* dst[8];
            for (int i = 0; i < 8; ++i) src[i] = in.PictureRow(c, r + i), dst[i] = target(c, r + i);
            loops.eightRows(src, dst, in.width, outW, view, scratchIn, scratchOut);
        }
        for (; r < row + count; ++r) loops.row(in.PictureRow(c, r), target(c, r), outW, view);
    }
}

void ResampleBand(const Loops& loops, const PicturePlanes& in, const PicturePlanes& out,
                  const AxisTaps* across, const AxisTaps* down, int64_t begin, int64_t end,
                  const WorkContext& work) {
    const int32_t outW = out.width;
    ScratchBuffer scratchIn, scratchOut;
    if (across != nullptr) {
        scratchIn = AllocateScratch(static_cast<std::size_t>(in.width) * 8 + 16);
        scratchOut = AllocateScratch(static_cast<std::size_t>(outW) * 8 + 16);
    }
    if (down == nullptr) {
        auto target = [&](int c, int32_t r) { return out.PictureRow(c, r); };
        for (int64_t r = begin; r < end && !IsCancelled(work); r += 8) {
            const int32_t count = static_cast<int32_t>(std::min<int64_t>(8, end - r));
            AcrossRows(loops, in, static_cast<int32_t>(r), count, outW, *across, target,
                       scratchIn.get(), scratchOut.get());
        }
        return;
    }
    if (across != nullptr && across->pairs && down->pairs) {
        // The box halving both ways: each output row from its two source rows
        // at once, a plane at a time, so that three streams run, not nine.
        for (int c = 0; c < 3; ++c)
            for (int64_t r = begin; r < end && !IsCancelled(work); ++r)
                loops.halve(in.PictureRow(c, static_cast<int32_t>(2 * r)),
                            in.PictureRow(c, static_cast<int32_t>(2 * r + 1)),
                            out.PictureRow(c, static_cast<int32_t>(r)), outW);
        return;
    }
    if (down->unit) {
        // Each output row is one source row, resampled across straight into it.
        for (int64_t r = begin; r < end && !IsCancelled(work); ++r) {
            const int32_t source = down->first[r];
            const int32_t row = static_cast<int32_t>(r);
            if (across == nullptr) {
                for (int c = 0; c < 3; ++c)
                    std::memcpy(out.PictureRow(c, row), in.PictureRow(c, source),
                                static_cast<std::size_t>(outW));
                continue;
            }
            auto target = [&](int c, int32_t) { return out.PictureRow(c, row); };
            AcrossRows(loops, in, source, 1, outW, *across, target, scratchIn.get(),
                       scratchOut.get());
        }
        return;
    }
    // The ring of horizontally resampled source rows: source row s in slot
    // s % ring. Rows enter eight at a time, so the ring holds the taps of one
    // output row and seven more.
    const int32_t ring = down->taps + 7;
    ScratchBuffer buffer;
    if (across != nullptr)
        buffer =
            AllocateScratch(static_cast<std::size_t>(ring) * 3 * static_cast<std::size_t>(outW));
    auto slot = [&](int c, int32_t s) {
        return buffer.get() + (static_cast<std::size_t>(s % ring) * 3 + c) * outW;
    };
    const int32_t bandEnd = down->first[end - 1] + down->count[end - 1];
    int32_t next = down->first[begin];  // the next source row to enter the ring
    std::vector<const uint8_t*> rows(static_cast<std::size_t>(down->taps));
    for (int64_t r = begin; r < end; ++r) {
        if (IsCancelled(work)) return;
        const int32_t first = down->first[r];
        const int32_t count = down->count[r];
        if (across != nullptr) {
            for (next = std::max(next, first); next < first + count;) {
                const int32_t group = std::min(8, bandEnd - next);
                AcrossRows(loops, in, next, group, outW, *across, slot, scratchIn.get(),
                           scratchOut.get());
                next += group;
            }
        }
        const int32_t* w = &down->weights[static_cast<std::size_t>(r) * down->taps];
        for (int c = 0; c < 3; ++c) {
            for (int32_t k = 0; k < count; ++k)
                rows[k] = across != nullptr ? slot(c, first + k) : in.PictureRow(c, first + k);
            loops.columns(rows.data(), count, w, out.PictureRow(c, static_cast<int32_t>(r)), outW);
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

// Halving: source index 2 x + 1 is every odd byte of the row.
void OddBytes(const uint8_t* src, uint8_t* dst, int32_t width) {
    int32_t x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= width; x += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_packus_epi16(_mm_srli_epi16(v0, 8), _mm_srli_epi16(v1, 8)));
    }
#endif
    for (; x < width; ++x) dst[x] = src[2 * x + 1];
}

bool AreHalfIndices(const std::vector<int32_t>& columns) {
    for (std::size_t x = 0; x < columns.size(); ++x)
        if (columns[x] != static_cast<int32_t>(x / 2)) return false;
    return true;
}

bool AreOddIndices(const std::vector<int32_t>& columns) {
    for (std::size_t x = 0; x < columns.size(); ++x)
        if (columns[x] != static_cast<int32_t>(2 * x + 1)) return false;
    return true;
}

void NearestBand(const PicturePlanes& in, const PicturePlanes& out,
                 const std::vector<int32_t>& columns, const std::vector<int32_t>& rows,
                 int64_t begin, int64_t end, const WorkContext& work) {
    // Locals: a store through uint8_t* could alias the tables otherwise.
    const int32_t* const column = columns.data();
    const int32_t width = out.width;
    const bool odd = AreOddIndices(columns);
    if (odd || (g_shortcuts && AreHalfIndices(columns))) {
        for (int64_t r = begin; r < end && !IsCancelled(work); ++r)
            for (int c = 0; c < 3; ++c) {
                const uint8_t* src = in.PictureRow(c, rows[r]);
                uint8_t* dst = out.PictureRow(c, static_cast<int32_t>(r));
                if (odd)
                    OddBytes(src, dst, width);
                else
                    DoubleBytes(src, dst, width);
            }
        return;
    }
    for (int64_t r = begin; r < end && !IsCancelled(work); ++r) {
        const uint8_t* src[3];
        uint8_t* dst[3];
        for (int c = 0; c < 3; ++c)
            src[c] = in.PictureRow(c, rows[r]), dst[c] = out.PictureRow(c, static_cast<int32_t>(r));
        // Four pixels a step: each index read once for the three planes, and
        // each plane's four bytes stored as one word (x86 is little-endian:
        // the first pixel is the low byte).
        int32_t x = 0;
        for (; x + 4 <= width; x += 4) {
            const int32_t c0 = column[x], c1 = column[x + 1], c2 = column[x + 2],
                          c3 = column[x + 3];
            for (int c = 0; c < 3; ++c) {
                const uint8_t* s = src[c];
                const uint32_t word =
                    s[c0] | uint32_t{s[c1]} << 8 | uint32_t{s[c2]} << 16 | uint32_t{s[c3]} << 24;
                std::memcpy(dst[c] + x, &word, 4);
            }
        }
        for (; x < width; ++x)
            for (int c = 0; c < 3; ++c) dst[c][x] = src[c][column[x]];
    }
}

}  // namespace

void Resize(ImageRecord& image, int32_t width, int32_t height, ResizeFilter filter,
            const WorkContext& work) {
    const int32_t inW = image.Width();
    const int32_t inH = image.Height();
    if (PixelCount(image) == 0 || width < 1 || height < 1) return;
    // The callers refuse a result over the pixel limit before they get here.
    if (!FitsPixelLimit(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) return;
    if (width == inW && height == inH) return;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    PlaneBuffers buffers(n);
    const PicturePlanes out = {{buffers[0], buffers[1], buffers[2]}, width, height};
    const PicturePlanes in = {{image.red, image.green, image.blue}, inW, inH};
    if (filter == ResizeFilter::kNearest) {
        const std::vector<int32_t> columns = NearestIndices(inW, width);
        const std::vector<int32_t> rows = NearestIndices(inH, height);
        ForEachBand(work, height, 16, [&](int64_t begin, int64_t end) {
            if (IsCancelled(work)) return;
            NearestBand(in, out, columns, rows, begin, end, work);
            AddProgressShare(work, begin, end, height, 3 * static_cast<uint64_t>(inH));
        });
    } else {
        const Filter f = FilterOf(filter);
        const AxisTaps across = ComputeTaps(inW, width, f);
        const AxisTaps down = ComputeTaps(inH, height, f);
        const bool needAcross = width != inW;
        const Loops loops = ActiveLoops();
        const bool needDown = height != inH;
        ForEachBand(work, height, 16, [&](int64_t begin, int64_t end) {
            if (IsCancelled(work)) return;
            ResampleBand(loops, in, out, needAcross ? &across : nullptr, needDown ? &down : nullptr,
                         begin, end, work);
            AddProgressShare(work, begin, end, height, 3 * static_cast<uint64_t>(inH));
        });
    }
    ReplacePlanes(image, width, height, out.planes[0], out.planes[1], out.planes[2]);
    buffers.Release();
}

namespace {

// The output pixels [begin, end) of one axis of a resize from inSize to
// outSize: their taps with the source indices counted from sourceBegin, the
// first source index that they read.
struct AxisPart {
    AxisTaps taps;
    std::vector<int32_t> nearest;
    int32_t sourceBegin = 0;
    int32_t sourceEnd = 0;
};

AxisPart PartOfAxis(int32_t inSize, int32_t outSize, ResizeFilter filter, int32_t begin,
                    int32_t end) {
    AxisPart part;
    if (inSize == outSize) {
        part.sourceBegin = begin;
        part.sourceEnd = end;
        return part;
    }
    if (filter == ResizeFilter::kNearest) {
        const std::vector<int32_t> all = NearestIndices(inSize, outSize);
        part.nearest.assign(all.begin() + begin, all.begin() + end);
        part.sourceBegin = *std::min_element(part.nearest.begin(), part.nearest.end());
        part.sourceEnd = *std::max_element(part.nearest.begin(), part.nearest.end()) + 1;
        for (int32_t& index : part.nearest) index -= part.sourceBegin;
        return part;
    }
    const AxisTaps all = ComputeTaps(inSize, outSize, FilterOf(filter));
    part.sourceBegin = inSize;
    for (int32_t i = begin; i < end; ++i) {
        part.sourceBegin = std::min(part.sourceBegin, all.first[i]);
        part.sourceEnd = std::max(part.sourceEnd, all.first[i] + all.count[i]);
    }
    AxisTaps& taps = part.taps;
    taps.taps = all.taps;
    for (int32_t i = begin; i < end; ++i) {
        taps.first.push_back(all.first[i] - part.sourceBegin);
        taps.count.push_back(all.count[i]);
    }
    taps.weights.assign(all.weights.begin() + static_cast<std::ptrdiff_t>(begin) * all.taps,
                        all.weights.begin() + static_cast<std::ptrdiff_t>(end) * all.taps);
    FindShortcuts(taps);
    return part;
}

}  // namespace

ResizeBlockSource ResizeSourceOf(int32_t inWidth, int32_t inHeight, int32_t width, int32_t height,
                                 ResizeFilter filter, int32_t x, int32_t y, int32_t blockWidth,
                                 int32_t blockHeight) {
    const AxisPart across = PartOfAxis(inWidth, width, filter, x, x + blockWidth);
    const AxisPart down = PartOfAxis(inHeight, height, filter, y, y + blockHeight);
    return {across.sourceBegin, down.sourceBegin, across.sourceEnd - across.sourceBegin,
            down.sourceEnd - down.sourceBegin};
}

void ResizeBlock(ImageRecord& window, int32_t inWidth, int32_t inHeight, int32_t width,
                 int32_t height, ResizeFilter filter, int32_t x, int32_t y, int32_t blockWidth,
                 int32_t blockHeight, const WorkContext& work) {
    const AxisPart across = PartOfAxis(inWidth, width, filter, x, x + blockWidth);
    const AxisPart down = PartOfAxis(inHeight, height, filter, y, y + blockHeight);
    const bool needAcross = width != inWidth;
    const bool needDown = height != inHeight;
    if (!needAcross && !needDown) return;
    const std::size_t n =
        static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight);
    PlaneBuffers buffers(n);
    const PicturePlanes out = {{buffers[0], buffers[1], buffers[2]}, blockWidth, blockHeight};
    const PicturePlanes in = {
        {window.red, window.green, window.blue}, window.Width(), window.Height()};
    if (filter == ResizeFilter::kNearest) {
        std::vector<int32_t> columns = across.nearest, rows = down.nearest;
        if (!needAcross)
            for (int32_t i = 0; i < blockWidth; ++i) columns.push_back(i);
        if (!needDown)
            for (int32_t i = 0; i < blockHeight; ++i) rows.push_back(i);
        ForEachBand(work, blockHeight, 16, [&](int64_t begin, int64_t end) {
            NearestBand(in, out, columns, rows, begin, end, work);
        });
    } else {
        const Loops loops = ActiveLoops();
        ForEachBand(work, blockHeight, 16, [&](int64_t begin, int64_t end) {
            ResampleBand(loops, in, out, needAcross ? &across.taps : nullptr,
                         needDown ? &down.taps : nullptr, begin, end, work);
        });
    }
    ReplacePlanes(window, blockWidth, blockHeight, out.planes[0], out.planes[1], out.planes[2]);
    buffers.Release();
}

void SetResizeShortcutsForTesting(bool enabled) {
    g_shortcuts = enabled;
}
