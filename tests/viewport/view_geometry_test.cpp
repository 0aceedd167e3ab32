// The view's layout and scroll limits, the image point under a view point at
// every zoom, and zooming about a point.
#include "viewport/view_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The bar thickness given to every layout here. A bar takes it from the other direction: a 300 x
// 400 view with both bars shows 283 x 383.
constexpr int kBar = 17;

// The program's own steps plus fractions that test the rounding: 300/301 is just under actual
// size, and at 7/1000 one view pixel covers about 143 image pixels.
std::vector<Zoom> ZoomsToTry() {
    std::vector<Zoom> zooms(kZoomSteps, kZoomSteps + kZoomStepCount);
    zooms.push_back(MakeZoom(9, 50));
    zooms.push_back(MakeZoom(300, 301));
    zooms.push_back(MakeZoom(2, 3));
    zooms.push_back(MakeZoom(7, 1000));
    return zooms;
}

// The bars depend on each other, since each one takes room from the other direction. An image of
// 301 x 400 in a 300 x 400 view is one pixel too wide; the horizontal bar leaves 383 rows for 400,
// so a vertical bar follows and leaves 283 columns. The scroll limits are then 301 - 283 = 18 and
// 400 - 383 = 17. At 301 x 300 the remaining 383 rows are enough, and the second bar stays away.
TEST(LayOutView, BarsAppearOnlyWhereTheZoomedImageIsLargerThanTheView) {
    struct Case {
        int64_t w, h;
        Zoom zoom;
        int viewW, viewH;
        bool horizontal, vertical;
        int visibleW, visibleH;
        int64_t maxX, maxY;
    };
    // The limits are in zoomed pixels, not image pixels: 100 pixels at 32 times are 3200, less 983
    // visible gives 2217. An empty image needs no bars and cannot scroll.
    const Case cases[] = {
        {100, 50, kActualSize, 300, 400, false, false, 300, 400, 0, 0},
        {300, 400, kActualSize, 300, 400, false, false, 300, 400, 0, 0},
        {301, 400, kActualSize, 300, 400, true, true, 283, 383, 18,
         17},  // each bar forces the other
        {301, 300, kActualSize, 300, 400, true, false, 300, 383, 1, 0},
        {200, 401, kActualSize, 300, 400, false, true, 283, 400, 0, 1},
        {290, 401, kActualSize, 300, 400, true, true, 283, 383, 7, 18},
        {4000, 3000, kActualSize, 1335, 1000, true, true, 1318, 983, 2682, 2017},
        {4000, 3000, MakeZoom(1, 3), 1335, 1000, false, false, 1335, 1000, 0, 0},
        {100, 100, MakeZoom(32, 1), 1000, 1000, true, true, 983, 983, 2217, 2217},
        {0, 0, kActualSize, 300, 400, false, false, 300, 400, 0, 0},
    };
    for (const Case& c : cases) {
        const ViewLayout layout = LayOutView(c.w, c.h, c.zoom, c.viewW, c.viewH, kBar);
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " at " << c.zoom.num << "/" << c.zoom.den);
        EXPECT_EQ(layout.horizontalBar, c.horizontal);
        EXPECT_EQ(layout.verticalBar, c.vertical);
        EXPECT_EQ(layout.visibleWidth, c.visibleW);
        EXPECT_EQ(layout.visibleHeight, c.visibleH);
        EXPECT_EQ(layout.maxScrollX, c.maxX);
        EXPECT_EQ(layout.maxScrollY, c.maxY);
    }
}

