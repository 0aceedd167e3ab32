// The sampler against a plain per-pixel definition at every listed zoom and
// at fit zooms, over windows that cross the image's edges; and the cases that
// show a fault at a glance: a checkerboard at 50 %, square blocks, the
// image's last pixels, and images one pixel thin.
#include "viewport/view_sampler.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "viewport/view_geometry.h"

namespace {

constexpr uint32_t kBackground = PackViewPixel(164, 164, 175);

// Planes that the test owns, row 0 the bottom of the picture.
struct Planes {
    int64_t width, height;
    std::vector<uint8_t> red, green, blue;
    Planes(int64_t w, int64_t h)
        : width(w),
          height(h),
          red(static_cast<std::size_t>(w * h)),
          green(static_cast<std::size_t>(w * h)),
          blue(static_cast<std::size_t>(w * h)) {}
    PlaneSource Source() const { return {red.data(), green.data(), blue.data(), width, height}; }
    // Pixel (x, y) counted from the top-left corner.
    std::size_t Index(int64_t x, int64_t y) const {
        return PictureRowStart(static_cast<int32_t>(width), static_cast<int32_t>(height),
                               static_cast<int32_t>(y)) +
               static_cast<std::size_t>(x);
    }
    void Set(int64_t x, int64_t y, int r, int g, int b) {
        red[Index(x, y)] = static_cast<uint8_t>(r);
        green[Index(x, y)] = static_cast<uint8_t>(g);
        blue[Index(x, y)] = static_cast<uint8_t>(b);
    }
    uint32_t At(int64_t x, int64_t y) const {
        const std::size_t i = Index(x, y);
        return PackViewPixel(red[i], green[i], blue[i]);
    }
};

Planes RandomPlanes(int64_t w, int64_t h, unsigned seed) {
    Planes planes(w, h);
    std::mt19937 random(seed);
    for (auto* plane : {&planes.red, &planes.green, &planes.blue})
        for (auto& v : *plane) v = static_cast<uint8_t>(random() >> 24);
    return planes;
}

// Overlap of image pixel i, [i num, (i + 1) num), with content pixel c's box
// [c den, (c + 1) den), in units of 1/num of an image pixel.
int64_t Overlap(int64_t i, int64_t c, Zoom zoom) {
    const int64_t low = std::max(i * zoom.num, c * zoom.den);
    const int64_t high = std::min((i + 1) * zoom.num, (c + 1) * zoom.den);
    return std::max<int64_t>(0, high - low);
}

// The definition, one content pixel at a time, walking every image pixel.
uint32_t ReferencePixel(const Planes& planes, Zoom zoom, int64_t c, int64_t r) {
    if (c < 0 || r < 0 || c >= ZoomedLength(planes.width, zoom) ||
        r >= ZoomedLength(planes.height, zoom))
        return kBackground;
    if (CompareZoom(zoom, kActualSize) >= 0)
        return planes.At(std::min((2 * c + 1) * zoom.den / (2 * zoom.num), planes.width - 1),
                         std::min((2 * r + 1) * zoom.den / (2 * zoom.num), planes.height - 1));
    uint64_t sums[3] = {0, 0, 0};
    uint64_t total = 0;
    for (int64_t y = 0; y < planes.height; ++y) {
        const int64_t wy = Overlap(y, r, zoom);
        if (wy == 0) continue;
        for (int64_t x = 0; x < planes.width; ++x) {
            const uint64_t w = static_cast<uint64_t>(Overlap(x, c, zoom) * wy);
            const std::size_t i = planes.Index(x, y);
            sums[0] += w * planes.red[i];
            sums[1] += w * planes.green[i];
            sums[2] += w * planes.blue[i];
            total += w;
        }
    }
    return PackViewPixel(static_cast<uint32_t>(sums[0] / total),
                         static_cast<uint32_t>(sums[1] / total),
                         static_cast<uint32_t>(sums[2] / total));
}

std::vector<uint32_t> Sample(const Planes& planes, Zoom zoom, int64_t left, int64_t top, int width,
                             int height) {
    // A wider buffer than the window, so that a write past a row shows.
    const int stride = width + 3;
    std::vector<uint32_t> out(static_cast<std::size_t>(stride) * height, 0xDEADBEEF);
    SampleView(planes.Source(), zoom, left, top, width, height, kBackground, out.data(), stride);
    for (int r = 0; r < height; ++r)
        for (int k = width; k < stride; ++k)
            EXPECT_EQ(out[static_cast<std::size_t>(r) * stride + k], 0xDEADBEEF);
    std::vector<uint32_t> packed;
    for (int r = 0; r < height; ++r)
        for (int k = 0; k < width; ++k)
            packed.push_back(out[static_cast<std::size_t>(r) * stride + k]);
    return packed;
}

void ExpectMatchesReference(const Planes& planes, Zoom zoom, int64_t left, int64_t top, int width,
                            int height) {
    const std::vector<uint32_t> got = Sample(planes, zoom, left, top, width, height);
    for (int r = 0; r < height; ++r)
        for (int k = 0; k < width; ++k) {
            const uint32_t want = ReferencePixel(planes, zoom, left + k, top + r);
            ASSERT_EQ(got[static_cast<std::size_t>(r) * width + k], want)
                << planes.width << "x" << planes.height << " at " << zoom.num << "/" << zoom.den
                << ", window at " << left << "," << top << ": pixel " << k << "," << r;
        }
}

std::vector<Zoom> ZoomsToTry() {
    std::vector<Zoom> zooms(kZoomSteps, kZoomSteps + kZoomStepCount);
    for (Zoom z : {MakeZoom(9, 50), MakeZoom(2, 3), MakeZoom(300, 301), MakeZoom(7, 13),
                   MakeZoom(3, 100), MakeZoom(3, 2),
                   // Denominators that need 32- and 64-bit column sums.
                   MakeZoom(2, 301), MakeZoom(3, 50000000)})
        zooms.push_back(z);
    return zooms;
}

TEST(SampleView, MatchesThePerPixelDefinitionOverWindowsCrossingTheEdges) {
    const std::pair<int64_t, int64_t> sizes[] = {{1, 1}, {1, 9},  {9, 1},   {2, 2},
                                                 {3, 3}, {17, 5}, {61, 37}, {100, 3}};
    unsigned seed = 1;
    for (const auto& [w, h] : sizes) {
        const Planes planes = RandomPlanes(w, h, ++seed);
        for (const Zoom zoom : ZoomsToTry()) {
            const int64_t cw = ZoomedLength(w, zoom), ch = ZoomedLength(h, zoom);
            // The whole content with a margin, and windows at its corners.
            const int fullW = static_cast<int>(std::min<int64_t>(cw + 4, 300));
            const int fullH = static_cast<int>(std::min<int64_t>(ch + 4, 300));
            ExpectMatchesReference(planes, zoom, -2, -2, fullW, fullH);
            ExpectMatchesReference(planes, zoom, cw - 5, ch - 4, 9, 7);
            ExpectMatchesReference(planes, zoom, cw / 2, ch / 3, 5, 6);
        }
    }
}

TEST(SampleView, ACheckerboardAt50PercentIsFlatGray) {
    Planes planes(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const int v = (x + y) % 2 ? 255 : 0;
            planes.Set(x, y, v, v, v);
        }
    for (const Zoom zoom : {MakeZoom(1, 2), MakeZoom(1, 4), MakeZoom(1, 8)}) {
        const int w = static_cast<int>(ZoomedLength(64, zoom));
        const int h = static_cast<int>(ZoomedLength(48, zoom));
        for (uint32_t pixel : Sample(planes, zoom, 0, 0, w, h))
            ASSERT_EQ(pixel, PackViewPixel(127, 127, 127)) << zoom.den;
    }
}

TEST(SampleView, AboveActualSizeEachImagePixelIsASquareBlockOfOneColour) {
    const Planes planes = RandomPlanes(7, 5, 42);
    for (int k : {2, 3, 4, 32}) {
        const std::vector<uint32_t> got = Sample(planes, MakeZoom(k, 1), 0, 0, 7 * k, 5 * k);
        for (int r = 0; r < 5 * k; ++r)
            for (int c = 0; c < 7 * k; ++c)
                ASSERT_EQ(got[static_cast<std::size_t>(r) * 7 * k + c], planes.At(c / k, r / k))
                    << k << ": " << c << "," << r;
    }
}

TEST(SampleView, AtTheImagesRightAndBottomEdgeOnlyTheCoveredPixelsAreAveraged) {
    // 3 x 3 at 50 %: the last view pixel of each row and column covers only
    // the image's last column or row.
    Planes planes(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) planes.Set(x, y, 10 * x + 100 * y, 200, 0);
    const std::vector<uint32_t> got = Sample(planes, MakeZoom(1, 2), 0, 0, 3, 3);
    EXPECT_EQ(got[0], PackViewPixel((0 + 10 + 100 + 110) / 4, 200, 0));
    EXPECT_EQ(got[1], PackViewPixel((20 + 120) / 2, 200, 0));
    EXPECT_EQ(got[3], PackViewPixel((200 + 210) / 2, 200, 0));
    EXPECT_EQ(got[4], planes.At(2, 2));
    // Beyond the content: background.
    EXPECT_EQ(got[2], kBackground);
    EXPECT_EQ(got[8], kBackground);
}

TEST(SampleView, APlainColourStaysThatColourAtEveryZoom) {
    Planes planes(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) planes.Set(x, y, 255, 1, 128);
    for (const Zoom zoom : ZoomsToTry()) {
        const int w = static_cast<int>(std::min<int64_t>(ZoomedLength(37, zoom), 400));
        const int h = static_cast<int>(std::min<int64_t>(ZoomedLength(23, zoom), 400));
        for (uint32_t pixel : Sample(planes, zoom, 0, 0, w, h))
            ASSERT_EQ(pixel, PackViewPixel(255, 1, 128)) << zoom.num << "/" << zoom.den;
    }
}

TEST(SampleView, ImagesOnePixelThinAndVeryLongAtTheFitZoomAndTheirFarEnd) {
    for (const bool wide : {true, false}) {
        const int64_t w = wide ? 200000 : 1, h = wide ? 1 : 200000;
        const Planes planes = RandomPlanes(w, h, 77);
        const Zoom fit = wide ? FitZoom(w, h, 1300, 400) : FitZoom(w, h, 300, 1100);
        ASSERT_EQ(ZoomedLength(wide ? w : h, fit), wide ? 1300 : 1100);
        // The per-pixel definition on a few pixels of the fit view, the far end
        // at 100 % and 3200 %.
        if (wide) {
            ExpectMatchesReference(planes, fit, 0, 0, 3, 1);
            ExpectMatchesReference(planes, fit, 1297, 0, 4, 2);
            ExpectMatchesReference(planes, kActualSize, w - 10, -1, 12, 3);
            ExpectMatchesReference(planes, MakeZoom(32, 1), 32 * w - 40, 0, 41, 33);
        } else {
            ExpectMatchesReference(planes, fit, 0, 0, 1, 3);
            ExpectMatchesReference(planes, fit, 0, 1097, 2, 4);
            ExpectMatchesReference(planes, kActualSize, -1, h - 10, 3, 12);
            ExpectMatchesReference(planes, MakeZoom(32, 1), 0, 32 * h - 40, 33, 41);
        }
    }
}

// Boxes of 4096 x 4096 image pixels: totals past what the multiplying
// division covers.
TEST(SampleView, BoxesOfMillionsOfPixelsAverageExactly) {
    const Planes planes = RandomPlanes(4200, 4200, 8);
    ExpectMatchesReference(planes, MakeZoom(1, 4096), 0, 0, 3, 3);
}

TEST(SampleView, AnEmptyImageOrAWindowOutsideTheContentIsAllBackground) {
    const Planes empty(0, 0);
    for (uint32_t pixel : Sample(empty, kActualSize, 0, 0, 5, 4)) EXPECT_EQ(pixel, kBackground);
    const Planes planes = RandomPlanes(10, 10, 3);
    for (uint32_t pixel : Sample(planes, kActualSize, 10, 0, 5, 4)) EXPECT_EQ(pixel, kBackground);
    for (uint32_t pixel : Sample(planes, MakeZoom(1, 2), 0, 5, 5, 4)) EXPECT_EQ(pixel, kBackground);
}

// The geometry and the sampling agree: the pixel that ViewToImage names is
// the one a view pixel shows above 100 %, and one of those it averages below.
TEST(SampleView, ShowsThePixelThatViewToImageNames) {
    Planes planes(50, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) planes.Set(x, y, x, y, 0);
    for (const Zoom zoom : ZoomsToTry()) {
        Viewport viewport;
        viewport.zoom = zoom;
        viewport.scrollX = ZoomedLength(50, zoom) / 3;
        viewport.scrollY = ZoomedLength(40, zoom) / 4;
        const int w = static_cast<int>(ZoomedLength(50, zoom) - viewport.scrollX);
        const int h = static_cast<int>(ZoomedLength(40, zoom) - viewport.scrollY);
        const std::vector<uint32_t> got =
            Sample(planes, zoom, viewport.scrollX, viewport.scrollY, w, h);
        for (int y = 0; y < h; y += 3)
            for (int x = 0; x < w; x += 3) {
                const ImagePoint point = ViewToImage(viewport, 50, 40, x, y);
                const uint32_t pixel = got[static_cast<std::size_t>(y) * w + x];
                if (CompareZoom(zoom, kActualSize) >= 0) {
                    ASSERT_EQ(pixel, planes.At(point.x, point.y));
                } else {
                    // Averages of x (red) and y (green) stay within the box.
                    const int64_t spanX = zoom.den / zoom.num + 1;
                    ASSERT_LE(std::abs(static_cast<int64_t>(pixel >> 16) - point.x), spanX);
                    ASSERT_LE(std::abs(static_cast<int64_t>((pixel >> 8) & 0xFF) - point.y), spanX);
                }
            }
    }
}

}  // namespace
