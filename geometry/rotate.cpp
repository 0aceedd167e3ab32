// Rotation by any angle. Every output pixel's centre is mapped back into the
// source by the inverse turn about the two centres, computed per pixel from
// the row's start (u = u0 + x * cos a, v = v0 - x * sin a), never accumulated,
// so that rounding cannot drift along a row and the multiples of 90 degrees
// land on pixel centres exactly.
//
// Bilinear weights are held in 11-bit fixed point (the error stays far below
// one level; the row loop is rotate_kernels.cpp); bicubic (a = -0.5) sums its
// 16 taps in double precision.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "codecs/decoded_image.h"
#include "geometry/exact_trig.h"
#include "geometry/geometry.h"
#include "geometry/geometry_isa.h"
#include "geometry/picture_planes.h"
#include "geometry/rotate_kernels.h"
#include "image/memory.h"

namespace {

struct Mapping {
    double cosine;
    double sine;
    double outCentreX;
    double outCentreY;
    double inCentreX;
    double inCentreY;
};

// Picture rows are plane rows counted from the top. The planes may hold a
// window of the picture only (RotateBlock): then they are windowWidth x
// windowHeight pixels from (originX, originY), and every pixel that the
// rotation reads of the picture's width x height lies in that window.
struct Source {
    const uint8_t* planes[3];
    int32_t width;
    int32_t height;
    uint8_t background[3];
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t windowWidth = 0;  // 0: the planes hold the whole picture
    int32_t windowHeight = 0;

