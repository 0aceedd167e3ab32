// The references of geometry_reference.h.
#include "tests/geometry/geometry_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Written out because standard C++ does not promise M_PI in <cmath>.
constexpr double kPi = 3.14159265358979323846;

void SetPicture(ImageRecord& image, int c, int32_t x, int32_t y, uint8_t value) {
    image.PictureRow(c, y)[x] = value;
}

uint8_t RoundClamp(double v) {
    return static_cast<uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
}

// The cubic convolution kernel, 1 at distance 0 and 0 at 1 and 2, so a point exactly on a pixel
// centre returns that pixel. Halfway between two pixels the four weights are -0.0625, 0.5625,
// 0.5625 and -0.0625, which sum to 1.
double Keys(double d) {
    const double a = -0.5;
    d = std::fabs(d);
    if (d < 1) return (a + 2) * d * d * d - (a + 3) * d * d + 1;
    if (d < 2) return a * d * d * d - 5 * a * d * d + 8 * a * d - 4 * a;
    return 0;
}

double Kernel(ResizeFilter filter, double x) {
    switch (filter) {
        case ResizeFilter::kBox:
            // Open at one end and closed at the other, so that a source centre on the border of
            // two outputs counts for one of them: it lies at 0.5 from the first and at -0.5 from
            // the second.
            return x > -0.5 && x <= 0.5 ? 1 : 0;
        case ResizeFilter::kBilinear:
            return std::max(0.0, 1 - std::fabs(x));
        case ResizeFilter::kBicubic:
            return Keys(x);
        case ResizeFilter::kLanczos:
            // The limit at 0 is returned directly, as the formula below would divide 0 by 0.
            if (x == 0) return 1;
            if (x < -3 || x >= 3) return 0;
            return std::sin(kPi * x) / (kPi * x) * std::sin(kPi * x / 3) / (kPi * x / 3);
        // Has no weights: ReferenceResize picks its pixels by index and returns before it calls
        // Weights. Zero weights there would make the total 0 and the division meaningless.
        case ResizeFilter::kNearest:
            break;
    }
    return 0;
}

// Half the kernel's width in source pixels at a scale of 1; Weights widens it when shrinking. The
// last value is for Lanczos.
double Support(ResizeFilter filter) {
    return filter == ResizeFilter::kBox        ? 0.5
           : filter == ResizeFilter::kBilinear ? 1
           : filter == ResizeFilter::kBicubic  ? 2
                                               : 3;
}

// weights[i][j]: how much source j counts for output i, normalised.
std::vector<std::vector<double>> Weights(int32_t in, int32_t out, ResizeFilter filter) {
    const double scale = static_cast<double>(in) / out;
    // When shrinking, the kernel is widened to cover all the source under an output pixel; when
    // enlarging it keeps its own width. 64 to 32 gives 2, 32 to 64 gives 1.
    const double stretch = std::max(1.0, scale);
    std::vector<std::vector<double>> weights(out, std::vector<double>(in, 0.0));
    for (int32_t i = 0; i < out; ++i) {
        // The centre of output i in source coordinates, where source j has its centre at j + 0.5.
        const double centre = (i + 0.5) * scale;
        double total = 0;
        // Pillow's window of taps: its ends rounded by truncation, so that a
        // source pixel whose box edge falls within rounding of the output's is
        // left out rather than counted fully.
        const double reach = Support(filter) * stretch;
        // For the bilinear filter from 4 to 2, output 0 has centre 1 and reach 2, so lo is 0 and
        // hi is 3. The distances -0.25, 0.25 and 0.75 weigh 0.75, 0.75 and 0.25, which become 3/7,
        // 3/7 and 1/7.
        const int32_t lo = std::max(0, static_cast<int32_t>(centre - reach + 0.5));
        const int32_t hi = std::min(in, static_cast<int32_t>(centre + reach + 0.5));
        for (int32_t j = lo; j < hi; ++j) {
            const double d = (j + 0.5 - centre) / stretch;
            weights[i][j] = Kernel(filter, d);
            total += weights[i][j];
        }
        // Taps cut off at the picture's edge leave a smaller total, so dividing by it keeps a flat
        // area at its value up to the border.
        for (double& w : weights[i]) w /= total;
    }
    return weights;
}

// Pillow's nearest source index: half a step, then one step per pixel.
std::vector<int32_t> NearestOf(int32_t in, int32_t out) {
    std::vector<int32_t> index;
    const double step = static_cast<double>(in) / out;
    // The position is summed up and not computed as (i + 0.5) * step, because the rounding errors
    // of the sum can decide the index near a pixel edge. From 2 to 4 the positions 0.25, 0.75,
    // 1.25 and 1.75 give 0, 0, 1 and 1.
    for (double position = step / 2; static_cast<int32_t>(index.size()) < out; position += step)
        index.push_back(static_cast<int32_t>(position));
    return index;
}

}  // namespace

uint8_t PictureAt(const ImageRecord& image, int c, int32_t x, int32_t y) {
    return image.PictureRow(c, y)[x];
}

