// Rotation by any angle. Every output pixel's centre is mapped back into the
// source by the inverse turn about the two centres, computed per pixel from
// the row's start (u = u0 + x * cos a, v = v0 - x * sin a), never accumulated,
// so that rounding cannot drift along a row and the multiples of 90 degrees
// land on pixel centres exactly.
//
// Bilinear weights are held in 11-bit fixed point (the error stays far below
// one level); bicubic (a = -0.5) sums its 16 taps in double precision.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "geometry/exact_trig.h"
#include "geometry/geometry.h"
#include "image/decoded_image.h"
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

// Picture rows are plane rows counted from the top.
struct Source {
    const uint8_t* planes[3];
    int32_t width;
    int32_t height;
    uint8_t background[3];

    uint8_t At(int c, int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return background[c];
        return planes[c][static_cast<std::ptrdiff_t>(height - 1 - y) * width + x];
    }
    const uint8_t* PictureRow(int c, int32_t y) const {
        return planes[c] + static_cast<std::ptrdiff_t>(height - 1 - y) * width;
    }
};

struct Target {
    uint8_t* planes[3];
    int32_t width;
    int32_t height;

    uint8_t* PictureRow(int c, int32_t y) const {
        return planes[c] + static_cast<std::ptrdiff_t>(height - 1 - y) * width;
    }
};

constexpr int kWeightBits = 11;
constexpr int32_t kOne = 1 << kWeightBits;

// Source positions in fixed point with 32 fraction bits. A row's start is
// rounded from double once and the step is added exactly, so the position of
// every pixel is within 2^-33 x (width + 1) of the double-precision one, and
// exact where the double one is a multiple of 2^-32 (the turns).
constexpr int kPositionBits = 32;

int64_t ToFixed(double v) {
    return static_cast<int64_t>(std::floor(v * 4294967296.0 + 0.5));
}

// Far outside every tap, or too far for the conversions: every tap is background.
bool FarOutside(int64_t u, int64_t v, const Source& in) {
    const int64_t x = u >> kPositionBits;
    const int64_t y = v >> kPositionBits;
    return x < -2 || y < -2 || x > in.width || y > in.height;
}

void BilinearRow(const Source& in, const Target& out, int32_t y, double u0, double v0, double du,
                 double dv) {
    uint8_t* rows[3] = {out.PictureRow(0, y), out.PictureRow(1, y), out.PictureRow(2, y)};
    const uint8_t* planeRows[3] = {in.PictureRow(0, 0), in.PictureRow(1, 0), in.PictureRow(2, 0)};
    // Picture row y + 1 lies one plane row lower.
    const std::ptrdiff_t down = -static_cast<std::ptrdiff_t>(in.width);
    const uint32_t lastX = static_cast<uint32_t>(in.width - 1);
    const uint32_t lastY = static_cast<uint32_t>(in.height - 1);
    int64_t u = ToFixed(u0);
    int64_t v = ToFixed(v0);
    const int64_t stepU = ToFixed(du);
    const int64_t stepV = ToFixed(dv);
    // The fraction rounded to 11 bits: 0 to 2048.
    auto weight = [](int64_t position) {
        constexpr int kDrop = kPositionBits - kWeightBits;
        const uint64_t fraction = static_cast<uint32_t>(position);
        return static_cast<uint32_t>((fraction + (uint64_t{1} << (kDrop - 1))) >> kDrop);
    };
    for (int32_t x = 0; x < out.width; ++x, u += stepU, v += stepV) {
        const int32_t x0 = static_cast<int32_t>(u >> kPositionBits);
        const int32_t y0 = static_cast<int32_t>(v >> kPositionBits);
        const uint32_t wx = weight(u);
        const uint32_t wy = weight(v);
        if (static_cast<uint32_t>(x0) < lastX && static_cast<uint32_t>(y0) < lastY) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y0) * down + x0;
            for (int c = 0; c < 3; ++c) {
                const uint8_t* p = planeRows[c] + at;
                const uint32_t top = p[0] * (kOne - wx) + p[1] * wx;
                const uint32_t bottom = p[down] * (kOne - wx) + p[down + 1] * wx;
                const uint32_t sum = top * (kOne - wy) + bottom * wy;
                rows[c][x] = static_cast<uint8_t>((sum + (1u << (2 * kWeightBits - 1))) >>
                                                  (2 * kWeightBits));
            }
            continue;
        }
        if (FarOutside(u, v, in)) {
            for (int c = 0; c < 3; ++c) rows[c][x] = in.background[c];
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const uint32_t p00 = in.At(c, x0, y0), p01 = in.At(c, x0 + 1, y0);
            const uint32_t p10 = in.At(c, x0, y0 + 1), p11 = in.At(c, x0 + 1, y0 + 1);
            const uint32_t top = p00 * (kOne - wx) + p01 * wx;
            const uint32_t bottom = p10 * (kOne - wx) + p11 * wx;
            const uint32_t sum = top * (kOne - wy) + bottom * wy;
            rows[c][x] =
                static_cast<uint8_t>((sum + (1u << (2 * kWeightBits - 1))) >> (2 * kWeightBits));
        }
    }
}

