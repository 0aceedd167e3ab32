// The check of a remembered window rectangle against the monitors there are
// now, and the place of a window beside the main one.
#include "settings/placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

static std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

static bool operator==(const ScreenRect& a, const ScreenRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

const std::vector<ScreenRect> kNone = {};
const std::vector<ScreenRect> kOne = {{0, 0, 1920, 1080}};
// A second screen to the left, lower and smaller.
const std::vector<ScreenRect> kTwo = {{0, 0, 1920, 1080}, {-1280, 200, 0, 1224}};

struct PlacementCase {
    ScreenRect window;
    const std::vector<ScreenRect>* monitors;
    bool visible;
};

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, AWindowIsUsableWhenItsCaptionLiesOnAMonitor) {
    EXPECT_EQ(PlacementIsVisible(GetParam().window, *GetParam().monitors), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, PlacementTest,
    testing::Values(PlacementCase{{100, 100, 900, 700}, &kOne, true},
                    // On the second screen, which was removed.
                    PlacementCase{{-1000, 300, -200, 900}, &kTwo, true},
                    PlacementCase{{-1000, 300, -200, 900}, &kOne, false},
                    // Mostly off the right edge, but 100 pixels of caption remain.
                    PlacementCase{{1820, 100, 2620, 700}, &kOne, true},
                    // Only 40 pixels remain: too little to grab.
                    PlacementCase{{1880, 100, 2680, 700}, &kOne, false},
                    // Caption above the top of the screen, the rest below it.
                    PlacementCase{{100, -400, 900, 200}, &kOne, false},
                    // A few pixels over the top, as a window may be left.
                    PlacementCase{{100, -8, 900, 600}, &kOne, true},
                    // Below the bottom.
                    PlacementCase{{100, 1070, 900, 1600}, &kOne, false},
                    // In the gap above the lower left screen.
                    PlacementCase{{-1000, 0, -200, 150}, &kTwo, false},
                    // Empty or inverted rectangles, no monitors at all.
                    PlacementCase{{100, 100, 100, 700}, &kOne, false},
                    PlacementCase{{900, 700, 100, 100}, &kOne, false},
                    PlacementCase{{100, 100, 900, 700}, &kNone, false}));

TEST(PlaceBesideWindow, AFirstOpeningStandsBesideTheMainWindowInsideTheWorkArea) {
    struct Case {
        const char* what;
        ScreenRect work, main;
        int width, height;
        ScreenRect expected;
    };
    const ScreenRect work = {0, 0, 1600, 1160};  // a taskbar below
    const Case cases[] = {
        {"room below", work, {100, 100, 800, 560}, 700, 260, {100, 560, 800, 820}},
        {"wider than the room right of main's left edge: moved left, still below",
         work,
         {1000, 100, 1600, 500},
         1400,
         260,
         {200, 500, 1600, 760}},
        {"no room below: right of it", work, {0, 0, 700, 1000}, 600, 300, {700, 0, 1300, 300}},
        {"no room below or right: above",
         work,
         {900, 600, 1600, 1000},
         800,
         300,
         {800, 300, 1600, 600}},
        {"room only left", work, {1000, 0, 1600, 1100}, 900, 200, {100, 0, 1000, 200}},
        {"wider than the work area: as wide as it",
         work,
         {100, 100, 800, 500},
         2000,
         260,
         {0, 500, 1600, 760}},
        {"main covers the work area: below, moved up into it",
         work,
         {0, 0, 1600, 1160},
         700,
         260,
         {0, 900, 700, 1160}},
        {"no free place: the one that covers least of main",
         work,
         {0, 300, 1000, 900},
         1200,
         400,
         {0, 0, 1200, 400}},
        {"a work area left of the first screen",
         {-1280, 200, 0, 1184},
         {-1200, 260, -400, 700},
         1100,
         260,
         {-1200, 700, -100, 960}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBesideWindow(c.work, c.main, c.width, c.height, std::nullopt), c.expected)
            << c.what;
}

TEST(PlaceBesideWindow, ARememberedRectangleIsKeptInsideTheWorkArea) {
    struct Case {
        const char* what;
        ScreenRect remembered;
        ScreenRect expected;
    };
    const ScreenRect work = {0, 0, 1600, 1160};
    const ScreenRect main = {100, 100, 800, 560};
    const Case cases[] = {
        {"inside, even over main", {200, 200, 900, 500}, {200, 200, 900, 500}},
        {"past the right edge", {1200, 100, 1900, 400}, {900, 100, 1600, 400}},
        {"above the top", {10, -50, 700, 200}, {10, 0, 700, 250}},
        {"far away", {-100000, 100000, -99000, 100300}, {0, 860, 1000, 1160}},
        {"larger than the work area", {-10, -10, 3000, 2000}, {0, 0, 1600, 1160}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBesideWindow(work, main, 700, 260, c.remembered), c.expected) << c.what;
}

}  // namespace
