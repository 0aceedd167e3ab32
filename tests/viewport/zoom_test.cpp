// The zoom steps, the fit zoom and the title's zoom text.
#include "viewport/zoom.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// These tests hold the zoom fractions to exact values: stepping along kZoomSteps, fitting an image
// into an area, and the percentage text for the title. The neighbour test uses the list itself as
// its expected values, so it proves little unless the order test passes too. Fit results are
// checked against worked fractions and then, for random sizes, through ZoomedLength, which turns a
// zoom into a length in view pixels. Suffix adapts the buffer-filling formatter so that its text
// can be compared as a string.
TEST(ZoomSteps, OneStepFromActualSizeGoesTo200And50Percent) {
    EXPECT_EQ(ZoomStepIn(kActualSize), MakeZoom(2, 1));
    EXPECT_EQ(ZoomStepOut(kActualSize), MakeZoom(1, 2));
}

TEST(ZoomSteps, ListRunsFromAThirtySecondTo3200PercentInIncreasingOrder) {
    ASSERT_GE(kZoomStepCount, 3u);
    EXPECT_LE(CompareZoom(kZoomSteps[0], MakeZoom(1, 32)), 0);
    EXPECT_GE(CompareZoom(kZoomSteps[kZoomStepCount - 1], MakeZoom(32, 1)), 0);
    // The comparison is strict, so a value listed twice fails as well as one out of order.
    for (std::size_t i = 1; i < kZoomStepCount; ++i)
        EXPECT_LT(CompareZoom(kZoomSteps[i - 1], kZoomSteps[i]), 0) << i;
    // Above 100 % only whole factors, so that blocks are square.
    for (std::size_t i = 0; i < kZoomStepCount; ++i)
        if (CompareZoom(kZoomSteps[i], kActualSize) > 0) {
            EXPECT_EQ(kZoomSteps[i].den, 1) << i;
        }
}

TEST(ZoomSteps, EveryStepInAndOutReachesTheNeighbourAndStopsAtTheEnds) {
    for (std::size_t i = 0; i < kZoomStepCount; ++i) {
        const Zoom in = ZoomStepIn(kZoomSteps[i]);
        const Zoom out = ZoomStepOut(kZoomSteps[i]);
        // The index is clamped: at the last entry i + 1 equals the count, so stepping in must
        // return that same entry, and stepping out at 0 must do likewise.
        EXPECT_EQ(in, kZoomSteps[i + 1 < kZoomStepCount ? i + 1 : i]) << i;
        EXPECT_EQ(out, kZoomSteps[i > 0 ? i - 1 : 0]) << i;
    }
}

TEST(ZoomSteps, FromAFitZoomAStepGoesToTheNextListedValueOnThatSide) {
    struct Case {
        Zoom fit, in, out;
    };
    // 9/50 is 18 %, between 1/6 (16.7 %) and 1/4 (25 %), so the two steps land on those. 3/1000
    // lies below the smallest entry: stepping out has nowhere to go and must return the zoom
    // unchanged instead of jumping up to 1/32.
    const Case cases[] = {
        {MakeZoom(9, 50), MakeZoom(1, 4), MakeZoom(1, 6)},        // 18 %
        {MakeZoom(1, 5), MakeZoom(1, 4), MakeZoom(1, 6)},         // 20 %
        {MakeZoom(999, 1000), MakeZoom(1, 1), MakeZoom(1, 2)},    // just under 100 %
        {MakeZoom(3, 1000), MakeZoom(1, 32), MakeZoom(3, 1000)},  // below the list
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomStepIn(c.fit), c.in) << c.fit.num << "/" << c.fit.den;
        EXPECT_EQ(ZoomStepOut(c.fit), c.out) << c.fit.num << "/" << c.fit.den;
    }
}