// The fit zoom is computed for the full view without bars. If its rounding made the content even
// one pixel too long, a bar would appear and shrink the view it was fitted to.
TEST(LayOutView, AtTheFitZoomNoBarIsNeeded) {
    std::mt19937 random(5);
    for (int i = 0; i < 500; ++i) {
        // Adding 1 keeps both sides from being zero.
        const int64_t w = 1 + random() % 20000, h = 1 + random() % 20000;
        const int viewW = 300 + random() % 2000, viewH = 400 + random() % 1500;
        const ViewLayout layout = LayOutView(w, h, FitZoom(w, h, viewW, viewH), viewW, viewH, kBar);
        ASSERT_FALSE(layout.horizontalBar || layout.verticalBar) << w << "x" << h;
        ASSERT_EQ(layout.maxScrollX + layout.maxScrollY, 0);
    }
}

// Both bars show here, so the limits are 4000 - 983 = 3017 and 3000 - 783 = 2217. Both ends of the
// range are valid positions and must come back unchanged.
TEST(ClampScroll, KeepsTheScrollPositionWithinTheLayoutsRange) {
    const ViewLayout layout = LayOutView(4000, 3000, kActualSize, 1000, 800, kBar);
    struct Case {
        int64_t x, y, wantX, wantY;
    };
    const Case cases[] = {
        {-5, -1, 0, 0},
        {10, 20, 10, 20},
        {layout.maxScrollX, layout.maxScrollY, layout.maxScrollX, layout.maxScrollY},
        {layout.maxScrollX + 1, 99999, layout.maxScrollX, layout.maxScrollY},
    };
    for (const Case& c : cases) {
        Viewport viewport;
        viewport.scrollX = c.x;
        viewport.scrollY = c.y;
        ClampScroll(viewport, layout);
        EXPECT_EQ(viewport.scrollX, c.wantX);
        EXPECT_EQ(viewport.scrollY, c.wantY);
    }
    // A smaller image after a command: the position falls back into range.
    Viewport viewport;
    viewport.scrollX = layout.maxScrollX;
    viewport.scrollY = layout.maxScrollY;
    ClampScroll(viewport, LayOutView(1200, 900, kActualSize, 1000, 800, kBar));
    // The old position 3017, 2217 has to fall to the new limits, 217 and 117.
    EXPECT_EQ(viewport.scrollX, 1200 - (1000 - kBar));
    EXPECT_EQ(viewport.scrollY, 900 - (800 - kBar));
}

// The plain definition: the image pixel that contains the centre of content
// pixel c, (c + 1/2) den / num, found by walking the image pixels; the last
// one where c still shows the image.
int64_t ImageCoordinateByWalking(int64_t c, Zoom zoom, int64_t length) {
    // The walk stops at the largest x whose left edge is not past the centre. For content pixel 1
    // at 1/2, 2 x <= 6 gives x = 3. It starts at 0, so c must not be negative; the callers add a
    // scroll position and a view point that are both at least 0.
    int64_t x = 0;
    // x num <= (c + 1/2) den, in whole numbers: 2 x num <= (2c + 1) den.
    while (2 * (x + 1) * zoom.num <= (2 * c + 1) * zoom.den) ++x;
    // A content pixel shows the image when its left edge, c den / num, lies before the image's
    // end, even if its centre does not. With a length of 3 at 1/2, content pixel 1 starts at 2 and
    // shows the image, so its 3 becomes 2. Content pixel 2 starts at 4 and keeps its 5.
    const bool showsImage = c * zoom.den < length * zoom.num;
    return showsImage ? std::min(x, length - 1) : std::max(x, length);
}

// Whole-number arithmetic on both sides allows an exact comparison. The walk takes as many steps
// as the coordinate is large, up to about 640000 at 7/1000, which limits how many rounds are
// practical.
TEST(ViewToImage, GivesThePixelHoldingTheViewPixelsCentreAtEveryZoom) {
    std::mt19937 random(3);
    for (const Zoom zoom : ZoomsToTry()) {
        for (int i = 0; i < 200; ++i) {
            Viewport viewport;
            viewport.zoom = zoom;
            // The scroll position is not clamped to the image, and the image may be as small as
            // one pixel, so points past its end are compared too.
            viewport.scrollX = random() % 3000;
            viewport.scrollY = random() % 3000;
            const int x = random() % 1500, y = random() % 1200;
            const int64_t w = 1 + random() % 4000, h = 1 + random() % 4000;
            const ImagePoint point = ViewToImage(viewport, w, h, x, y);
            ASSERT_EQ(point.x, ImageCoordinateByWalking(viewport.scrollX + x, zoom, w));
            ASSERT_EQ(point.y, ImageCoordinateByWalking(viewport.scrollY + y, zoom, h));
        }
    }
}

