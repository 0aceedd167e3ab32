// The reference filters: a per-pixel frame over scratch copies of the planes
// and one rule per operation, each taken directly from its kernel tables.
#include "tests/filters/filter_reference.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace reference {
namespace {

// n[r][c] is the neighbour at dy = r - 1, dx = c - 1: row 0 is plane row
// y - 1, the row below on screen.
using Neighbourhood = int[3][3];
using Kernel = int[3][3];
using Rule = std::function<int(const Neighbourhood&)>;

// Every rule reads from the untouched planes and writes into scratch; the planes are overwritten
// only at the end. Written in place, pixel (2, 1) would already see the filtered value of (1, 1).
void Pass(ImageRecord& image, BorderMode mode, const Rule& rule) {
    const int w = image.Width();
    const int h = image.Height();
    const std::size_t n = PixelCount(image);
    uint8_t* planes[3] = {image.red, image.green, image.blue};
    std::vector<uint8_t> scratch[3];
    for (int c = 0; c < 3; ++c) {
        // The loop below never writes the outer rows and columns, so what scratch starts with is
        // what the border ends with: the source values or 0.
        if (mode == KeepBorder)
            scratch[c].assign(planes[c], planes[c] + n);
        else
            scratch[c].assign(n, 0);
    }
    // Below 3 in either direction there is no interior pixel, and the result is just the starting
    // content of scratch.
    if (h >= 3 && w >= 3) {
        for (int y = 1; y <= h - 2; ++y) {
            for (int x = 1; x <= w - 2; ++x) {
                for (int c = 0; c < 3; ++c) {
                    Neighbourhood neighbours;
                    // With w = 5 and the pixel (1, 1), r = 0, k = 0 reads index 0 and r = 2, k = 2
                    // reads index 12.
                    for (int r = 0; r < 3; ++r)
                        for (int k = 0; k < 3; ++k)
                            neighbours[r][k] = planes[c][(y + r - 1) * w + (x + k - 1)];
                    // The cast keeps only the low eight bits, so a rule must return 0 to 255
                    // itself; 256 would become 0.
                    scratch[c][y * w + x] = static_cast<uint8_t>(rule(neighbours));
                }
            }
        }
    }
    // An empty image may have null planes, which memcpy must not be given even for zero bytes.
    for (int c = 0; c < 3; ++c)
        if (n != 0) std::memcpy(planes[c], scratch[c].data(), n);
}

// The kernel is laid over the neighbours without flipping, so its row 0 weighs plane row y - 1.
// With the tables below the sum stays within -2040 to 2295.
int Response(const Kernel& kernel, const Neighbourhood& neighbours) {
    int s = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) s += kernel[r][c] * neighbours[r][c];
    return s;
}

// Negative sums become 0 here, while AbsClamped keeps their size: -40 gives 0 in one and 40 in the
// other.
int Clamp(int s) {
    return s < 0 ? 0 : s > 255 ? 255 : s;
}
int AbsClamped(int s) {
    return std::abs(s) > 255 ? 255 : std::abs(s);
}

const Kernel kOnes = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
// The sharpening weights add up to 1, so a flat area keeps its value; those of the Laplacian and
// edge tables add up to 0, so it turns black.
const Kernel kSharpen4 = {{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}};
const Kernel kSharpen8 = {{-1, -1, -1}, {-1, 9, -1}, {-1, -1, -1}};
const Kernel kLaplacian4 = {{0, 1, 0}, {1, -4, 1}, {0, 1, 0}};
const Kernel kLaplacian8 = {{1, 1, 1}, {1, -8, 1}, {1, 1, 1}};
// The centre minus n[0][2], the pixel at (x + 1, y - 1).
const Kernel kRobertsX = {{0, 0, -1}, {0, 1, 0}, {0, 0, 0}};
const Kernel kRobertsY = {{0, -1, 0}, {0, 0, 1}, {0, 0, 0}};
const Kernel kPrewittX = {{-1, 0, 1}, {-1, 0, 1}, {-1, 0, 1}};
// The positive row weighs plane row y - 1. Turning the table over would change only the sign,
// which AbsClamped and the squares drop.
const Kernel kPrewittY = {{1, 1, 1}, {0, 0, 0}, {-1, -1, -1}};
const Kernel kSobelX = {{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}};
const Kernel kSobelY = {{1, 2, 1}, {0, 0, 0}, {-1, -2, -1}};

// Both responses are worked out for every pixel; any mode other than EdgeX and EdgeY goes on to
// the root.
void Edge(ImageRecord& image, EdgeMode mode, const Kernel& kx, const Kernel& ky) {
    Pass(image, ZeroBorder, [&](const Neighbourhood& n) {
        const int sx = Response(kx, n);
        const int sy = Response(ky, n);
        if (mode == EdgeX) return AbsClamped(sx);
        if (mode == EdgeY) return AbsClamped(sy);
        // The largest sum of squares, 2 x 1020 x 1020 for Sobel, fits an int and is exact in
        // double. The cast drops the fraction, so 10 and 10 give 14.
        const int root = static_cast<int>(std::sqrt(static_cast<double>(sx * sx + sy * sy)));
        return root > 255 ? 255 : root;
    });
}

}  // namespace

// The sum is at most 9 x 255, so the quotient never passes 255 and needs no clamp.
void SmoothMean3x3(ImageRecord& image) {
    Pass(image, KeepBorder, [](const Neighbourhood& n) { return Response(kOnes, n) / 9; });
}

// Any count other than 4 takes the table for 8.
void Sharpen3x3(ImageRecord& image, int neighbours) {
    const Kernel& kernel = neighbours == 4 ? kSharpen4 : kSharpen8;
    Pass(image, KeepBorder, [&](const Neighbourhood& n) { return Clamp(Response(kernel, n)); });
}

void Laplacian3x3(ImageRecord& image, int neighbours) {
    const Kernel& kernel = neighbours == 4 ? kLaplacian4 : kLaplacian8;
    Pass(image, ZeroBorder,
         [&](const Neighbourhood& n) { return AbsClamped(Response(kernel, n)); });
}

void EdgeRoberts(ImageRecord& image, EdgeMode mode) {
    Edge(image, mode, kRobertsX, kRobertsY);
}
void EdgePrewitt(ImageRecord& image, EdgeMode mode) {
    Edge(image, mode, kPrewittX, kPrewittY);
}
void EdgeSobel(ImageRecord& image, EdgeMode mode) {
    Edge(image, mode, kSobelX, kSobelY);
}

// Each exchange pass carries the largest value left to position i. After the passes for i = 8 down
// to 4 the five largest stand in a[4] to a[8], so a[4] is the fifth largest of nine, the median;
// a[0] to a[3] may stay unsorted.
void Median3x3(ImageRecord& image) {
    Pass(image, KeepBorder, [](const Neighbourhood& n) {
        int a[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) a[r * 3 + c] = n[r][c];
        for (int i = 8; i >= 4; --i)
            for (int j = 0; j < i; ++j)
                if (a[j] > a[j + 1]) {
                    const int t = a[j];
                    a[j] = a[j + 1];
                    a[j + 1] = t;
                }
        return a[4];
    });
}

}  // namespace reference
