// The check of a remembered window rectangle against the monitors there are now.
#include "settings/placement.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