TestImage ReferenceTurn(const TestImage& in, int clockwiseQuarters) {
    const int32_t w = in.record.Width();
    const int32_t h = in.record.Height();
    // An odd number of quarters exchanges width and height.
    const bool swaps = clockwiseQuarters % 2 == 1;
    TestImage out(swaps ? h : w, swaps ? w : h);
    const int32_t ow = out.record.Width();
    const int32_t oh = out.record.Height();
    for (int c = 0; c < 3; ++c)
        for (int32_t y = 0; y < oh; ++y)
            for (int32_t x = 0; x < ow; ++x) {
                // Where output (x, y) comes from, turning the picture clockwise.
                int32_t sx = x, sy = y;
                // In a 3 x 2 picture the output's top-left pixel comes from (0, 1), the
                // bottom-left corner, as a clockwise turn demands.
                if (clockwiseQuarters == 1) sx = y, sy = h - 1 - x;
                if (clockwiseQuarters == 2) sx = w - 1 - x, sy = h - 1 - y;
                // Here the top-left pixel comes from (w - 1, 0), the top-right corner. With 0
                // quarters no line applies and the picture is copied.
                if (clockwiseQuarters == 3) sx = w - 1 - y, sy = x;
                SetPicture(out.record, c, x, y, PictureAt(in.record, c, sx, sy));
            }
    return out;
}

TestImage ReferenceRotate(const TestImage& in, const RotationSpec& rotation) {
    const int32_t w = in.record.Width();
    const int32_t h = in.record.Height();
    // Positive degrees turn clockwise on the screen, as in ReferenceTurn.
    const double a = rotation.degrees * kPi / 180;
    const double cs = std::cos(a), sn = std::sin(a);
    int32_t ow = w, oh = h;
    if (!rotation.keepCanvas) {
        // The small subtraction keeps rounding noise from adding a row or column: at 180 degrees
        // 300 * sin(a) is about 4e-14 and not 0, which can push an exact 400 up to 401.
        ow = static_cast<int32_t>(std::ceil(w * std::fabs(cs) + h * std::fabs(sn) - 1e-6));
        oh = static_cast<int32_t>(std::ceil(w * std::fabs(sn) + h * std::fabs(cs) - 1e-6));
    }
    TestImage out(ow, oh);
    for (int c = 0; c < 3; ++c) {
        // Pixels outside the source read as background, so the blends below mix the picture's rim
        // with the background and need no edge cases.
        auto tap = [&](int32_t x, int32_t y) -> double {
            if (x < 0 || y < 0 || x >= w || y >= h) return rotation.background[c];
            return PictureAt(in.record, c, x, y);
        };
        for (int32_t y = 0; y < oh; ++y)
            for (int32_t x = 0; x < ow; ++x) {
                // The offset of the output pixel's centre from the canvas centre; dividing by 2.0
                // keeps the half of an odd size.
                const double dx = x + 0.5 - ow / 2.0, dy = y + 0.5 - oh / 2.0;
                // The inverse of a clockwise turn on screen (y downwards).
                const double sx = cs * dx + sn * dy + w / 2.0;
                // At 90 degrees on a grown canvas this gives sx = y + 0.5 and sy = h - x - 0.5,
                // the pixel (y, h - 1 - x) that ReferenceTurn takes for one quarter.
                const double sy = -sn * dx + cs * dy + h / 2.0;
                double value = 0;
                if (rotation.interpolation == Interpolation::kNearest) {
                    // floor and not a plain cast, which would turn -0.3 into 0 and repeat the edge
                    // pixel where the background belongs.
                    value = tap(static_cast<int32_t>(std::floor(sx)),
                                static_cast<int32_t>(std::floor(sy)));
                } else {
                    // Shifts to coordinates in which pixel centres are whole numbers: sx = 3.5
                    // gives x0 = 3 and fx = 0, so pixel 3 is taken unmixed.
                    const double u = sx - 0.5, v = sy - 0.5;
                    const int32_t x0 = static_cast<int32_t>(std::floor(u));
                    const int32_t y0 = static_cast<int32_t>(std::floor(v));
                    const double fx = u - x0, fy = v - y0;
                    if (rotation.interpolation == Interpolation::kBilinear) {
                        value = (1 - fy) * ((1 - fx) * tap(x0, y0) + fx * tap(x0 + 1, y0)) +
                                fy * ((1 - fx) * tap(x0, y0 + 1) + fx * tap(x0 + 1, y0 + 1));
                    } else {
                        // Sixteen taps around the point. The kernel's weights already sum to 1, so
                        // no division follows, but the negative ones can push the sum out of 0 to
                        // 255, which RoundClamp cuts off.
                        for (int j = -1; j <= 2; ++j)
                            for (int i = -1; i <= 2; ++i)
                                value += Keys(fx - i) * Keys(fy - j) * tap(x0 + i, y0 + j);
                    }
                }
                SetPicture(out.record, c, x, y, RoundClamp(value));
            }
    }
    return out;
}