// The image is 500 x 400, but points beyond it are not pulled back to its edge: 65535 comes back
// as 65535. A caller that needs a pixel inside the image has to check that itself.
TEST(ViewToImage, AtActualSizeWithoutScrollingTheViewPointIsTheImagePoint) {
    Viewport viewport;
    for (int x : {0, 1, 299, 300, 1000, 65535}) {
        const ImagePoint point = ViewToImage(viewport, 500, 400, x, x / 2);
        EXPECT_EQ(point.x, x);
        EXPECT_EQ(point.y, x / 2);
    }
    viewport.scrollX = 120;
    viewport.scrollY = 7;
    EXPECT_EQ(ViewToImage(viewport, 500, 400, 5, 5).x, 125);
    EXPECT_EQ(ViewToImage(viewport, 500, 400, 5, 5).y, 12);
}

TEST(ViewToImage, TheLastViewPixelOfAReducedImageNamesItsLastPixel) {
    // 3 pixels at 50 % are 2 view pixels; the second one's centre lies at
    // image x 3, past the image, but it shows pixel 2.
    Viewport viewport;
    viewport.zoom = MakeZoom(1, 2);
    EXPECT_EQ(ViewToImage(viewport, 3, 3, 1, 1).x, 2);
    EXPECT_EQ(ViewToImage(viewport, 3, 3, 1, 1).y, 2);
    // View pixel 2 lies past the content, so its centre, 2.5 x 2 = 5, is returned without a limit.
    // View pixel 0 has its centre at 0.5 x 2 = 1.
    EXPECT_EQ(ViewToImage(viewport, 3, 3, 2, 0).x, 5);
    EXPECT_EQ(ViewToImage(viewport, 3, 3, 0, 0).x, 1);
}

// The continuous image point at the centre of view pixel (x, y).
double ImageX(const Viewport& viewport, int x) {
    // The same centre as in ViewToImage but not rounded down to a pixel, so that shifts of less
    // than one image pixel can be measured.
    return (static_cast<double>(viewport.scrollX + x) + 0.5) * viewport.zoom.den /
           static_cast<double>(viewport.zoom.num);
}

