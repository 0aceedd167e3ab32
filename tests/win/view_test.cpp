// The canvas and the image view: geometry, one-block rendering against the
// per-pixel definition, and the panel background.
#include <gtest/gtest.h>

#include <random>

#include "image/memory.h"
#include "tests/win/win_test_support.h"
#include "view/canvas.h"
#include "view/panel.h"

namespace {

// Checks the drawing surface behind the window, a device context with a bitmap selected into it,
// by reading its pixels and GDI objects back. The fixture makes a bare STATIC popup that is not
// shown, since creating or resizing a canvas takes a window handle. Rendering is judged by drawing
// the same picture twice, once with RenderImage and once with a plain SetPixel loop, onto two
// canvases prepared alike. TearDown releases the canvas before it destroys that window.
class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        canvas = {};
    }
    void TearDown() override {
        ReleaseCanvas(canvas);
        DestroyWindow(window);
    }
    HWND window = nullptr;
    Canvas canvas;
};

// The canvas that a load of image at 1:1 asks for.
void ResizeForImage(Canvas& canvas, HWND window, const ImageRecord& image) {
    const SIZE size = CanvasSizeForImage(image);
    ResizeCanvas(canvas, window, size.cx, size.cy);
}

// The same seed gives the same picture, so a failure can be repeated. The mask keeps 24 bits, one
// byte for each colour channel. The tests free the result with ClearImage.
ImageRecord RandomImage(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    return MakeImage(width, height, [&](int, int) { return random() & 0xFFFFFF; });
}

// The definition: display row r, column q shows picture row r (counted from
// the top) at column q, one SetPixel each.
void RenderPixelByPixel(Canvas& canvas, const ImageRecord& image) {
    const int w = image.Width();
    const int h = image.Height();
    for (int r = 0; r < h; ++r)
        for (int q = 0; q < w; ++q) {
            const std::size_t i = image.PictureRowStart(r) + static_cast<std::size_t>(q);
            SetPixel(canvas.dc, q, r, RGB(image.red[i], image.green[i], image.blue[i]));
        }
}

TEST_F(CanvasTest, StartCanvasIs665By400WithA400By400View) {
    InitCanvas(canvas, window);
    // 665 is the 400-pixel view plus the 265-pixel panel.
    EXPECT_EQ(canvas.totalWidth, 665);
    EXPECT_EQ(canvas.totalHeight, 400);
    EXPECT_EQ(canvas.viewWidth, 400);
    EXPECT_EQ(canvas.viewHeight, 400);
    EXPECT_EQ(canvas.originX, 0);
    EXPECT_EQ(canvas.originY, 0);
    BITMAP info{};
    ASSERT_NE(GetObjectW(canvas.bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 665);
    EXPECT_EQ(info.bmHeight, 400);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BITMAP), canvas.bitmap);
}

struct SizeCase {
    int width, height;
    int viewWidth, viewHeight;
};

