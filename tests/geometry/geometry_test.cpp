// The geometry operations against the plain references, the identities of
// the turns, the sizes of a rotated canvas, and the same bytes for any
// number of threads.
#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "geometry/geometry_isa.h"
#include "geometry/resize_testing.h"
#include "tests/geometry/geometry_reference.h"
#include "tests/support/test_images.h"

namespace {

// Width before height, as in the arguments of RandomImage and RotatedSize.
struct Size {
    int32_t w, h;
};

// 1 x 1, one row, one column, tile multiples and odd sizes on either side of
// the 16-pixel tiles of the turns.
const Size kSizes[] = {{1, 1},   {1, 17},  {17, 1},  {2, 2},    {16, 16},
                       {17, 33}, {33, 17}, {64, 48}, {100, 37}, {5, 200}};

std::string Named(Size s) {
    return std::to_string(s.w) + " x " + std::to_string(s.h);
}

using Operation = std::function<void(ImageRecord&)>;

// Works on a copy, since the operations change their image in place; one input can so serve
// several operations and still be compared with the results.
TestImage Apply(const TestImage& in, const Operation& op) {
    TestImage out(in);
    op(out.record);
    return out;
}

// The vector builds of the resampling and rotation loops that this machine
// runs, each to be compared with the baseline.
std::vector<GeometryIsa> VectorBuilds() {
    // Empty on a machine that runs neither build, in which case tests that compare builds have
    // nothing to do and skip themselves.
    std::vector<GeometryIsa> builds;
    for (GeometryIsa isa : {GeometryIsa::kAvx2, GeometryIsa::kAvx512})
        if (GeometryIsaRuns(isa)) builds.push_back(isa);
    return builds;
}

const char* IsaName(GeometryIsa isa) {
    return isa == GeometryIsa::kAvx512 ? "AVX-512"
           : isa == GeometryIsa::kAvx2 ? "AVX2"
                                       : "baseline";
}

// image after op on every build of the loops that this machine runs; each
// vector build's bytes must be the baseline's.
void ExpectEveryBuildGivesTheBaselineBytes(const TestImage& image, const Operation& op) {
    // The chosen build is a setting outside the image that stays until it is changed, so it must
    // be set before the operation runs. A failing ASSERT in this helper leaves the helper but not
    // the test that called it.
    ASSERT_TRUE(SetGeometryIsaForTesting(GeometryIsa::kBaseline));
    const TestImage baseline = Apply(image, op);
    for (GeometryIsa isa : VectorBuilds()) {
        SCOPED_TRACE(IsaName(isa));
        ASSERT_TRUE(SetGeometryIsaForTesting(isa));
        // Equality and not a tolerance: results may not depend on the processor.
        EXPECT_TRUE(SamePixels(baseline, Apply(image, op)));
    }
    // Gives the choice back to the machine; otherwise later tests would run with the last build
    // set here.
    ResetGeometryIsaForTesting();
}

TEST(Turns, MoveEveryPixelWhereTheClockwiseTurnPutsIt) {
    // In order of clockwise quarters, so turns[q - 1] is matched with ReferenceTurn(in, q).
    const Operation turns[] = {[](ImageRecord& i) { Rotate90(i); },
                               [](ImageRecord& i) { Rotate180(i); },
                               [](ImageRecord& i) { Rotate270(i); }};
    for (Size s : kSizes) {
        // Random pixels make a misplaced one visible, where a flat or symmetric picture could hide
        // it.
        const TestImage in = RandomImage(s.w, s.h, 7);
        for (int q = 1; q <= 3; ++q) {
            SCOPED_TRACE(Named(s) + ", quarters " + std::to_string(q));
            const TestImage got = Apply(in, turns[q - 1]);
            EXPECT_TRUE(SamePixels(got, ReferenceTurn(in, q)));
        }
    }
}

TEST(Turns, FourQuartersOrOneAndThreeGiveTheOriginal) {
    for (Size s : kSizes) {
        SCOPED_TRACE(Named(s));
        const TestImage in = RandomImage(s.w, s.h, 8);
        TestImage image(in);
        // The checks share one image: each sequence should bring the original back, so the next
        // one starts from it. The first failure is therefore the telling one, as later ones may
        // only carry it on.
        for (int i = 0; i < 4; ++i) Rotate90(image.record);
        EXPECT_TRUE(SamePixels(image, in));
        Rotate90(image.record);
        // Undoes the quarter turn before it, also for sizes such as 5 x 200 where the canvas
        // changes shape in between.
        Rotate270(image.record);
        EXPECT_TRUE(SamePixels(image, in));
        Rotate180(image.record);
        Rotate180(image.record);
        EXPECT_TRUE(SamePixels(image, in));
    }
}

TEST(Turns, TheAngleCommandAtMultiplesOf90GivesTheTurnsPixels) {
    struct Case {
        double degrees;
        int quarters;  // clockwise
    };
    // Negative angles and full circles must come to the same turn: -270 is one quarter clockwise,
    // and 360 and -360 leave the picture as it is.
    const Case cases[] = {{90, 1},  {-270, 1}, {180, 2}, {-180, 2}, {270, 3},
                          {-90, 3}, {0, 0},    {360, 0}, {-360, 0}};
    const Interpolation kinds[] = {Interpolation::kNearest, Interpolation::kBilinear,
                                   Interpolation::kBicubic};
    for (Size s : {Size{17, 33}, Size{40, 40}, Size{1, 5}}) {
        const TestImage in = RandomImage(s.w, s.h, 9);
        for (const Case& c : cases)
            for (Interpolation kind : kinds)
                for (bool keep : {false, true}) {
                    // A kept canvas only holds the whole turned picture when the
                    // turn keeps the size.
                    if (keep && c.quarters % 2 == 1 && s.w != s.h) continue;
                    SCOPED_TRACE(Named(s) + " at " + std::to_string(c.degrees) +
                                 (keep ? " kept" : " grown") + " kind " +
                                 std::to_string(static_cast<int>(kind)));
                    // The interpolation may not matter here: output centres map onto source
                    // centres, so even bicubic has to return the source pixels exactly, with no
                    // blur and no background at the rim.
                    const TestImage got = Apply(in, [&](ImageRecord& i) {
                        RotateByAngle(i, {c.degrees, kind, keep, {1, 2, 3}});
                    });
                    const TestImage want =
                        c.quarters == 0 ? TestImage(in) : ReferenceTurn(in, c.quarters);
                    EXPECT_TRUE(SamePixels(got, want));
                }
    }
}

TEST(Rotation, MatchesTheDoublePrecisionMappingWithin1) {
    // Small, large and negative angles, beyond half a circle (-200) and just short of a full one
    // (359.9), so all signs of sine and cosine occur.
    const double angles[] = {15, -33.3, 7, 123.45, -200, 45, 0.5, 359.9};
    const Interpolation kinds[] = {Interpolation::kNearest, Interpolation::kBilinear,
                                   Interpolation::kBicubic};
    for (Size s : {Size{1, 1}, Size{1, 9}, Size{9, 1}, Size{2, 2}, Size{31, 20}, Size{40, 57}}) {
        const TestImage in = RandomImage(s.w, s.h, 10);
        for (double angle : angles)
            for (Interpolation kind : kinds)
                for (bool keep : {false, true}) {
                    SCOPED_TRACE(Named(s) + " at " + std::to_string(angle) +
                                 (keep ? " kept" : " grown") + " kind " +
                                 std::to_string(static_cast<int>(kind)));
                    // Different values per plane show when a background sample lands in the wrong
                    // plane.
                    const RotationSpec rotation = {angle, kind, keep, {10, 200, 30}};
                    const TestImage got =
                        Apply(in, [&](ImageRecord& i) { RotateByAngle(i, rotation); });
                    const TestImage want = ReferenceRotate(in, rotation);
                    // Needed before either branch: -1 would pass the limit of 1 below, and
                    // NearestRotationMismatches takes the size from got.
                    EXPECT_GE(LargestDifference(got.record, want.record), 0) << "the sizes differ";
                    if (kind == Interpolation::kNearest) {
                        // Taking the neighbour on the other side of a pixel edge can change a
                        // sample by up to 255, so a limit on the difference would not work; what
                        // counts is whether a source pixel at that point explains the output.
                        EXPECT_EQ(NearestRotationMismatches(in, rotation, got), 0);
                    } else {
                        // The code under test may round a blend to the other side of a half, hence
                        // 1.
                        EXPECT_LE(LargestDifference(got.record, want.record), 1);
                    }
                }
    }
}

// Widths around the four and eight pixels of the vector steps, and the
// angles that put a step's taps inside, across and outside the source.
TEST(Rotation, EveryInstructionSetBuildGivesTheSameBytes) {
    // Without a vector build the comparison loop would run zero times and the test would pass
    // having compared nothing.
    if (VectorBuilds().empty()) GTEST_SKIP() << "this CPU runs no vector build";
    for (Size s : {Size{1, 1}, Size{3, 2}, Size{4, 2}, Size{5, 9}, Size{8, 3}, Size{9, 8},
                   Size{17, 16}, Size{97, 64}, Size{300, 41}}) {
        const TestImage in = RandomImage(s.w, s.h, 22);
        // 90 puts the taps on exact pixel centres, 0.5 moves slowly from row to row, and the
        // others cross rows and columns in different directions.
        for (double angle : {7.0, -33.3, 90.0, 135.5, 200.0, 0.5})
            for (bool keep : {false, true}) {
                SCOPED_TRACE(Named(s) + " at " + std::to_string(angle) + (keep ? " kept" : ""));
                // Bilinear throughout; the sizes, angles and canvas are what vary.
                const RotationSpec rotation = {angle, Interpolation::kBilinear, keep, {3, 4, 5}};
                ExpectEveryBuildGivesTheBaselineBytes(
                    in, [&](ImageRecord& i) { RotateByAngle(i, rotation); });
            }
    }
}

TEST(Rotation, UncoveredCornersTakeTheBackgroundColour) {
    // With a black picture, any red or green in the result can come from nowhere but the
    // background.
    TestImage in(20, 10);  // black
    TestImage image(in);
    // The canvas becomes 23 x 19: 17.32 + 5 and 10 + 8.66, rounded up. Its pixel (0, 0) maps to x
    // of about -4, more than a pixel outside the source, so the background arrives there unmixed.
    RotateByAngle(image.record, {30, Interpolation::kBilinear, false, {255, 128, 0}});
    // The canvas's top-left corner lies outside the turned picture.
    EXPECT_EQ(PictureAt(image.record, 0, 0, 0), 255);
    EXPECT_EQ(PictureAt(image.record, 1, 0, 0), 128);
    EXPECT_EQ(PictureAt(image.record, 2, 0, 0), 0);
    // Its centre is inside.
    const int32_t w = image.record.Width(), h = image.record.Height();
    // Pixel (11, 9) is the exact centre of 23 x 19 and maps to (10, 5), the middle of the source.
    // Red tells the two apart: 0 in the picture, 255 in the background.
    EXPECT_EQ(PictureAt(image.record, 0, w / 2, h / 2), 0);
}

TEST(Rotation, AGrownCanvasHoldsTheWholeTurnedPicture) {
    struct Case {
        int32_t w, h;
        double degrees;
        bool keep;
        int64_t ow, oh;
    };
    // Each side is rounded up: 10 x 10 at 45 degrees needs 14.14 and gets 15, 1 x 1 needs 1.41 and
    // gets 2. Right angles must stay exact, so 400 x 300 at 90 may not become 301 wide.
    const Case cases[] = {
        {400, 300, 15, false, 465, 394},  // 386.37 + 77.65 and 103.53 + 289.78
        {400, 300, 90, false, 300, 400},  {400, 300, -90, false, 300, 400},
        {400, 300, 180, false, 400, 300}, {10, 10, 45, false, 15, 15},
        {400, 300, 15, true, 400, 300},   {1, 1, 45, false, 2, 2},
        {7, 3, 0, false, 7, 3},
    };
    for (const Case& c : cases) {
        // The size is asked for without an image first, then the rotation has to produce the same
        // one, so a caller can rely on RotatedSize in advance.
        const GeometrySize size = RotatedSize(c.w, c.h, c.degrees, c.keep);
        EXPECT_EQ(size.width, c.ow) << c.w << " x " << c.h << " at " << c.degrees;
        EXPECT_EQ(size.height, c.oh) << c.w << " x " << c.h << " at " << c.degrees;
        TestImage image(c.w, c.h);
        RotateByAngle(image.record, {c.degrees, Interpolation::kBilinear, c.keep, {0, 0, 0}});
        EXPECT_EQ(image.record.Width(), c.ow);
        EXPECT_EQ(image.record.Height(), c.oh);
    }
}

// Source width and height, then those of the result.
struct ResizeCase {
    int32_t w, h, ow, oh;
};

// Enlarging and shrinking by whole and by uneven factors, one axis alone,
// single rows and columns, and down to one pixel.
const ResizeCase kResizes[] = {
    {1, 1, 5, 3},     {1, 9, 4, 4},    {9, 1, 3, 2},     {7, 5, 14, 10},
    {20, 12, 10, 6},  {17, 13, 5, 29}, {31, 19, 12, 7},  {8, 8, 8, 3},
    {40, 30, 97, 71}, {3, 3, 1, 1},    {30, 2, 7, 2},    {13, 11, 39, 33},
    {64, 64, 21, 21}, {5, 7, 2, 3},    {64, 40, 32, 20}, {101, 66, 50, 33},
};

const ResizeFilter kFilters[] = {ResizeFilter::kNearest, ResizeFilter::kBox,
                                 ResizeFilter::kBilinear, ResizeFilter::kBicubic,
                                 ResizeFilter::kLanczos};

TEST(Resize, MatchesThePlainSeparableReference) {
    for (const ResizeCase& c : kResizes) {
        const TestImage in = RandomImage(c.w, c.h, 11);
        for (ResizeFilter filter : kFilters) {
            SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " to " +
                         std::to_string(c.ow) + " x " + std::to_string(c.oh) + ", filter " +
                         std::to_string(static_cast<int>(filter)));
            // The build is not set here, so the one this machine chose is measured against the
            // reference.
            const TestImage got = Apply(in, [&](ImageRecord& i) { Resize(i, c.ow, c.oh, filter); });
            const int largest =
                LargestDifference(got.record, ReferenceResize(in, c.ow, c.oh, filter).record);
            // A separate check, because the -1 for different sizes would satisfy the limit below.
            EXPECT_GE(largest, 0) << "the sizes differ";
            // The nearest neighbour copies samples and must be exact. The other filters round
            // after each pass, where a sum close to a half may fall either way, so a difference of
            // 1 is allowed.
            EXPECT_LE(largest, filter == ResizeFilter::kNearest ? 0 : 1);
        }
    }
}

