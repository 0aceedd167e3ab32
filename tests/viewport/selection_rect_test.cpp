// The drag rectangle at whole and fractional zooms, clamped while the pointer
// is past the image or the view, square with Shift, the drag's scrolling, and
// the view pixels that show a rectangle against a scan of every view pixel.
#include "viewport/selection_rect.h"

#include <gtest/gtest.h>

#include <vector>

// Where gtest and ADL find it: PixelRect is a global type.
static std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

namespace {

Viewport At(Zoom zoom, int64_t scrollX = 0, int64_t scrollY = 0) {
    Viewport viewport;
    viewport.zoom = zoom;
    viewport.scrollX = scrollX;
    viewport.scrollY = scrollY;
    return viewport;
}

TEST(DragRectangle, RunsFromThePressPixelToTheReleasePixelBothIncluded) {
    struct Case {
        const char* what;
        Viewport viewport;
        int pressX, pressY, releaseX, releaseY;
        PixelRect expected;
    };
    // The image is 97 x 61 pixels.
    const Case cases[] = {
        {"100 %", At(kActualSize), 10, 20, 14, 22, {10, 20, 5, 3}},
        {"100 %, dragged up and left", At(kActualSize), 14, 22, 10, 20, {10, 20, 5, 3}},
        {"100 %, a click", At(kActualSize), 7, 7, 7, 7, {7, 7, 1, 1}},
        {"100 %, scrolled", At(kActualSize, 30, 5), 0, 0, 9, 9, {30, 5, 10, 10}},
        // At 400 % view pixels 4k .. 4k + 3 show pixel k.
        {"400 %", At(MakeZoom(4, 1)), 5, 9, 13, 2, {1, 0, 3, 3}},
        {"400 %, inside one pixel", At(MakeZoom(4, 1)), 8, 8, 11, 11, {2, 2, 1, 1}},
        // At 1/3 view pixel p shows pixel 3p + 1, the one under its centre.
        {"33 %", At(MakeZoom(1, 3)), 0, 1, 10, 20, {1, 4, 31, 57}},
        // At 2/3 view pixel p shows floor((2p + 1) 3 / 4): 0, 2, 3, 5, 6, ...
        {"67 %", At(MakeZoom(2, 3)), 1, 2, 3, 3, {2, 3, 4, 3}},
        {"9/50", At(MakeZoom(9, 50)), 0, 0, 2, 1, {2, 2, 12, 7}},
        // Past the view's or the image's edge the drag reaches the edge pixel.
        {"left of and below the view", At(kActualSize), 50, 30, -40, 5000, {0, 30, 51, 31}},
        {"past the image at 33 %", At(MakeZoom(1, 3)), 5, 5, 400, -3, {16, 0, 81, 17}},
        {"past the image at 400 %",
         At(MakeZoom(4, 1), 100, 0),
         0,
         0,
         30000,
         30000,
         {25, 0, 72, 61}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImagePoint press = DragPoint(c.viewport, 97, 61, c.pressX, c.pressY);
        const ImagePoint release = DragPoint(c.viewport, 97, 61, c.releaseX, c.releaseY);
        EXPECT_EQ(DragRectangle(press, release, false, 97, 61), c.expected);
    }
}

TEST(DragRectangle, StaysInsideTheImageWhereverThePointerGoes) {
    for (const Zoom zoom : {kActualSize, MakeZoom(1, 3), MakeZoom(4, 1), MakeZoom(300, 301)}) {
        const Viewport viewport = At(zoom, 3, 2);
        for (int x = -50; x < 450; x += 7)
            for (int y = -50; y < 450; y += 11) {
                const PixelRect rect =
                    DragRectangle(DragPoint(viewport, 40, 30, 20, 20),
                                  DragPoint(viewport, 40, 30, x, y), (x + y) % 2 == 0, 40, 30);
                ASSERT_TRUE(RectInsideImage(rect, 40, 30)) << x << "," << y << ": " << rect;
            }
    }
}

TEST(DragRectangle, ShiftKeepsItSquareAndShortensItAtTheImageEdge) {
    struct Case {
        ImagePoint press, current;
        PixelRect expected;
    };
    // The image is 20 x 20 pixels.
    const Case cases[] = {
        {{10, 10}, {15, 12}, {10, 10, 6, 6}},  // the longer span wins
        {{10, 10}, {12, 15}, {10, 10, 6, 6}},
        {{10, 10}, {5, 12}, {5, 10, 6, 6}},  // left and down
        {{10, 10}, {8, 4}, {4, 4, 7, 7}},    // up and left
        {{10, 10}, {10, 10}, {10, 10, 1, 1}},
        {{17, 5}, {10, 19}, {3, 5, 15, 15}},  // the bottom edge limits it
        {{2, 2}, {0, 15}, {0, 2, 3, 3}},      // the left edge limits it
        {{18, 18}, {19, 0}, {18, 17, 2, 2}},  // the right edge limits it
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragRectangle(c.press, c.current, true, 20, 20), c.expected)
            << c.press.x << "," << c.press.y << " to " << c.current.x << "," << c.current.y;
}

TEST(DragScrollStep, ScrollsByTheDistancePastTheViewsEdge) {
    EXPECT_EQ(DragScrollStep(0, 300), 0);
    EXPECT_EQ(DragScrollStep(299, 300), 0);
    EXPECT_EQ(DragScrollStep(300, 300), 1);
    EXPECT_EQ(DragScrollStep(340, 300), 41);
    EXPECT_EQ(DragScrollStep(-1, 300), -1);
    EXPECT_EQ(DragScrollStep(-25, 300), -25);
}

TEST(RectOnContent, CoversExactlyTheViewPixelsThatShowTheRectangle) {
    std::vector<Zoom> zooms(kZoomSteps, kZoomSteps + kZoomStepCount);
    for (const Zoom z : {MakeZoom(2, 3), MakeZoom(9, 50), MakeZoom(300, 301), MakeZoom(7, 3)})
        zooms.push_back(z);
    for (const Zoom zoom : zooms) {
        for (int64_t length : {1, 2, 7, 61}) {
            const int64_t content = ZoomedLength(length, zoom);
            for (int64_t start = 0; start < length; ++start)
                for (int64_t size = 1; start + size <= length; ++size) {
                    const PixelRect rect{static_cast<int32_t>(start), 0, static_cast<int32_t>(size),
                                         1};
                    const ContentRect on = RectOnContent(rect, zoom, length, 1);
                    int64_t first = -1, last = -1;
                    for (int64_t p = 0; p < content; ++p) {
                        const int64_t pixel = ContentToImageCentre(p, zoom, length);
                        if (pixel < start || pixel >= start + size) continue;
                        if (first < 0) first = p;
                        last = p;
                    }
                    SCOPED_TRACE(testing::Message() << zoom.num << "/" << zoom.den << " length "
                                                    << length << " rect " << start << "+" << size);
                    if (first >= 0) {
                        ASSERT_EQ(on.left, first);
                        ASSERT_EQ(on.right, last + 1);
                    } else {  // no view pixel shows it: one pixel where it would be
                        ASSERT_EQ(on.right, on.left + 1);
                        ASSERT_LT(on.left, content);
                    }
                }
        }
    }
}

}  // namespace