int NearestRotationMismatches(const TestImage& in, const RotationSpec& rotation,
                              const TestImage& got) {
    // The canvas size comes from got itself, so a wrong size is not noticed here and the caller
    // has to compare sizes separately.
    const int32_t w = in.record.Width();
    const int32_t h = in.record.Height();
    const int32_t ow = got.record.Width();
    const int32_t oh = got.record.Height();
    const double a = rotation.degrees * kPi / 180;
    const double cs = std::cos(a), sn = std::sin(a);
    int mismatches = 0;
    for (int32_t y = 0; y < oh; ++y)
        for (int32_t x = 0; x < ow; ++x) {
            const double dx = x + 0.5 - ow / 2.0, dy = y + 0.5 - oh / 2.0;
            const double sx = cs * dx + sn * dy + w / 2.0;
            const double sy = -sn * dx + cs * dy + h / 2.0;
            bool matched = false;
            // Moves the mapped point slightly to its four diagonal sides. If sx is 3.0 but for
            // rounding, both column 2 and column 3 are accepted; away from an edge all four moves
            // name the same pixel.
            for (double ex : {-1e-9, 1e-9})
                for (double ey : {-1e-9, 1e-9}) {
                    const int32_t ix = static_cast<int32_t>(std::floor(sx + ex));
                    const int32_t iy = static_cast<int32_t>(std::floor(sy + ey));
                    // Decided for each moved point, so that on the picture's border both the edge
                    // pixel and the background pass.
                    const bool inside = ix >= 0 && iy >= 0 && ix < w && iy < h;
                    bool same = true;
                    for (int c = 0; c < 3; ++c) {
                        const uint8_t want =
                            inside ? PictureAt(in.record, c, ix, iy) : rotation.background[c];
                        // All three planes must agree with the same candidate; red from one
                        // neighbour and green from another is a mismatch.
                        same = same && PictureAt(got.record, c, x, y) == want;
                    }
                    matched = matched || same;
                }
            mismatches += matched ? 0 : 1;
        }
    return mismatches;
}

TestImage ReferenceResize(const TestImage& in, int32_t ow, int32_t oh, ResizeFilter filter) {
    const int32_t w = in.record.Width();
    const int32_t h = in.record.Height();
    TestImage out(ow, oh);
    if (filter == ResizeFilter::kNearest) {
        // Values are copied unmixed, so there is no rounding and the tests can demand equality.
        const std::vector<int32_t> xs = NearestOf(w, ow), ys = NearestOf(h, oh);
        for (int c = 0; c < 3; ++c)
            for (int32_t y = 0; y < oh; ++y)
                for (int32_t x = 0; x < ow; ++x)
                    SetPicture(out.record, c, x, y, PictureAt(in.record, c, xs[x], ys[y]));
        return out;
    }
    // Indexed by output first: across[x][j] is the share of source column j in output column x,
    // down[y][j] that of row j in output row y.
    const auto across = Weights(w, ow, filter);
    const auto down = Weights(h, oh, filter);
    for (int c = 0; c < 3; ++c) {
        // Rows first; the intermediate rounded and clamped. An axis whose size
        // stays is not resampled.
        std::vector<std::vector<double>> rows(h, std::vector<double>(ow));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < ow; ++x) {
                if (ow == w) {
                    rows[y][x] = PictureAt(in.record, c, x, y);
                    continue;
                }
                double sum = 0;
                // Runs over the whole row; sources outside the filter's window have weight 0.
                for (int32_t j = 0; j < w; ++j) sum += across[x][j] * PictureAt(in.record, c, j, y);
                // Rounding to a byte between the passes is part of the result: doing the columns
                // first, or keeping the fractions, would give other values in places.
                rows[y][x] = RoundClamp(sum);
            }
        for (int32_t y = 0; y < oh; ++y)
            for (int32_t x = 0; x < ow; ++x) {
                double sum = 0;
                // A kept height passes the row through; it already holds whole numbers from 0 to
                // 255, which RoundClamp leaves alone.
                if (oh == h) {
                    sum = rows[y][x];
                } else {
                    for (int32_t j = 0; j < h; ++j) sum += down[y][j] * rows[j][x];
                }
                SetPicture(out.record, c, x, y, RoundClamp(sum));
            }
    }
    return out;
}

int LargestDifference(const ImageRecord& a, const ImageRecord& b) {
    // Different sizes cannot be compared sample by sample. As -1 also satisfies a test for "at
    // most 1", callers must check for a negative result as well.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    const std::size_t n = PixelCount(a);
    int largest = 0;
    // Compares plane by plane in storage order, which needs no picture coordinates. The bytes are
    // widened to int before the subtraction, so a negative difference does not wrap.
    for (const auto& [pa, pb] : {std::pair{a.red, b.red}, {a.green, b.green}, {a.blue, b.blue}})
        for (std::size_t i = 0; i < n; ++i) largest = std::max(largest, std::abs(pa[i] - pb[i]));
    return largest;
}