    int32_t Stride() const { return windowWidth != 0 ? windowWidth : width; }
    std::ptrdiff_t Index(int32_t x, int32_t y) const {
        const int32_t rows = windowHeight != 0 ? windowHeight : height;
        return static_cast<std::ptrdiff_t>(rows - 1 - (y - originY)) * Stride() + (x - originX);
    }
    uint8_t At(int c, int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return background[c];
        return planes[c][Index(x, y)];
    }
    // Where picture row y would start: only its pixels inside the window are read.
    const uint8_t* PictureRow(int c, int32_t y) const { return planes[c] + Index(0, y); }
};

// Source positions in fixed point with 32 fraction bits. A row's start is
// rounded from double once and the step is added exactly, so the position of
// every pixel is within 2^-33 x (width + 1) of the double-precision one, and
// exact where the double one is a multiple of 2^-32 (the turns).
constexpr int kPositionBits = 32;

int64_t ToFixed(double v) {
    return static_cast<int64_t>(std::floor(v * 4294967296.0 + 0.5));
}

// Output pixels [xBegin, xEnd) of row y. The position of pixel x is the
// row's start plus x steps whatever span it lies in, so spans change nothing.
// outLeft: the picture column of the target's first pixel.
void BilinearSpan(const Source& in, const PicturePlanes& out, int32_t y, double u0, double v0,
                  double du, double dv, int32_t xBegin, int32_t xEnd, int32_t outLeft) {
    BilinearRowArgs row = {};
    for (int c = 0; c < 3; ++c) {
        row.top[c] = in.PictureRow(c, 0);
        row.background[c] = in.background[c];
        row.out[c] = out.PictureRow(c, y) + (xBegin - outLeft);
    }
    row.down = -static_cast<std::ptrdiff_t>(in.Stride());
    row.width = in.width;
    row.height = in.height;
    row.outWidth = xEnd - xBegin;
    row.stepU = ToFixed(du);
    row.stepV = ToFixed(dv);
    row.u = ToFixed(u0) + xBegin * row.stepU;
    row.v = ToFixed(v0) + xBegin * row.stepV;
    switch (ActiveGeometryIsa()) {
        case GeometryIsa::kAvx512:
            geometry_avx512::BilinearRotateRow(row);
            break;
        case GeometryIsa::kAvx2:
            geometry_avx2::BilinearRotateRow(row);
            break;
        case GeometryIsa::kBaseline:
            geometry_baseline::BilinearRotateRow(row);
            break;
    }
}

// Output pixels [xBegin, xEnd) of row y, the target's first pixel at picture column outLeft.
void NearestRow(const Source& in, const PicturePlanes& out, int32_t y, double u0, double v0,
                double du, double dv, int32_t xBegin, int32_t xEnd, int32_t outLeft) {
    // The nearest centre: the pixel that holds the mapped point, u + 0.5.
    const int64_t stepU = ToFixed(du);
    const int64_t stepV = ToFixed(dv);
    int64_t u = ToFixed(u0 + 0.5) + xBegin * stepU;
    int64_t v = ToFixed(v0 + 0.5) + xBegin * stepV;
    for (int32_t x = xBegin; x < xEnd; ++x, u += stepU, v += stepV) {
        const int64_t sx = u >> kPositionBits;
        const int64_t sy = v >> kPositionBits;
        const bool inside = sx >= 0 && sy >= 0 && sx < in.width && sy < in.height;
        for (int c = 0; c < 3; ++c)
            out.PictureRow(c, y)[x - outLeft] =
                inside ? in.At(c, static_cast<int32_t>(sx), static_cast<int32_t>(sy))
                       : in.background[c];
    }
}

// Keys' cubic convolution with a = -0.5 at distances 1 + t, t, 1 - t, 2 - t.
void CubicWeights(double t, double w[4]) {
    constexpr double a = -0.5;
    auto nearKernel = [](double d) { return ((a + 2.0) * d - (a + 3.0)) * d * d + 1.0; };
    auto farKernel = [](double d) { return (((d - 5.0) * d + 8.0) * d - 4.0) * a; };
    w[0] = farKernel(1.0 + t);
    w[1] = nearKernel(t);
    w[2] = nearKernel(1.0 - t);
    w[3] = farKernel(2.0 - t);
}

void BicubicRow(const Source& in, const PicturePlanes& out, int32_t y, double u0, double v0,
                double du, double dv, int32_t xBegin, int32_t xEnd, int32_t outLeft) {
    for (int32_t x = xBegin; x < xEnd; ++x) {
        const double u = u0 + x * du;
        const double v = v0 + x * dv;
        const double fu = std::floor(u);
        const double fv = std::floor(v);
        if (!(fu >= -3.0 && fv >= -3.0 && fu <= in.width + 1.0 && fv <= in.height + 1.0)) {
            for (int c = 0; c < 3; ++c) out.PictureRow(c, y)[x - outLeft] = in.background[c];
            continue;
        }
        const int32_t x0 = static_cast<int32_t>(fu);
        const int32_t y0 = static_cast<int32_t>(fv);
        double wx[4];
        double wy[4];
        CubicWeights(u - fu, wx);
        CubicWeights(v - fv, wy);
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int j = 0; j < 4; ++j) {
                double row = 0.0;
                for (int i = 0; i < 4; ++i) row += wx[i] * in.At(c, x0 - 1 + i, y0 - 1 + j);
                sum += wy[j] * row;
            }
            out.PictureRow(c, y)[x - outLeft] =
                static_cast<uint8_t>(std::clamp(std::floor(sum + 0.5), 0.0, 255.0));
        }
    }
}