// Every build of the loops computes the very same bytes (each also meets the
// reference above, run with the build this machine chose). Output widths on
// either side of the 16, 32 and 64 bytes of a vector step, one axis alone,
// and taps that differ between neighbouring outputs at the edges.
TEST(Resize, EveryInstructionSetBuildGivesTheSameBytes) {
    if (VectorBuilds().empty()) GTEST_SKIP() << "this CPU runs no vector build";
    // Among them are exact halving (96 x 64), doubling across while shrinking down (640 x 33), and
    // sources of a few rows or columns, where the taps are cut off at the edges.
    const ResizeCase cases[] = {{101, 67, 37, 200}, {640, 33, 1280, 17}, {77, 300, 40, 150},
                                {96, 64, 48, 32},   {33, 65, 97, 131},   {1, 1, 3, 2},
                                {200, 3, 65, 1},    {300, 7, 129, 7},    {7, 300, 7, 129},
                                {260, 50, 520, 9},  {1000, 20, 333, 61}, {130, 9, 63, 4}};
    for (const ResizeCase& c : cases) {
        const TestImage in = RandomImage(c.w, c.h, 21);
        for (ResizeFilter filter : kFilters) {
            SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " to " +
                         std::to_string(c.ow) + " x " + std::to_string(c.oh) + ", filter " +
                         std::to_string(static_cast<int>(filter)));
            // Shrinking and enlarging go through the same helper, so a build that differs is named
            // in the trace together with the sizes and filter.
            ExpectEveryBuildGivesTheBaselineBytes(
                in, [&](ImageRecord& i) { Resize(i, c.ow, c.oh, filter); });
        }
    }
}