TEST_F(CanvasTest, TheCanvasForAnImageHasAViewOfAtLeast300By400) {
    // Width and height are raised to the minimum separately: 1 x 799 keeps its height and gets
    // width 300, while 299 x 1 is raised on both sides. One canvas goes through the cases in turn,
    // so it has to shrink as well as grow.
    const SizeCase cases[] = {
        {100, 50, 300, 400},  {1000, 800, 1000, 800}, {300, 400, 300, 400},
        {301, 401, 301, 401}, {299, 1, 300, 400},     {1, 799, 300, 799},
    };
    InitCanvas(canvas, window);
    for (const SizeCase& c : cases) {
        ImageRecord image = RandomImage(c.width, c.height, 1);
        ResizeForImage(canvas, window, image);
        EXPECT_EQ(canvas.viewWidth, c.viewWidth) << c.width << "x" << c.height;
        EXPECT_EQ(canvas.viewHeight, c.viewHeight) << c.width << "x" << c.height;
        EXPECT_EQ(canvas.totalWidth, c.viewWidth + 265);
        EXPECT_EQ(canvas.totalHeight, c.viewHeight);
        BITMAP info{};
        ASSERT_NE(GetObjectW(canvas.bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, c.viewWidth + 265);
        EXPECT_EQ(info.bmHeight, c.viewHeight);
        ClearImage(image);
    }
}

TEST_F(CanvasTest, ReleaseCanvasDeletesBothObjects) {
    InitCanvas(canvas, window);
    // The handles are copied because the release clears the fields; GetObjectType returns 0 for a
    // handle that no longer names an object.
    HDC dc = canvas.dc;
    HBITMAP bitmap = canvas.bitmap;
    ReleaseCanvas(canvas);
    EXPECT_EQ(canvas.dc, nullptr);
    EXPECT_EQ(canvas.bitmap, nullptr);
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    ReleaseCanvas(canvas);  // safe when already released
}

// Sizes around the band split of the block transfer (256 Ki pixels per
// band), single rows and columns, and odd sizes.
TEST_F(CanvasTest, RenderImageLeavesExactlyThePixelsOfThePerPixelDefinition) {
    // 512 x 600 is 307,200 pixels and 1000 x 300 is 300,000, both above the 262,144 of one band;
    // the other sizes stay below it.
    const std::pair<int, int> sizes[] = {{1, 1},     {1, 9},      {9, 1},     {2, 2},
                                         {3, 3},     {17, 5},     {300, 400}, {333, 411},
                                         {512, 600}, {1000, 300}, {1200, 1},  {1, 900}};
    unsigned seed = 7;
    for (const auto& [width, height] : sizes) {
        ImageRecord image = RandomImage(width, height, ++seed);
        Canvas reference{};
        ResizeForImage(canvas, window, image);
        ResizeForImage(reference, window, image);
        // The same background on both canvases makes the whole surfaces comparable. For the 1 x 1
        // picture the view is still 300 x 400, so a pixel written outside the picture shows as a
        // difference.
        DrawPanelBackground(canvas);
        DrawPanelBackground(reference);

        RenderImage(canvas, image, std::nullopt);
        RenderPixelByPixel(reference, image);

        const Pixels got = ReadCanvas(canvas);
        const Pixels want = ReadCanvas(reference);
        EXPECT_TRUE(got.values == want.values) << width << "x" << height;
        // And the definition itself, at the corners of the picture.
        const int w = width, h = height;
        // The reference drawing finds its rows with PictureRowStart; these expectations go through
        // PictureRow, with the channel first and the row second.
        EXPECT_EQ(got.At(0, 0), Rgb(image.PictureRow(0, 0)[0], image.PictureRow(1, 0)[0],
                                    image.PictureRow(2, 0)[0]));
        EXPECT_EQ(got.At(w - 1, h - 1),
                  Rgb(image.PictureRow(0, h - 1)[w - 1], image.PictureRow(1, h - 1)[w - 1],
                      image.PictureRow(2, h - 1)[w - 1]));
        ReleaseCanvas(reference);
        ClearImage(image);
    }
}

TEST_F(CanvasTest, RenderImageOfAnEmptyImageDrawsNothing) {
    InitCanvas(canvas, window);
    DrawPanelBackground(canvas);
    const Pixels before = ReadCanvas(canvas);
    ImageRecord empty;
    ResetImage(empty);
    RenderImage(canvas, empty, std::nullopt);
    EXPECT_TRUE(ReadCanvas(canvas).values == before.values);
}

TEST_F(CanvasTest, PanelBackgroundPaintsViewFrameAndFill) {
    ImageRecord image = RandomImage(100, 50, 3);
    ResizeForImage(canvas, window, image);
    DrawPanelBackground(canvas);
    const Pixels p = ReadCanvas(canvas);
    const int v = canvas.viewWidth;
    const int t = canvas.totalHeight;
    const int right = canvas.totalWidth;
    for (int y = 0; y < t; ++y)
        for (int x = 0; x < right; ++x) {
            // The view is tested first, as the 4-pixel frame runs round the panel only. Here the
            // view is 300 wide and the total 565, so the frame takes columns 300 to 303 and 561 to
            // 564, and the fill 304 to 560.
            uint32_t want;
            if (x < v)
                want = Rgb(164, 164, 175);
            else if (x < v + 4 || x >= right - 4 || y < 4 || y >= t - 4)
                want = Rgb(67, 63, 48);
            else
                want = Rgb(197, 193, 178);
            ASSERT_EQ(p.At(x, y), want) << "at " << x << "," << y;
        }
    ClearImage(image);
}

}  // namespace