// Output rows [top, top + out.height) and columns [left, left + out.width)
// of the picture's rotation into out, whose first pixel is (left, top).
void RotateRows(const Source& in, const PicturePlanes& out, const Mapping& m,
                Interpolation interpolation, int32_t left, int32_t top, int32_t sourceHeight,
                const WorkContext& work) {
    // Source coordinates of output centre (0.5, y + 0.5), less 0.5 so that
    // source pixel i sits at i: u = sx - 0.5, v = sy - 0.5.
    auto rowStart = [&](int32_t y, double& u0, double& v0) {
        const double dx = 0.5 - m.outCentreX;
        const double dy = y + 0.5 - m.outCentreY;
        u0 = m.cosine * dx + m.sine * dy + m.inCentreX - 0.5;
        v0 = m.cosine * dy - m.sine * dx + m.inCentreY - 0.5;
    };
    const int32_t outH = out.height;
    const int32_t right = left + out.width;
    ForEachBand(work, outH, 16, [&](int64_t begin, int64_t end) {
        if (interpolation == Interpolation::kBilinear) {
            // Tiles of 32 rows by 256 columns: the source pixels that one
            // tile reads stay in the first-level cache for all its rows.
            constexpr int32_t kTileRows = 32;
            constexpr int32_t kTileColumns = 256;
            for (int64_t first = begin; first < end; first += kTileRows) {
                if (IsCancelled(work)) return;
                const int64_t last = std::min<int64_t>(end, first + kTileRows);
                for (int32_t tile = left; tile < right; tile += kTileColumns) {
                    const int32_t tileEnd = std::min(right, tile + kTileColumns);
                    for (int64_t row = first; row < last; ++row) {
                        double u0 = 0, v0 = 0;
                        rowStart(top + static_cast<int32_t>(row), u0, v0);
                        BilinearSpan(in, out, static_cast<int32_t>(row), u0, v0, m.cosine, -m.sine,
                                     tile, tileEnd, left);
                    }
                }
            }
        } else {
            for (int64_t row = begin; row < end; ++row) {
                if (IsCancelled(work)) return;
                const int32_t y = static_cast<int32_t>(row);
                double u0 = 0, v0 = 0;
                rowStart(top + y, u0, v0);
                if (interpolation == Interpolation::kNearest)
                    NearestRow(in, out, y, u0, v0, m.cosine, -m.sine, left, right, left);
                else
                    BicubicRow(in, out, y, u0, v0, m.cosine, -m.sine, left, right, left);
            }
        }
        AddProgressShare(work, begin, end, outH, 3 * static_cast<uint64_t>(sourceHeight));
    });
}

// The sine and cosine of the angle, exact at the multiples of 90 degrees.
void AngleSinCos(double degrees, double& sine, double& cosine) {
    SinCosPi(degrees / 180.0, sine, cosine);
}

GeometrySize GrownSize(int32_t width, int32_t height, double sine, double cosine) {
    const double c = std::fabs(cosine);
    const double s = std::fabs(sine);
    return {static_cast<int64_t>(std::ceil(width * c + height * s - 1e-6)),
            static_cast<int64_t>(std::ceil(width * s + height * c - 1e-6))};
}

}  // namespace

GeometrySize RotatedSize(int32_t width, int32_t height, double degrees, bool keepCanvas) {
    if (keepCanvas) return {width, height};
    double sine = 0.0;
    double cosine = 1.0;
    AngleSinCos(degrees, sine, cosine);
    return GrownSize(width, height, sine, cosine);
}

void RotateByAngle(ImageRecord& image, const RotationSpec& rotation, const WorkContext& work) {
    if (PixelCount(image) == 0 || !std::isfinite(rotation.degrees)) return;
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    // A grown canvas at a multiple of 90 degrees is one of the turns.
    if (!rotation.keepCanvas && std::fmod(rotation.degrees, 90.0) == 0.0) {
        const int quarters = (static_cast<int>(std::fmod(rotation.degrees, 360.0) / 90.0) + 4) % 4;
        if (quarters == 1) Rotate90(image, work);
        if (quarters == 2) Rotate180(image, work);
        if (quarters == 3) Rotate270(image, work);
        return;
    }
    double sine = 0.0;
    double cosine = 1.0;
    AngleSinCos(rotation.degrees, sine, cosine);
    const GeometrySize size =
        rotation.keepCanvas ? GeometrySize{w, h} : GrownSize(w, h, sine, cosine);
    // The callers refuse a result over the pixel limit before they get here.
    if (!FitsPixelLimit(static_cast<uint64_t>(size.width), static_cast<uint64_t>(size.height)))
        return;
    const int32_t outW = static_cast<int32_t>(size.width);
    const int32_t outH = static_cast<int32_t>(size.height);
    const std::size_t n = static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH);
    PlaneBuffers buffers(n);
    PicturePlanes out = {{buffers[0], buffers[1], buffers[2]}, outW, outH};
    const Source in = {{image.red, image.green, image.blue},
                       w,
                       h,
                       {rotation.background[0], rotation.background[1], rotation.background[2]}};
    const Mapping m = {cosine, sine, outW / 2.0, outH / 2.0, w / 2.0, h / 2.0};
    RotateRows(in, out, m, rotation.interpolation, 0, 0, h, work);
    ReplacePlanes(image, outW, outH, out.planes[0], out.planes[1], out.planes[2]);
    buffers.Release();
}