TEST(FitZoom, IsTheLargestZoomAtMost100PercentAtWhichTheImageFits) {
    struct Case {
        int64_t w, h, areaW, areaH;
        Zoom want;
    };
    // The smaller of the two side ratios decides. For 8000 x 6000 in 1920 x 1080 they are 0.24 and
    // 0.18, so the height wins with 1080/6000 = 9/50. Images that already fit stay at actual size
    // and are not enlarged.
    const Case cases[] = {
        {8000, 6000, 1920, 1080, MakeZoom(9, 50)}, {4000, 3000, 1000, 1000, MakeZoom(1, 4)},
        {100, 50, 300, 400, kActualSize},          {300, 400, 300, 400, kActualSize},
        {301, 400, 300, 400, MakeZoom(300, 301)},  {1, 200000, 300, 1000, MakeZoom(1, 200)},
        {200000, 1, 1000, 300, MakeZoom(1, 200)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitZoom(c.w, c.h, c.areaW, c.areaH), c.want) << c.w << "x" << c.h;
}

TEST(FitZoom, FillsTheTighterSideExactlyAndFitsTheOther) {
    // The fixed seed gives the same 2000 cases on every run, so a failure can be reproduced.
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        const int64_t w = 1 + random() % 50000, h = 1 + random() % 50000;
        const int64_t areaW = 300 + random() % 3000, areaH = 100 + random() % 2000;
        const Zoom zoom = FitZoom(w, h, areaW, areaH);
        ASSERT_LE(CompareZoom(zoom, kActualSize), 0);
        const int64_t zw = ZoomedLength(w, zoom), zh = ZoomedLength(h, zoom);
        ASSERT_LE(zw, areaW) << w << "x" << h << " in " << areaW << "x" << areaH;
        ASSERT_LE(zh, areaH) << w << "x" << h << " in " << areaW << "x" << areaH;
        // Largest: at 100 % the image fits; otherwise one side is filled.
        if (zoom == kActualSize) {
            ASSERT_TRUE(w <= areaW && h <= areaH);
        } else {
            // Either side may be the limiting one, so reaching the area's edge on one of them is
            // enough.
            ASSERT_TRUE(zw == areaW || zh == areaH);
        }
    }
}

TEST(FitZoom, ImagesWiderThanTheFractionAllowsStillFit) {
    // An exact fit of 2147483647 pixels into 1000 needs a very large denominator. The result may
    // therefore be coarser than exact, and a width from 801 to 1000 is accepted.
    const int64_t w = (int64_t{1} << 31) - 1;
    const Zoom zoom = FitZoom(w, 1, 1000, 400);
    EXPECT_LE(zoom.den, kMaxZoomPart);
    EXPECT_GE(zoom.num, 1);
    EXPECT_LE(ZoomedLength(w, zoom), 1000);
    EXPECT_GT(ZoomedLength(w, zoom), 800);
}

std::wstring Suffix(Zoom zoom) {
    // The string is built up to the first null character, so the formatter has to terminate its
    // text within the 32 characters.
    wchar_t text[32];
    FormatZoomSuffix(zoom, text, 32);
    return text;
}

TEST(ZoomText, WholePercentagesAndOneDecimalBelowTenPercent) {
    EXPECT_EQ(Suffix(kActualSize), L"");
    EXPECT_EQ(Suffix(MakeZoom(1, 4)), L" (25%)");
    EXPECT_EQ(Suffix(MakeZoom(1, 2)), L" (50%)");
    EXPECT_EQ(Suffix(MakeZoom(2, 1)), L" (200%)");
    EXPECT_EQ(Suffix(MakeZoom(32, 1)), L" (3200%)");
    EXPECT_EQ(Suffix(MakeZoom(1, 32)), L" (3.1%)");
    EXPECT_EQ(Suffix(MakeZoom(1, 12)), L" (8.3%)");
    // Exactly 10 % already counts as a whole percentage; the decimal belongs to values below it.
    EXPECT_EQ(Suffix(MakeZoom(1, 10)), L" (10%)");
    EXPECT_EQ(Suffix(MakeZoom(1, 3)), L" (33%)");
    EXPECT_EQ(Suffix(MakeZoom(1, 6)), L" (16%)");  // truncated, as every percentage here
    EXPECT_EQ(Suffix(MakeZoom(9, 50)), L" (18%)");
    // 99.9 % is cut to 99, so a zoom just below actual size does not read as 100 %.
    EXPECT_EQ(Suffix(MakeZoom(999, 1000)), L" (99%)");
    EXPECT_EQ(Suffix(MakeZoom(1, 200)), L" (0.5%)");
}

}  // namespace