void NearestRow(const Source& in, const Target& out, int32_t y, double u0, double v0, double du,
                double dv) {
    // The nearest centre: the pixel that holds the mapped point, u + 0.5.
    int64_t u = ToFixed(u0 + 0.5);
    int64_t v = ToFixed(v0 + 0.5);
    const int64_t stepU = ToFixed(du);
    const int64_t stepV = ToFixed(dv);
    for (int32_t x = 0; x < out.width; ++x, u += stepU, v += stepV) {
        const int64_t sx = u >> kPositionBits;
        const int64_t sy = v >> kPositionBits;
        const bool inside = sx >= 0 && sy >= 0 && sx < in.width && sy < in.height;
        for (int c = 0; c < 3; ++c)
            out.PictureRow(c, y)[x] =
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

void BicubicRow(const Source& in, const Target& out, int32_t y, double u0, double v0, double du,
                double dv) {
    for (int32_t x = 0; x < out.width; ++x) {
        const double u = u0 + x * du;
        const double v = v0 + x * dv;
        const double fu = std::floor(u);
        const double fv = std::floor(v);
        if (!(fu >= -3.0 && fv >= -3.0 && fu <= in.width + 1.0 && fv <= in.height + 1.0)) {
            for (int c = 0; c < 3; ++c) out.PictureRow(c, y)[x] = in.background[c];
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
            out.PictureRow(c, y)[x] =
                static_cast<uint8_t>(std::clamp(std::floor(sum + 0.5), 0.0, 255.0));
        }
    }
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

void RotateByAngle(ImageRecord& image, const RotationSpec& spec, const WorkContext& work) {
    if (PixelCount(image) == 0 || !std::isfinite(spec.degrees)) return;
    const int32_t w = image.infoHeader.biWidth;
    const int32_t h = image.infoHeader.biHeight;
    // A grown canvas at a multiple of 90 degrees is one of the turns.
    if (!spec.keepCanvas && std::fmod(spec.degrees, 90.0) == 0.0) {
        const int quarters = (static_cast<int>(std::fmod(spec.degrees, 360.0) / 90.0) + 4) % 4;
        if (quarters == 1) Rotate90(image, work);
        if (quarters == 2) Rotate180(image, work);
        if (quarters == 3) Rotate270(image, work);
        return;
    }
    double sine = 0.0;
    double cosine = 1.0;
    AngleSinCos(spec.degrees, sine, cosine);
    const GeometrySize size = spec.keepCanvas ? GeometrySize{w, h} : GrownSize(w, h, sine, cosine);
    // The callers refuse a result over the pixel limit before they get here.
    if (!FitsPixelLimit(static_cast<uint64_t>(size.width), static_cast<uint64_t>(size.height)))
        return;
    const int32_t outW = static_cast<int32_t>(size.width);
    const int32_t outH = static_cast<int32_t>(size.height);
    const std::size_t n = static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH);
    Target out = {{AllocateBytes(n), AllocateBytes(n), AllocateBytes(n)}, outW, outH};
    const Source in = {{image.red, image.green, image.blue},
                       w,
                       h,
                       {spec.background[0], spec.background[1], spec.background[2]}};
    const Mapping m = {cosine, sine, outW / 2.0, outH / 2.0, w / 2.0, h / 2.0};
    ForEachBand(work, outH, 16, [&](int64_t begin, int64_t end) {
        for (int64_t row = begin; row < end; ++row) {
            if (IsCancelled(work)) return;
            const int32_t y = static_cast<int32_t>(row);
            // Source coordinates of output centre (0.5, y + 0.5), less 0.5 so that
            // source pixel i sits at i: u = sx - 0.5, v = sy - 0.5.
            const double dx = 0.5 - m.outCentreX;
            const double dy = y + 0.5 - m.outCentreY;
            const double u0 = m.cosine * dx + m.sine * dy + m.inCentreX - 0.5;
            const double v0 = m.cosine * dy - m.sine * dx + m.inCentreY - 0.5;
            switch (spec.interpolation) {
                case Interpolation::kNearest:
                    NearestRow(in, out, y, u0, v0, m.cosine, -m.sine);
                    break;
                case Interpolation::kBilinear:
                    BilinearRow(in, out, y, u0, v0, m.cosine, -m.sine);
                    break;
                case Interpolation::kBicubic:
                    BicubicRow(in, out, y, u0, v0, m.cosine, -m.sine);
                    break;
            }
        }
        AddProgressShare(work, begin, end, outH, 3 * static_cast<uint64_t>(h));
    });
    ReplacePlanes(image, outW, outH, out.planes[0], out.planes[1], out.planes[2]);
}
