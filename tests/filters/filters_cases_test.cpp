// The filters on small pictures whose results are known by hand: uniform
// planes, steps, single pixels, lines, the median's nine-value cases, the
// strength arithmetic, tiny images and the border. Each case runs on every
// instruction-set path this machine has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tests/filters/filter_list.h"
#include "tests/filters/test_image.h"

namespace {

// One grey picture stands for all three planes, as FromGrey builds the image from it. The expected
// picture covers the border too, so each case also checks the border mode. The filter name must be
// one that FindFilter knows, or the test stops at its first assertion.
struct WorkedCase {
    std::string what;
    const char* filter;  // batch name
    GreyPicture input;
    GreyPicture expected;
};

// gtest finds this overload through the argument's type, so it has to stay in the same namespace
// as WorkedCase.
void PrintTo(const WorkedCase& c, std::ostream* out) {
    *out << c.filter << ": " << c.what;
}

// Sets the pixels x0 <= x <= x1, y0 <= y <= y1 (plane rows) to value.
GreyPicture Paint(GreyPicture picture, int x0, int x1, int y0, int y1, uint8_t value) {
    // Both ends are included and nothing is clipped, so the caller must stay inside the picture.
    // The picture is taken by value, which lets calls be nested: a block can be painted and then a
    // hole put in it, with the original left as it was.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) picture.at(x, y) = value;
    return picture;
}

// A 3 x 3 picture from its rows on screen, top row first: the last row given
// is plane row 0.
GreyPicture Screen3x3(std::vector<uint8_t> top, std::vector<uint8_t> middle,
                      std::vector<uint8_t> bottom) {
    GreyPicture picture = Uniform(3, 3, 0);
    // Listed from the bottom up, so that the index is the plane row: rows[0] is the last row on
    // screen.
    const std::vector<uint8_t>* rows[3] = {&bottom, &middle, &top};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) picture.at(x, y) = (*rows[y])[x];
    return picture;
}

// For a 3 x 3 picture this is (1, 1), the only pixel a filter computes. The other eight stay,
// which is what KeepBorder asks of the expected picture.
GreyPicture WithCentre(GreyPicture picture, uint8_t value) {
    picture.at(picture.width / 2, picture.height / 2) = value;
    return picture;
}