// The shortcuts give the bytes of the general taps, on every instruction-set
// build: the box at 50 %, where an axis halves exactly, runs the pair loop and
// where both do the 2 x 2 mean (odd sides halve with the general taps); the
// box enlarging by a whole factor copies one source per output (doubling
// bytes at 200 %), and so does the nearest neighbour at 200 %.
TEST(Resize, ShortcutsGiveTheGeneralTapsBytes) {
    struct Case {
        int32_t w, h, ow, oh;
        ResizeFilter filter;
    };
    std::vector<Case> cases;
    // Source sizes; the targets follow below. The even ones halve exactly, the odd ones do not,
    // and mixed ones such as 5 x 4 halve exactly on one axis alone.
    const std::pair<int32_t, int32_t> halved[] = {
        {2, 2},    {4, 2},    {2, 6},   {16, 16}, {18, 14}, {34, 66},  {130, 62},
        {1026, 6}, {6, 1026}, {3, 3},   {5, 4},   {4, 5},   {101, 67}, {66, 33},
        {1, 8},    {8, 1},    {128, 4}, {258, 4}, {254, 6}, {384, 3}};
    // The division drops the remainder, so 101 becomes 50, a factor of 2.02 that is no exact
    // halving. Without the max a side of 1 would become 0; with it 1 x 8 goes to 1 x 4.
    for (const auto& [w, h] : halved)
        cases.push_back({w, h, std::max(1, w / 2), std::max(1, h / 2), ResizeFilter::kBox});
    // Whole factors, equal or different on the two axes (40 x 33 to 80 x 99 is 2 and 3), next to
    // near misses: 50 to 99 and 40 to 79 are one short of doubling and must not be treated as
    // such.
    const Case enlarged[] = {
        {1, 1, 2, 2, ResizeFilter::kBox},         {3, 3, 6, 6, ResizeFilter::kBox},
        {17, 5, 34, 10, ResizeFilter::kBox},      {40, 33, 80, 99, ResizeFilter::kBox},
        {33, 7, 66, 7, ResizeFilter::kBox},       {7, 33, 7, 66, ResizeFilter::kBox},
        {5, 4, 15, 8, ResizeFilter::kBox},        {100, 3, 300, 3, ResizeFilter::kBox},
        {50, 20, 99, 40, ResizeFilter::kBox},     {17, 5, 34, 10, ResizeFilter::kNearest},
        {64, 9, 128, 18, ResizeFilter::kNearest}, {33, 1, 66, 2, ResizeFilter::kNearest},
        {40, 6, 79, 12, ResizeFilter::kNearest}};
    cases.insert(cases.end(), std::begin(enlarged), std::end(enlarged));
    std::vector<GeometryIsa> isas = VectorBuilds();
    // The baseline is tested too, since every build is compared with its own general taps. The
    // test therefore has work to do even where VectorBuilds is empty.
    isas.insert(isas.begin(), GeometryIsa::kBaseline);
    for (const Case& c : cases) {
        // The seed follows from the size, so a failing case gets the same picture when it is run
        // again.
        const TestImage in = RandomImage(c.w, c.h, static_cast<uint32_t>(c.w * 31 + c.h));
        for (GeometryIsa isa : isas) {
            SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " to " +
                         std::to_string(c.ow) + " x " + std::to_string(c.oh) + ", filter " +
                         std::to_string(static_cast<int>(c.filter)) + ", " + IsaName(isa));
            ASSERT_TRUE(SetGeometryIsaForTesting(isa));
            const Operation resize = [&](ImageRecord& i) { Resize(i, c.ow, c.oh, c.filter); };
            // Relies on the shortcuts being on, which the end of the previous round restores.
            const TestImage fast = Apply(in, resize);
            // A setting that outlasts the call, so it is switched on again right after the general
            // run and before the comparison.
            SetResizeShortcutsForTesting(false);
            const TestImage general = Apply(in, resize);
            SetResizeShortcutsForTesting(true);
            EXPECT_TRUE(SamePixels(fast, general));
        }
    }
    // The loop leaves the last build selected; this returns the choice to the machine for the
    // tests that follow.
    ResetGeometryIsaForTesting();
}

