// DrawHistogram drawn into a memory bitmap, where every pixel is known: the
// frame, the bars scaled to the tallest bin, the cumulative curve, the labels,
// and that every GDI object it makes is gone when it returns.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "app/dialogs/dialogs.h"
#include "tests/win/dialogs/chart_checks.h"
#include "tests/win/dialogs/dialog_test_support.h"
#include "tests/win/dialogs/gdi_call_counter.h"

namespace {

// Not white and not black, as the dialog's face would be, so that the white
// inside the frame is seen to come from the brush.
constexpr uint32_t kBackground = Rgb(212, 208, 200);
// Holds the frame, which ends at x = 266, and leaves 27 rows under the lowest base line used, 292,
// for the labels.
constexpr int kCanvasWidth = 300;
constexpr int kCanvasHeight = 320;

// The pixel count is kept apart from the bins because DrawHistogram takes both; each test has to
// make them agree.
struct Counts {
    int32_t bins[256] = {};
    int32_t pixelCount = 0;
};

// Returns a copy of the pixels, so the image stays valid after the canvas and its DC are gone.
PixelImage Draw(const Counts& counts, COLORREF colour, int baseY) {
    PixelCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
    DrawHistogram(canvas.dc, counts.bins, counts.pixelCount, colour, baseY);
    return canvas.Snapshot();
}

TEST(DrawHistogram, OneValueGivesAFullBarAndACurveThatJumpsToTheTopThere) {
    struct Case {
        int bin;
        COLORREF colour;
        // The same colour in pixel order: RGB(255, 0, 0) is 0x0000FF, but Rgb(255, 0, 0) is
        // 0xFF0000.
        uint32_t pixel;
        int baseY;
    };
    // Bins 0 and 255 are the outermost columns, x = 10 and x = 265, next to the frame; bin 1
    // leaves just one column before the jump.
    const Case cases[] = {
        {0, RGB(255, 0, 0), Rgb(255, 0, 0), 90},
        {128, RGB(0, 255, 0), Rgb(0, 255, 0), 191},
        {255, RGB(0, 0, 255), Rgb(0, 0, 255), 292},
        {1, RGB(255, 0, 0), Rgb(255, 0, 0), 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bin " << c.bin << ", base line " << c.baseY);
        Counts counts;
        // With 6 of 6 pixels in one bin, it is both the tallest bin and the whole sum, so bar and
        // curve both reach 80.
        counts.bins[c.bin] = 6;
        counts.pixelCount = 6;
        const PixelImage image = Draw(counts, c.colour, c.baseY);
        ExpectSingleBinChart(image, c.baseY, c.bin, c.pixel);
        ExpectChartLabels(image, c.baseY);
    }
}

TEST(DrawHistogram, BarsScaleToTheTallestBinAndTruncate) {
    constexpr int baseY = 191;
    constexpr uint32_t green = Rgb(0, 255, 0);
    Counts counts;
    counts.bins[0] = 8000;    // tallest: 80 pixels
    counts.bins[100] = 4000;  // 40
    counts.bins[150] = 100;   // exactly 1/80 of the tallest: 1
    counts.bins[200] = 99;    // just below 1/80: nothing, although not empty
    // The sum of the four bins. The curve truncates like the bars: 8000 * 80 / 12199 = 52.5 gives
    // 52, and 12000 * 80 / 12199 = 78.7 gives 78, where rounding would give 79.
    counts.pixelCount = 12199;
    // Curve heights: 52 (bins 0..99), 78 (100..149), 79 (150..199), 80 (200..255).
    const PixelImage image = Draw(counts, RGB(0, 255, 0), baseY);
    ExpectChartFrame(image, baseY);

    // Counts bar pixels upwards from the base line, which is itself the first, so height 40 ends
    // at baseY - 39. The limit of 81 stops it below the frame's top edge at baseY - 81.
    const auto columnHeight = [&](int x) {
        int height = 0;
        while (height < 81 && image.At(x, baseY - height) == green) ++height;
        return height;
    };
    EXPECT_EQ(columnHeight(110), 40);
    EXPECT_EQ(image.At(110, baseY - 40), kWhite);
    EXPECT_EQ(columnHeight(160), 1);
    EXPECT_EQ(image.At(160, baseY - 1), kWhite);
    EXPECT_EQ(columnHeight(210), 0);
    EXPECT_EQ(image.At(210, baseY), kWhite);
    // The curve starts on the tallest bar at baseY - 52 and hides one of its pixels.
    EXPECT_EQ(image.At(10, baseY - 52), kBlack);
    // columnHeight would stop at the curve's black pixel, so this bar is counted over all its
    // rows: 80 less the hidden one is 79.
    int barPixels = 0;
    for (int y = baseY - 80; y <= baseY; ++y) barPixels += image.At(10, y) == green;
    EXPECT_EQ(barPixels, 79);
    EXPECT_EQ(image.At(10, baseY - 79), green);
    EXPECT_EQ(image.At(10, baseY - 80), kWhite);

    // The sampled columns stay clear of x = 110, 160 and 210, where the curve passes from one
    // height to the next.
    for (int x : {11, 50, 108}) EXPECT_EQ(image.At(x, baseY - 52), kBlack) << x;
    for (int x : {112, 130, 158}) EXPECT_EQ(image.At(x, baseY - 78), kBlack) << x;
    for (int x : {162, 180, 208}) EXPECT_EQ(image.At(x, baseY - 79), kBlack) << x;
    for (int x : {212, 240, 265}) EXPECT_EQ(image.At(x, baseY - 80), kBlack) << x;
    // An empty bin's column holds only the curve's pixel.
    for (int y = baseY - 80; y <= baseY; ++y) {
        if (y != baseY - 52) {
            EXPECT_EQ(image.At(50, y), kWhite) << y;
        }
    }
    ExpectChartLabels(image, baseY);
}

// Both the tallest bin and the pixel count are 0 here, so there is nothing to scale bars or curve
// by.
TEST(DrawHistogram, AnImageWithoutPixelsGetsFrameAndLabelsOnly) {
    const Counts empty;
    const PixelImage image = Draw(empty, RGB(0, 0, 255), 292);
    ExpectChartFrame(image, 292);
    ExpectEmptyChartArea(image, 292);
    ExpectChartLabels(image, 292);
}

TEST(DrawHistogram, LeavesNoGdiObjectBehindAndPutsBackWhatItSelected) {
    Counts counts;
    // The bins repeat 0 to 16, which mixes empty and filled columns; their sum, and so the pixel
    // count, is 2040.
    for (int i = 0; i < 256; ++i) counts.bins[i] = i % 17;
    for (int32_t count : counts.bins) counts.pixelCount += count;
    PixelCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
    HGDIOBJ pen = GetCurrentObject(canvas.dc, OBJ_PEN);
    HGDIOBJ brush = GetCurrentObject(canvas.dc, OBJ_BRUSH);
    HGDIOBJ font = GetCurrentObject(canvas.dc, OBJ_FONT);
    // An unusual text colour and the opaque mode make a missing restore visible, since the labels
    // are drawn in dark text without a filled background.
    const COLORREF textColour = SetTextColor(canvas.dc, RGB(1, 2, 3));
    SetBkMode(canvas.dc, OPAQUE);
    {
        // The inner block ends the counting before the DC's state is checked below.
        GdiCallCounter counter;
        ASSERT_TRUE(counter.Installed());
        for (int i = 0; i < 100; ++i) {
            DrawHistogram(canvas.dc, counts.bins, counts.pixelCount, RGB(255, 0, 0), 90);
            // A pixel count of 0 with filled bins takes the calls through the case without a
            // usable total as well.
            DrawHistogram(canvas.dc, counts.bins, 0, RGB(0, 255, 0), 191);
        }
        const GdiCallCounts calls = counter.Counts();
        // 2 calls in each of 100 rounds, with at least one object made per call.
        EXPECT_GE(calls.created, 200) << "DrawHistogram makes its pens and font on every call";
        EXPECT_EQ(calls.deleted, calls.created);
        EXPECT_EQ(counter.Live(), 0);
        EXPECT_EQ(calls.deletedWhileSelected, 0);
    }
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), font);
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    SetTextColor(canvas.dc, textColour);
}

TEST(DrawHistogram, ProcessGdiObjectCountIsUnchangedAfter100Charts) {
    Counts counts;
    counts.bins[7] = 3;
    counts.pixelCount = 3;
    PixelCanvas canvas(kCanvasWidth, kCanvasHeight, kBackground);
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // The canvas already holds a DC and a bitmap, so 0 cannot be a real count and comparing it
    // would prove nothing.
    if (before == 0) GTEST_SKIP() << "GetGuiResources counts no GDI objects here (Wine)";
    for (int i = 0; i < 100; ++i)
        DrawHistogram(canvas.dc, counts.bins, counts.pixelCount, RGB(0, 0, 255), 292);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

}  // namespace