namespace {

// The canvas and mapping of RotateByAngle for a width x height picture.
struct Canvas {
    int32_t width;
    int32_t height;
    Mapping mapping;
};

Canvas CanvasOf(int32_t width, int32_t height, const RotationSpec& rotation) {
    double sine = 0.0;
    double cosine = 1.0;
    AngleSinCos(rotation.degrees, sine, cosine);
    const GeometrySize size =
        rotation.keepCanvas ? GeometrySize{width, height} : GrownSize(width, height, sine, cosine);
    const int32_t outW = static_cast<int32_t>(size.width);
    const int32_t outH = static_cast<int32_t>(size.height);
    return {outW, outH, {cosine, sine, outW / 2.0, outH / 2.0, width / 2.0, height / 2.0}};
}

}  // namespace

RotateBlockSource RotateSourceOf(int32_t width, int32_t height, const RotationSpec& rotation,
                                 int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight) {
    const Mapping m = CanvasOf(width, height, rotation).mapping;
    // The source positions of the block's corner centres; every tap of the
    // pixels between lies within the bicubic reach (2) of their bounds, and
    // the fixed-point positions of the other interpolations stay far closer.
    double uMin = HUGE_VAL, uMax = -HUGE_VAL, vMin = HUGE_VAL, vMax = -HUGE_VAL;
    for (const int32_t cx : {x, x + blockWidth - 1})
        for (const int32_t cy : {y, y + blockHeight - 1}) {
            const double dx = cx + 0.5 - m.outCentreX;
            const double dy = cy + 0.5 - m.outCentreY;
            const double u = m.cosine * dx + m.sine * dy + m.inCentreX - 0.5;
            const double v = m.cosine * dy - m.sine * dx + m.inCentreY - 0.5;
            uMin = std::min(uMin, u), uMax = std::max(uMax, u);
            vMin = std::min(vMin, v), vMax = std::max(vMax, v);
        }
    auto span = [](double low, double high, int32_t size, int32_t& first, int32_t& count) {
        const double from = std::clamp(std::floor(low) - 3.0, 0.0, size - 1.0);
        const double to = std::clamp(std::floor(high) + 4.0, from + 1.0, static_cast<double>(size));
        first = static_cast<int32_t>(from);
        count = static_cast<int32_t>(to) - first;
    };
    RotateBlockSource source{};
    span(uMin, uMax, width, source.x, source.width);
    span(vMin, vMax, height, source.y, source.height);
    return source;
}

void RotateBlock(ImageRecord& window, int32_t width, int32_t height, const RotationSpec& rotation,
                 int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                 const WorkContext& work) {
    const Canvas canvas = CanvasOf(width, height, rotation);
    const RotateBlockSource rect =
        RotateSourceOf(width, height, rotation, x, y, blockWidth, blockHeight);
    const std::size_t n =
        static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight);
    PlaneBuffers buffers(n);
    const PicturePlanes out = {{buffers[0], buffers[1], buffers[2]}, blockWidth, blockHeight};
    Source in = {{window.red, window.green, window.blue},
                 width,
                 height,
                 {rotation.background[0], rotation.background[1], rotation.background[2]}};
    in.originX = rect.x;
    in.originY = rect.y;
    in.windowWidth = rect.width;
    in.windowHeight = rect.height;
    RotateRows(in, out, canvas.mapping, rotation.interpolation, x, y, rect.height, work);
    ReplacePlanes(window, blockWidth, blockHeight, out.planes[0], out.planes[1], out.planes[2]);
    buffers.Release();
}