TEST(Resize, BoxShrinkingToOnePixelIsTheMean) {
    // All four pixels weigh a quarter. Green sums to 101 and gives 25.25, which rounds down; blue
    // sums to 510 and gives 127.5, which tests that a half rounds up.
    TestImage in(4, 1, {{0, 10, 255}, {10, 20, 255}, {20, 30, 0}, {30, 41, 0}});
    Resize(in.record, 1, 1, ResizeFilter::kBox);
    EXPECT_EQ(in.At(0), (Rgb{15, 25, 128}));  // 15, 25.25 and 127.5 rounded
}

TEST(Geometry, AnyNumberOfThreadsGivesTheSameBytes) {
    using Worked = std::function<void(ImageRecord&, const WorkContext&)>;
    // Neither side divides by 6, so six threads cannot get equal shares, and borders between
    // shares fall at uneven rows.
    const TestImage in = RandomImage(301, 203, 12);
    // Covers the three turns, the three interpolations and the five filters, with grown and kept
    // canvases, because each may divide its work in its own way.
    const Worked ops[] = {
        [](ImageRecord& i, const WorkContext& w) { Rotate90(i, w); },
        [](ImageRecord& i, const WorkContext& w) { Rotate180(i, w); },
        [](ImageRecord& i, const WorkContext& w) { Rotate270(i, w); },
        [](ImageRecord& i, const WorkContext& w) {
            RotateByAngle(i, {17.5, Interpolation::kBilinear, false, {0, 0, 0}}, w);
        },
        [](ImageRecord& i, const WorkContext& w) {
            RotateByAngle(i, {-63, Interpolation::kBicubic, true, {9, 9, 9}}, w);
        },
        [](ImageRecord& i, const WorkContext& w) {
            RotateByAngle(i, {200, Interpolation::kNearest, false, {9, 9, 9}}, w);
        },
        [](ImageRecord& i, const WorkContext& w) { Resize(i, 97, 411, ResizeFilter::kLanczos, w); },
        [](ImageRecord& i, const WorkContext& w) { Resize(i, 600, 67, ResizeFilter::kBicubic, w); },
        [](ImageRecord& i, const WorkContext& w) { Resize(i, 150, 101, ResizeFilter::kBox, w); },
        [](ImageRecord& i, const WorkContext& w) {
            // The width stays at 301, so this one resamples the height alone.
            Resize(i, 301, 50, ResizeFilter::kBilinear, w);
        },
        [](ImageRecord& i, const WorkContext& w) {
            Resize(i, 1000, 999, ResizeFilter::kNearest, w);
        },
    };
    int index = 0;
    for (const Worked& op : ops) {
        // The operations have no names; the trace gives their position in the list, counted from
        // 0.
        SCOPED_TRACE("operation " + std::to_string(index++));
        // Two copies, as the operation overwrites its image and both runs must start from the same
        // pixels.
        TestImage one(in), six(in);
        // One thread is the yardstick: nothing is divided, so a difference in the second run comes
        // from how the work was shared out.
        op(one.record, WorkContext{1, nullptr, nullptr});
        op(six.record, WorkContext{6, nullptr, nullptr});
        EXPECT_TRUE(SamePixels(one, six));
    }
}

}  // namespace
