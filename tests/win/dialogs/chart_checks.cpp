// Histogram chart pixel checks. Each check reports how many pixels differ and
// the first of them, not one failure per pixel.
#include "tests/win/dialogs/chart_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Counts the pixels of [left, right] x [top, bottom] for which ok fails.
void ExpectArea(const PixelImage& image, int left, int top, int right, int bottom,
                const std::function<bool(int x, int y, uint32_t pixel)>& ok,
                const std::string& what) {
    int bad = 0;
    std::string first;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const uint32_t pixel = image.At(x, y);
            // Pixels flagged as covered are skipped before ok sees them, so a predicate can
            // compare the whole value with a colour.
            if ((pixel & kCovered) != 0 || ok(x, y, pixel)) continue;
            // The scan goes row by row, so the pixel reported is the leftmost one in the topmost
            // failing row.
            if (bad++ == 0) {
                char text[80];
                std::snprintf(text, sizeof text, "(%d, %d) is %06X", x, y,
                              static_cast<unsigned>(pixel));
                first = text;
            }
        }
    }
    EXPECT_EQ(bad, 0) << what << ": first " << first;
}

bool IsDark(uint32_t pixel) {
    // All three channels must be below half, so a strong colour such as pure red does not count as
    // dark.
    return (pixel >> 16 & 0xFF) < 128 && (pixel >> 8 & 0xFF) < 128 && (pixel & 0xFF) < 128;
}

}  // namespace

void ExpectChartFrame(const PixelImage& image, int baseY) {
    ASSERT_GE(image.width, 267);
    ASSERT_GE(image.height, baseY + 2);
    const auto black = [](int, int, uint32_t pixel) { return pixel == kBlack; };
    // The frame encloses x 10 to 265 and y baseY - 80 to baseY: 256 columns, one for each bin, and
    // 81 rows.
    ExpectArea(image, 9, baseY - 81, 266, baseY - 81, black, "top border");
    ExpectArea(image, 9, baseY + 1, 266, baseY + 1, black, "bottom border");
    ExpectArea(image, 9, baseY - 81, 9, baseY + 1, black, "left border");
    ExpectArea(image, 266, baseY - 81, 266, baseY + 1, black, "right border");
    // Black just outside the top or left edge would mean a frame thicker than one pixel or one
    // drawn out of place.
    const auto notBlack = [](int, int, uint32_t pixel) { return pixel != kBlack; };
    ExpectArea(image, 8, baseY - 82, 267, baseY - 82, notBlack, "above the frame");
    ExpectArea(image, 8, baseY - 81, 8, baseY + 1, notBlack, "left of the frame");
}

void ExpectEmptyChartArea(const PixelImage& image, int baseY) {
    ExpectArea(
        image, 10, baseY - 80, 265, baseY, [](int, int, uint32_t pixel) { return pixel == kWhite; },
        "inside the frame");
}

void ExpectSingleBinChart(const PixelImage& image, int baseY, int bin, uint32_t colour) {
    // Bin 0 is the first column inside the frame, so bin 128 stands at x 138. The expected curve
    // runs along the bottom up to the column before the bar, jumps, and runs along the top from
    // the bar to the right edge.
    const int barX = 10 + bin;
    ExpectChartFrame(image, baseY);
    ExpectArea(
        image, barX, baseY - 79, barX, baseY,
        [&](int, int, uint32_t pixel) { return pixel == colour || (bin > 0 && pixel == kBlack); },
        "the bar: 80 pixels, colour under the curve's jump");
    // For bins above 0 the bar check also accepts black, so an all-black column would pass it. The
    // foot lies below the jump and must show the bar's own colour.
    if (!IsCovered(image, barX, baseY, barX, baseY)) {
        EXPECT_EQ(image.At(barX, baseY), colour) << "foot of the bar";
    }
    ExpectArea(
        image, barX, baseY - 80, 265, baseY - 80,
        [](int, int, uint32_t pixel) { return pixel == kBlack; }, "the curve at the top");
    // At bin 0 the curve has no low part and no jump, and barX - 1 would be the frame's left
    // border.
    if (bin > 0) {
        ExpectArea(
            image, 10, baseY, barX - 1, baseY,
            [](int, int, uint32_t pixel) { return pixel == kBlack; }, "the curve at the bottom");
        // The jump from (barX - 1, baseY) to (barX, baseY - 80) covers every row
        // in one of its two columns.
        int gaps = 0;
        // The first and last rows of the jump are left out because the checks of the curve's two
        // flat parts cover them.
        for (int y = baseY - 79; y < baseY; ++y) {
            if (IsCovered(image, barX - 1, y, barX, y)) continue;
            // Either column will do, since the row at which the line changes columns is not
            // prescribed.
            if (image.At(barX - 1, y) != kBlack && image.At(barX, y) != kBlack) ++gaps;
        }
        EXPECT_EQ(gaps, 0) << "rows that the curve's jump leaves out";
    }
    ExpectArea(
        image, 10, baseY - 80, 265, baseY,
        [&](int x, int y, uint32_t pixel) {
            // The first matching rule decides, so the order matters. At barX - 1 the bottom row is
            // caught by the rule before and must be black, while the rows above may be white or
            // black, depending on where the jump runs.
            if (x == barX && y >= baseY - 79) return pixel == colour || pixel == kBlack;
            if (y == baseY - 80 && x >= barX) return pixel == kBlack;
            if (y == baseY && x < barX) return pixel == kBlack;
            if (x == barX - 1) return pixel == kWhite || pixel == kBlack;
            return pixel == kWhite;
        },
        "nothing else inside the frame");
}

void ExpectChartLabels(const PixelImage& image, int baseY) {
    ASSERT_GE(image.width, 280);
    ASSERT_GE(image.height, baseY + 17);
    const auto countDark = [&](int left, int right) {
        int dark = 0;
        for (int y = baseY + 4; y <= baseY + 16; ++y) {
            for (int x = left; x <= right; ++x) dark += IsDark(image.At(x, y));
        }
        return dark;
    };
    // A label that a control covers cannot be seen; the rest of the checks
    // still hold around it.
    if (!IsCovered(image, 7, baseY + 4, 14, baseY + 16)) {
        // The thresholds are minimums, not exact counts: 8 of the 104 pixels in this box, and 20
        // of 286 for the wider label. They show that text is there without fixing its glyphs.
        EXPECT_GE(countDark(7, 14), 8) << "label 0";
    }
    if (!IsCovered(image, 258, baseY + 4, 279, baseY + 16)) {
        EXPECT_GE(countDark(258, 279), 20) << "label 255";
    }
    // Text drawn in opaque mode would leave a white box around the digits under GDI's default
    // background colour.
    const auto notWhite = [](int, int, uint32_t pixel) { return pixel != kWhite; };
    ExpectArea(image, 7, baseY + 4, 14, baseY + 16, notWhite, "label 0 background (transparent)");
    ExpectArea(image, 258, baseY + 4, 279, baseY + 16, notWhite,
               "label 255 background (transparent)");
    // The colour is sampled from the picture, so the check demands one even colour between the
    // labels and not a particular one.
    const uint32_t background = image.At(30, baseY + 10);
    ExpectArea(
        image, 30, baseY + 3, 250, baseY + 16,
        [&](int, int, uint32_t pixel) { return pixel == background; }, "between the labels");
}