// Neighbouring pixels always differ, so a filter that wrongly touched a tiny picture would be
// likely to show. The cast wraps at 256: at (1, 8) the sum is 37 + 728 + 11 = 776, stored as 8.
GreyPicture Pattern(int width, int height) {
    GreyPicture picture = Uniform(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = static_cast<uint8_t>(x * 37 + y * 91 + 11);
    return picture;
}

// Nine cases for each filter in the table, so a new filter is covered as soon as AllFilters lists
// it with the right border mode.
void AddUniformAndTinyCases(std::vector<WorkedCase>& cases) {
    for (const FilterUnderTest& filter : AllFilters()) {
        const bool keep = filter.border == KeepBorder;
        // In a flat picture the mean, the sharpened value and the median are all v again, whereas
        // the kernels that add up to 0 give 0 inside and ZeroBorder gives 0 around it.
        for (const uint8_t v : {0, 77, 255})
            cases.push_back({std::string("uniform ") + std::to_string(v), filter.name,
                             Uniform(6, 5, v), keep ? Uniform(6, 5, v) : Uniform(6, 5, 0)});
        // No interior: KeepBorder changes nothing, ZeroBorder blackens all.
        for (const auto& [w, h] : {std::pair{1, 1}, {2, 2}, {2, 9}, {9, 2}, {1, 7}, {7, 1}})
            cases.push_back({"no interior " + std::to_string(w) + "x" + std::to_string(h),
                             filter.name, Pattern(w, h), keep ? Pattern(w, h) : Uniform(w, h, 0)});
    }
}

void AddSmoothingCases(std::vector<WorkedCase>& cases) {
    // The nine values add up to 40, and 40 / 9 truncates to 4. The centre starts at 0, so a filter
    // that did nothing would fail.
    const GreyPicture sum40 = Screen3x3({7, 8, 9}, {4, 0, 6}, {1, 2, 3});
    cases.push_back({"3x3 computes only the centre", "mean", sum40, WithCentre(sum40, 4)});
    const GreyPicture sum17 = Screen3x3({2, 2, 2}, {2, 1, 2}, {2, 2, 2});
    cases.push_back({"mean truncates 17 / 9 to 1", "mean", sum17, WithCentre(sum17, 1)});
    const GreyPicture sum26 = Screen3x3({3, 3, 3}, {3, 2, 3}, {3, 3, 3});
    cases.push_back({"mean truncates 26 / 9 to 2", "mean", sum26, WithCentre(sum26, 2)});

    // Sharpen4 gives the corners no weight, so the bright corners must not pull the centre down: 5
    // x 255 - 0 = 1275, clamped to 255.
    const GreyPicture brightCentre = Screen3x3({255, 0, 255}, {0, 255, 0}, {255, 0, 255});
    cases.push_back({"sharpen4 clamps 5 x 255 to 255", "sharpen4", brightCentre, brightCentre});
    const GreyPicture darkCentre = Screen3x3({0, 255, 0}, {255, 0, 255}, {0, 255, 0});
    cases.push_back({"sharpen4 clamps -4 x 255 to 0", "sharpen4", darkCentre, darkCentre});
    // The four direct neighbours add up to 300, so sharpen4 gives 500 - 300 = 200. All eight add
    // up to 440, so sharpen8 gives 900 - 440 = 460.
    const GreyPicture mild = Screen3x3({50, 90, 40}, {80, 100, 70}, {30, 60, 20});
    cases.push_back({"sharpen4 inside the range", "sharpen4", mild, WithCentre(mild, 200)});
    cases.push_back({"sharpen8 clamps 460 to 255", "sharpen8", mild, WithCentre(mild, 255)});
    // 9 x 100 - 8 x 200 = -700, which must end at 0 and not wrap round in a byte.
    const GreyPicture pit = Screen3x3({200, 200, 200}, {200, 100, 200}, {200, 200, 200});
    cases.push_back({"sharpen8 clamps -700 to 0", "sharpen8", pit, WithCentre(pit, 0)});
    // The eight neighbours add up to 470, so sharpen8 gives 630 - 470 = 160. The Laplacians give
    // 240 - 280 = -40 and 470 - 560 = -90, and the expected 40 and 90 show that the sign is
    // dropped, not clamped to 0.
    const GreyPicture flat = Screen3x3({60, 60, 60}, {60, 70, 60}, {60, 60, 50});
    cases.push_back({"sharpen8 inside the range", "sharpen8", flat, WithCentre(flat, 160)});
    cases.push_back(
        {"laplacian4 inside the range", "laplacian4", flat, WithCentre(Uniform(3, 3, 0), 40)});
    cases.push_back(
        {"laplacian8 inside the range", "laplacian8", flat, WithCentre(Uniform(3, 3, 0), 90)});

    // All eight neighbours of the spot have it in reach with weight 1, and the spot itself gives
    // -8 x 255, whose size clamps to 255: a full 3 x 3 block.
    const GreyPicture spot = Paint(Uniform(7, 7, 0), 3, 3, 3, 3, 255);
    cases.push_back({"laplacian8 on one bright pixel", "laplacian8", spot,
                     Paint(Uniform(7, 7, 0), 2, 4, 2, 4, 255)});
    // Without corner weights only the direct neighbours answer, so the two painted bars form a
    // plus sign.
    cases.push_back({"laplacian4 on one bright pixel", "laplacian4", spot,
                     Paint(Paint(Uniform(7, 7, 0), 2, 4, 3, 3, 255), 3, 3, 2, 4, 255)});
}

void AddEdgeCases(std::vector<WorkedCase>& cases) {
    // Vertical step: 0 in columns x < 3, 255 from column 3 on.
    const GreyPicture vertical = Paint(Uniform(8, 5, 0), 3, 7, 0, 4, 255);
    // Column 2 has 255 on its right and 0 on its left, and so has column 3; elsewhere the two
    // sides are equal. Rows 0 and 4 are border and stay black.
    const GreyPicture columns2And3 = Paint(Uniform(8, 5, 0), 2, 3, 1, 3, 255);
    // Roberts looks only at the pixel, its right neighbour and the two below them, so just column
    // 2 straddles the step; from column 3 on all four pixels are 255.
    const GreyPicture column2 = Paint(Uniform(8, 5, 0), 2, 2, 1, 3, 255);
    for (const char* name : {"prewitt-x", "sobel-x", "prewitt-strength", "sobel-strength"})
        cases.push_back({"vertical step", name, vertical, columns2And3});
    // Rows above and below are alike here, so their weights cancel to 0.
    for (const char* name : {"prewitt-y", "sobel-y"})
        cases.push_back({"vertical step", name, vertical, Uniform(8, 5, 0)});
    for (const char* name : {"roberts-x", "roberts-y", "roberts-strength"})
        cases.push_back({"vertical step", name, vertical, column2});
    // The response is now negative, yet the result is the same as for the rising step because only
    // its size counts.
    const GreyPicture falling = Paint(Uniform(8, 5, 255), 3, 7, 0, 4, 0);
    cases.push_back({"vertical step down", "sobel-x", falling, columns2And3});

    // Horizontal step: 0 in plane rows y < 3 (the lower part), 255 above.
    const GreyPicture horizontal = Paint(Uniform(6, 8, 0), 0, 5, 3, 7, 255);
    // Plane row 2 has the bright row 3 above it and row 3 has the dark row 2 below it, so both
    // respond.
    const GreyPicture rows2And3 = Paint(Uniform(6, 8, 0), 1, 4, 2, 3, 255);
    // Roberts compares a row with plane row y - 1, so only row 3, bright over dark, responds. Row
    // 2 is dark over dark.
    const GreyPicture row3 = Paint(Uniform(6, 8, 0), 1, 4, 3, 3, 255);
    for (const char* name : {"prewitt-y", "sobel-y", "prewitt-strength", "sobel-strength"})
        cases.push_back({"horizontal step", name, horizontal, rows2And3});
    for (const char* name : {"prewitt-x", "sobel-x"})
        cases.push_back({"horizontal step", name, horizontal, Uniform(6, 8, 0)});
    for (const char* name : {"roberts-x", "roberts-y", "roberts-strength"})
        cases.push_back({"horizontal step", name, horizontal, row3});

    // One bright pixel at (4, 4). Roberts X pairs a pixel with the one below
    // right on screen (plane row y - 1), Y the right one with the one below.
    const GreyPicture spot = Paint(Uniform(9, 9, 0), 4, 4, 4, 4, 255);
    // The spot itself stays black: the centre weight is 0 in both kernels and all its neighbours
    // are 0.
    const GreyPicture ring = Paint(Paint(Uniform(9, 9, 0), 3, 5, 3, 5, 255), 4, 4, 4, 4, 0);
    for (const char* name : {"prewitt-strength", "sobel-strength"})
        cases.push_back({"one bright pixel", name, spot, ring});
    // The union of the next two cases: X answers at (4, 4) and (3, 5), Y at (3, 4) and (4, 5),
    // together a 2 x 2 block.
    cases.push_back(
        {"one bright pixel", "roberts-strength", spot, Paint(Uniform(9, 9, 0), 3, 4, 4, 5, 255)});
    cases.push_back({"one bright pixel", "roberts-x", spot,
                     Paint(Paint(Uniform(9, 9, 0), 4, 4, 4, 4, 255), 3, 3, 5, 5, 255)});
    cases.push_back({"one bright pixel", "roberts-y", spot,
                     Paint(Paint(Uniform(9, 9, 0), 3, 3, 4, 4, 255), 4, 4, 5, 5, 255)});
    // The middle column of the kernel is 0, so the pixels straight above and below the spot, and
    // the spot itself, give nothing.
    cases.push_back({"one bright pixel", "sobel-x", spot,
                     Paint(Paint(Uniform(9, 9, 0), 3, 5, 3, 5, 255), 4, 4, 3, 5, 0)});

    // The strength's arithmetic through Roberts on 3 x 3: SX = centre minus
    // the pixel below right on screen, SY = right neighbour minus the pixel
    // below.
    struct Strength {
        // The four pixels Roberts reads, then the expected root. Zeros on one side let SX and SY
        // be set one by one, with either sign.
        uint8_t centre, belowRight, right, below;
        uint8_t result;
    };
    // In turn: the root of 2 truncated to 1, an exact 5, the same 5 from -3 and -4, 282 clamped to
    // 255, 255 reached without clamping, and 14.14 truncated to 14.
    for (const Strength s :
         {Strength{1, 0, 1, 0, 1}, Strength{3, 0, 4, 0, 5}, Strength{0, 3, 0, 4, 5},
          Strength{200, 0, 200, 0, 255}, Strength{255, 0, 0, 0, 255}, Strength{10, 0, 10, 0, 14}}) {
        const GreyPicture input =
            Screen3x3({0, 0, 0}, {0, s.centre, s.right}, {0, s.below, s.belowRight});
        cases.push_back({"strength of SX=" + std::to_string(s.centre - s.belowRight) +
                             " SY=" + std::to_string(s.right - s.below),
                         "roberts-strength", input, WithCentre(Uniform(3, 3, 0), s.result)});
    }
}

void AddMedianCases(std::vector<WorkedCase>& cases) {
    // One odd value among nine can never be the fifth in order, so the spot goes from every window
    // that holds it.
    cases.push_back({"one bright pixel vanishes", "median",
                     Paint(Uniform(7, 7, 0), 3, 3, 3, 3, 255), Uniform(7, 7, 0)});
    cases.push_back({"one dark pixel vanishes", "median", Paint(Uniform(7, 7, 255), 3, 3, 3, 3, 0),
                     Uniform(7, 7, 255)});
    // A line one pixel wide goes except where it crosses the kept border.
    const GreyPicture hLine = Paint(Uniform(9, 9, 0), 0, 8, 3, 3, 255);
    // An interior window holds at most three line pixels, fewer than the five needed to win. The
    // ends at x = 0 and x = 8 are border and stay.
    cases.push_back({"horizontal line of one pixel", "median", hLine, Paint(hLine, 1, 7, 3, 3, 0)});
    const GreyPicture vLine = Paint(Uniform(9, 9, 0), 4, 4, 0, 8, 255);
    cases.push_back({"vertical line of one pixel", "median", vLine, Paint(vLine, 4, 4, 1, 7, 0)});
    // A window centred on either row of the line holds six bright pixels, and one centred just
    // outside holds three, so nothing changes.
    const GreyPicture hLine2 = Paint(Uniform(9, 9, 0), 0, 8, 3, 4, 255);
    cases.push_back({"horizontal line of two pixels", "median", hLine2, hLine2});
    const GreyPicture vLine2 = Paint(Uniform(9, 9, 0), 4, 5, 0, 8, 255);
    cases.push_back({"vertical line of two pixels", "median", vLine2, vLine2});
    // Next to the step six of the nine pixels lie on the centre's own side, so the edge stays
    // sharp instead of being averaged.
    const GreyPicture vStep = Paint(Uniform(8, 6, 20), 4, 7, 0, 5, 200);
    cases.push_back({"vertical step edge", "median", vStep, vStep});
    const GreyPicture hStep = Paint(Uniform(8, 6, 20), 0, 7, 2, 5, 200);
    cases.push_back({"horizontal step edge", "median", hStep, hStep});

    std::vector<uint8_t> values(9);
    std::iota(values.begin(), values.end(), 1);
    // The seed is fixed, so a build repeats the same arrangements on every run. The expected 5
    // holds for any order, so the test does not depend on how the library shuffles.
    std::mt19937 random(7);
    for (int k = 0; k < 12; ++k) {
        const GreyPicture input =
            Screen3x3({values[0], values[1], values[2]}, {values[3], values[4], values[5]},
                      {values[6], values[7], values[8]});
        cases.push_back({"nine values 1 to 9, arrangement " + std::to_string(k), "median", input,
                         WithCentre(input, 5)});
        // Shuffled after the case is added, so arrangement 0 is the plain order 1 to 9, with 5
        // already in the centre.
        std::shuffle(values.begin(), values.end(), random);
    }
    const GreyPicture fiveNines = Screen3x3({9, 0, 9}, {0, 9, 0}, {9, 0, 9});
    cases.push_back({"four 0s and five 9s", "median", fiveNines, fiveNines});
    // Five 9s again, but the centre is 0 and must change to 9; the case before would also pass if
    // the filter did nothing.
    const GreyPicture fiveNinesOffCentre = Screen3x3({9, 9, 9}, {0, 0, 9}, {0, 0, 9});
    cases.push_back({"four 0s and five 9s, centre 0", "median", fiveNinesOffCentre,
                     WithCentre(fiveNinesOffCentre, 9)});
    const GreyPicture fiveZeros = Screen3x3({0, 9, 0}, {9, 9, 9}, {0, 0, 0});
    cases.push_back({"five 0s and four 9s", "median", fiveZeros, WithCentre(fiveZeros, 0)});
}

// The index of a case in this list ends up in its test name, so a case added in the middle renames
// those after it.
std::vector<WorkedCase> WorkedCases() {
    std::vector<WorkedCase> cases;
    AddUniformAndTinyCases(cases);
    AddSmoothingCases(cases);
    AddEdgeCases(cases);
    AddMedianCases(cases);
    return cases;
}

class FilterWorkedCase : public testing::TestWithParam<WorkedCase> {};

// The filters work in place, so each run starts from a fresh image of the input. The reference is
// held to the same expected picture as the fast filter, so a mistake shared by the two cannot pass
// unseen here.
TEST_P(FilterWorkedCase, GivesTheKnownPlanes) {
    const WorkedCase& c = GetParam();
    const FilterUnderTest* filter = FindFilter(c.filter);
    ASSERT_NE(filter, nullptr) << c.filter;
    const TestImage expected = FromGrey(c.expected);
    for (const FilterIsa isa : RunnableIsas()) {
        // Lives for one turn of the loop; its destructor returns to the detected path before the
        // next one is forced.
        ForcedIsa forced(isa);
        TestImage image = FromGrey(c.input);
        filter->fast(image.record());
        EXPECT_EQ(DescribeDifference(image, expected), "") << IsaName(isa);
        TestImage byReference = FromGrey(c.input);
        filter->reference(byReference.record());
        EXPECT_EQ(DescribeDifference(byReference, expected), "") << "the reference";
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterWorkedCase, testing::ValuesIn(WorkedCases()),
                         [](const testing::TestParamInfo<WorkedCase>& param) {
                             // gtest takes only letters, digits and underscores in these names and
                             // wants each to be unique. The index sees to the second, as different
                             // texts can become alike once their signs are replaced. The first
                             // case becomes mean_uniform_0_0.
                             std::string name = std::string(param.param.filter) + "_" +
                                                param.param.what + "_" +
                                                std::to_string(param.index);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Red, green and blue each 255 in five of the nine pixels, no pixel white:
// each colour's median is 255 on its own, so the centre turns white.
TEST(FilterMedian, ColoursAreFilteredApart) {
    // Index 4 is the centre: red and green are on there and blue is off, so only blue's centre has
    // to change. A filter that ranked whole pixels could not give white, since no pixel is white.
    const bool red[9] = {1, 1, 1, 1, 1, 0, 0, 0, 0};
    const bool green[9] = {0, 0, 0, 0, 1, 1, 1, 1, 1};
    const bool blue[9] = {1, 1, 1, 0, 0, 0, 0, 1, 1};
    for (const FilterIsa isa : RunnableIsas()) {
        ForcedIsa forced(isa);
        TestImage image(3, 3);
        for (int i = 0; i < 9; ++i) {
            ASSERT_FALSE(red[i] && green[i] && blue[i]);
            image.plane(0)[i] = red[i] ? 255 : 0;
            image.plane(1)[i] = green[i] ? 255 : 0;
            image.plane(2)[i] = blue[i] ? 255 : 0;
        }
        // Copied before the filter runs, so it keeps the input's border, which the median must
        // leave as it is.
        TestImage expected(image);
        for (int c = 0; c < 3; ++c) expected.at(c, 1, 1) = 255;
        Median3x3(image.record());
        EXPECT_EQ(DescribeDifference(image, expected), "") << IsaName(isa);
    }
}

// A selection network that is right for every pattern of 0s and 1s is right
// for all values (the 0-1 principle), so the 512 black-and-white
// neighbourhoods check the median completely.
TEST(FilterMedian, EveryBlackAndWhiteNeighbourhood) {
    for (const FilterIsa isa : RunnableIsas()) {
        ForcedIsa forced(isa);
        for (int pattern = 0; pattern < 512; ++pattern) {
            TestImage image(3, 3);
            int white = 0;
            for (int i = 0; i < 9; ++i) {
                // Bit i of the pattern is pixel i, so the patterns 0 to 511 run through every way
                // to colour nine pixels.
                const bool on = (pattern >> i) & 1;
                white += on;
                for (int c = 0; c < 3; ++c) image.plane(c)[i] = on ? 255 : 0;
            }
            TestImage expected(image);
            // With five or more white pixels the fifth in order is white. Pattern 15 has four and
            // gives 0, pattern 31 has five and gives 255.
            for (int c = 0; c < 3; ++c) expected.at(c, 1, 1) = white >= 5 ? 255 : 0;
            Median3x3(image.record());
            ASSERT_EQ(DescribeDifference(image, expected), "")
                << IsaName(isa) << " pattern " << pattern;
        }
    }
}

// Every (|SX|, |SY|) pair that Roberts can produce, each from its own 2 x 2
// block: the pixel at odd (x, y) is |SX|, its right neighbour |SY|, and the
// two pixels below them on screen are 0. The root must be the exact integer
// square root, clamped.
TEST(FilterStrength, EveryRobertsPairGivesTheIntegerRoot) {
    // 256 blocks of two pixels and one leading border column or row. The last block starts at 511,
    // which is still interior; its right neighbour at 512 is the border, which is read but not
    // computed.
    constexpr int kSide = 2 * 256 + 1;
    TestImage input(kSide, kSide);
    for (int sy = 0; sy < 256; ++sy)
        for (int sx = 0; sx < 256; ++sx)
            for (int c = 0; c < 3; ++c) {
                // Only odd plane rows are written, so the row below each block, 2 * sy, stays 0.
                // SX is then sx - 0 and SY is sy - 0.
                input.at(c, 2 * sx + 1, 2 * sy + 1) = static_cast<uint8_t>(sx);
                input.at(c, 2 * sx + 2, 2 * sy + 1) = static_cast<uint8_t>(sy);
            }
    for (const FilterIsa isa : RunnableIsas()) {
        ForcedIsa forced(isa);
        TestImage image(input);
        // One call computes all 65536 pairs; the loops below then read only the first pixel of
        // each block.
        EdgeRoberts(image.record(), EdgeStrength);
        for (int sy = 0; sy < 256; ++sy)
            for (int sx = 0; sx < 256; ++sx) {
                const int q = sx * sx + sy * sy;
                // Counted up in whole numbers, so no floating-point rounding can enter the
                // expected value. The largest q is 130050, whose root 360 is then clamped to 255.
                int root = 0;
                while ((root + 1) * (root + 1) <= q) ++root;
                const int expected = std::min(root, 255);
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(image.at(c, 2 * sx + 1, 2 * sy + 1), expected)
                        << IsaName(isa) << " SX=" << sx << " SY=" << sy;
            }
    }
}

// Each colour goes through the same rule on its own, so grey stays grey.
TEST(Filters, GreyStaysGrey) {
    // Checks only that the three planes end up equal, not that their values are right; a filter
    // that spoiled all three alike would pass here.
    for (const FilterIsa isa : RunnableIsas()) {
        ForcedIsa forced(isa);
        for (const FilterUnderTest& filter : AllFilters()) {
            TestImage image(23, 19);
            FillRandom(image, 99, Content::kAnyByte);
            // Plane 0 is copied over the other two, since the random fill need not make them
            // equal.
            std::copy_n(image.plane(0), 23 * 19, image.plane(1));
            std::copy_n(image.plane(0), 23 * 19, image.plane(2));
            filter.fast(image.record());
            EXPECT_TRUE(std::equal(image.plane(0), image.plane(0) + 23 * 19, image.plane(1)) &&
                        std::equal(image.plane(0), image.plane(0) + 23 * 19, image.plane(2)))
                << filter.name << " " << IsaName(isa);
        }
    }
}

// Arguments outside 4 / 8 and the three edge modes do nothing at all, rather
// than picking some kernel; an empty record is left alone.
TEST(Filters, UnknownArgumentsLeaveTheImageAlone) {
    // One image goes through all seven calls and is compared once at the end, so a failure does
    // not tell which call changed it. No path is forced, so this runs on the current one.
    TestImage image(9, 7);
    FillRandom(image, 5, Content::kAnyByte);
    const TestImage before(image);
    Sharpen3x3(image.record(), 5);
    Sharpen3x3(image.record(), 0);
    Laplacian3x3(image.record(), -4);
    Laplacian3x3(image.record(), 9);
    EdgeRoberts(image.record(), static_cast<EdgeMode>(3));
    EdgePrewitt(image.record(), static_cast<EdgeMode>(-1));
    EdgeSobel(image.record(), static_cast<EdgeMode>(100));
    EXPECT_EQ(DescribeDifference(image, before), "");

    // ResetImage has to come first to put the record into its empty state. The null red plane
    // afterwards shows that neither filter gave the record any pixels.
    ImageRecord empty;
    ResetImage(empty);
    Median3x3(empty);
    EdgeSobel(empty, EdgeStrength);
    EXPECT_EQ(empty.red, nullptr);
}

}  // namespace