TEST(ZoomAbout, TheImagePointUnderTheCursorStaysUnderIt) {
    const int64_t w = 6000, h = 4000;
    const int viewW = 1200, viewH = 900;
    std::mt19937 random(9);
    const std::vector<Zoom> zooms = ZoomsToTry();
    int unclamped = 0;
    for (int i = 0; i < 3000; ++i) {
        const Zoom from = zooms[random() % zooms.size()];
        const Zoom to = zooms[random() % zooms.size()];
        Viewport viewport;
        viewport.zoom = from;
        // Set beforehand so that the check below proves that ZoomAbout clears it: a zoom chosen
        // about a point no longer follows the view's size.
        viewport.fitsView = true;
        const ViewLayout before = LayOutView(w, h, from, viewW, viewH, kBar);
        // The limit itself is a valid position, hence the + 1, which also avoids a division by
        // zero when the image fits and the limit is 0.
        viewport.scrollX = random() % (before.maxScrollX + 1);
        viewport.scrollY = random() % (before.maxScrollY + 1);
        const int x = random() % before.visibleWidth, y = random() % before.visibleHeight;
        const double imageX = ImageX(viewport, x);
        const ImagePoint pixel = ViewToImage(viewport, w, h, x, y);

        const ViewLayout after = LayOutView(w, h, to, viewW, viewH, kBar);
        ZoomAbout(viewport, to, x, y, after);
        EXPECT_EQ(viewport.zoom, to);
        EXPECT_FALSE(viewport.fitsView);
        ASSERT_GE(viewport.scrollX, 0);
        ASSERT_LE(viewport.scrollX, after.maxScrollX);
        ASSERT_GE(viewport.scrollY, 0);
        ASSERT_LE(viewport.scrollY, after.maxScrollY);
        // At a limit the point under the cursor may have had to move, so the round says nothing
        // about precision. One axis at its limit skips both, and so does an axis on which the
        // image fits, where 0 is the only position.
        const bool clamped = viewport.scrollX == 0 || viewport.scrollX == after.maxScrollX ||
                             viewport.scrollY == 0 || viewport.scrollY == after.maxScrollY;
        if (clamped) continue;
        ++unclamped;
        // Within half a view pixel of the new zoom, measured in image pixels.
        const double halfPixel = 0.5 * to.den / static_cast<double>(to.num);
        // The scroll position is a whole number, so rounding can move the point by up to half a
        // view pixel; at 1/2 that is one image pixel. The 1e-9 covers the rounding of the doubles.
        ASSERT_LE(std::abs(ImageX(viewport, x) - imageX), halfPixel + 1e-9);
        // Zooming in, the very pixel under the cursor stays there.
        if (CompareZoom(to, from) > 0 && CompareZoom(from, kActualSize) >= 0) {
            // Below actual size this could not be asked. Going from 1/3 to 1/2, the half view
            // pixel allowed above is a whole image pixel, enough to land on the neighbour.
            ASSERT_EQ(ViewToImage(viewport, w, h, x, y).x, pixel.x);
            ASSERT_EQ(ViewToImage(viewport, w, h, x, y).y, pixel.y);
        }
    }
    // Rounds at a limit are skipped, so without this count the test could pass while measuring
    // hardly anything.
    EXPECT_GT(unclamped, 500);
}

// At 1/4 the image is 1000 x 750 and fits the view without bars. Both scroll limits are 0, so the
// old position 3, 2 cannot be kept.
TEST(ZoomAbout, NearTheTopLeftCornerZoomingOutClampsToTheCorner) {
    Viewport viewport;
    viewport.scrollX = 3;
    viewport.scrollY = 2;
    ZoomAbout(viewport, MakeZoom(1, 4), 0, 0,
              LayOutView(4000, 3000, MakeZoom(1, 4), 1000, 800, kBar));
    EXPECT_EQ(viewport.scrollX, 0);
    EXPECT_EQ(viewport.scrollY, 0);
}

// The last two arguments are the image's width and height, and the longer side decides. A step
// that is refused, at the end of the list or for its length, returns the zoom unchanged.
TEST(NextZoom, StepsThroughTheListButNeverPastTheLongestContent) {
    EXPECT_EQ(NextZoom(kActualSize, 1, 1000, 1000), MakeZoom(2, 1));
    EXPECT_EQ(NextZoom(kActualSize, -1, 1000, 1000), MakeZoom(1, 2));
    EXPECT_EQ(NextZoom(MakeZoom(32, 1), 1, 1000, 1000), MakeZoom(32, 1));
    // 200000 pixels at 3200 % is 6.4 million: allowed; 2^26 pixels at 32 is not.
    EXPECT_EQ(NextZoom(MakeZoom(24, 1), 1, 200000, 1), MakeZoom(32, 1));
    const int64_t huge = int64_t{1} << 26;
    // 2^26 pixels at 12 times are 805306368, still allowed. From 16 the next step up would be too
    // long, so 16 stays.
    EXPECT_EQ(NextZoom(MakeZoom(8, 1), 1, 1, huge), MakeZoom(12, 1));
    EXPECT_EQ(NextZoom(MakeZoom(16, 1), 1, 1, huge), MakeZoom(16, 1));
}

}  // namespace
