// Labelling (analysis/objects.h) against the flood-fill reference on crafted
// pictures and random ones, the numbering order, the table's rows, the label
// colours and painting, and the same results on any number of threads.
#include "analysis/objects.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "analysis/label_colours.h"
#include "analysis/object_table.h"
#include "ops/region_stats.h"
#include "tests/analysis/objects_reference.h"
#include "tests/support/test_images.h"

namespace {

// A picture drawn as text, one string per row from the top: '#' white,
// '.' black, 'o' a dark gray (60), 'r' pure red (gray 76), 'g' a light
// green (gray 190).
TestImage Drawn(const std::vector<std::string>& rows) {
    const int32_t h = static_cast<int32_t>(rows.size());
    // An empty list gives a 0 x 0 size instead of reading rows[0]. Otherwise the first row sets
    // the width, and no later row may be shorter.
    const int32_t w = h > 0 ? static_cast<int32_t>(rows[0].size()) : 0;
    TestImage image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            Rgb c{0, 0, 0};
            switch (rows[y][x]) {
                case '#':
                    c = {255, 255, 255};
                    break;
                case 'o':
                    c = {60, 60, 60};
                    break;
                case 'r':
                    c = {255, 0, 0};
                    break;
                case 'g':
                    c = {100, 250, 120};
                    break;
                default:
                    break;
            }
            // PictureRowStart turns a row counted from the top into an index of the pixel storage,
            // so the drawing does not depend on the order in which rows are stored.
            image.Set(image.record.PictureRowStart(y) + x, c);
        }
    return image;
}

PixelRect Whole(const TestImage& image) {
    return {0, 0, image.record.Width(), image.record.Height()};
}

// The sums are compared with ==, without a tolerance. The message shows only number, area and box,
// so two objects that differ just in a sum print alike.
testing::AssertionResult SameObject(const ImageObject& a, const ImageObject& b) {
    if (a.number == b.number && a.area == b.area && a.sumX == b.sumX && a.sumY == b.sumY &&
        a.box == b.box && a.sumRed == b.sumRed && a.sumGreen == b.sumGreen &&
        a.sumBlue == b.sumBlue && a.sumGray == b.sumGray)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "object " << a.number << " (area " << a.area << ", box " << a.box.x << "," << a.box.y
           << "," << a.box.width << "," << a.box.height << ") differs from " << b.number
           << " (area " << b.area << ", box " << b.box.x << "," << b.box.y << "," << b.box.width
           << "," << b.box.height << ")";
}

// FindObjects and MapObjects on threads threads equal the flood fill.
void ExpectLikeReference(const TestImage& image, const ObjectRule& rule, const PixelRect& rect,
                         unsigned threads = 1) {
    const ReferenceObjects expected = FloodFillObjects(image.record, rule, rect);
    const std::vector<ImageObject> objects =
        FindObjects(image.record, rule, rect, WorkContext{threads});
    // The sizes are asserted before the loops index both lists. A failed ASSERT leaves only this
    // helper, and the calling test goes on with its next case.
    ASSERT_EQ(objects.size(), expected.objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        ASSERT_TRUE(SameObject(objects[i], expected.objects[i]));
    const ObjectMap map = MapObjects(image.record, rule, rect, WorkContext{threads});
    // The count covers the objects that reached the minimum area; smaller ones have number 0 in
    // the map, like the ground.
    EXPECT_EQ(map.count, static_cast<int64_t>(expected.objects.size()));
    ASSERT_EQ(map.numbers.size(), expected.numbers.size());
    for (std::size_t i = 0; i < map.numbers.size(); ++i)
        ASSERT_EQ(map.numbers[i], expected.numbers[i])
            << "pixel " << i % rect.width << ", " << i / rect.width;
}

// The count by hand stands apart from the flood fill, so a misreading of the rule shared by the
// reference and the labelling would still show.
struct Crafted {
    const char* name;
    std::vector<std::string> rows;
    ObjectRule rule;
    int64_t objects;  // as a person counts them
};

const ObjectRule kEight{};
// In order: threshold 128, light objects, 4 neighbours, minimum area 1. A light object has gray at
// or above the threshold, a dark one below it.
const ObjectRule kFour{128, false, 4, 1};

TEST(FindObjects, CraftedPicturesMatchTheFloodFillAndTheCountByHand) {
    // The ring counts 2 because a single pixel sits in its hole, with black all around it. In the
    // diagonal picture (0, 0), (1, 1), (2, 1), (3, 0), (1, 2) and (0, 3) join through 8 neighbours
    // and (3, 3) stays alone, which makes 2; through 4 only the three middle pixels hold together,
    // which makes 5. With minimum area 3 the areas are 1, 4, 2 and 3, so two objects remain.
    const Crafted cases[] = {
        {"a ring with a hole is one object",
         {".......", ".#####.", ".#...#.", ".#.#.#.", ".#...#.", ".#####.", "......."},
         kEight,
         2},
        {"diagonal touches join through 8 neighbours", {"#..#", ".##.", ".#..", "#..#"}, kEight, 2},
        {"diagonal touches stay apart through 4", {"#..#", ".##.", ".#..", "#..#"}, kFour, 5},
        {"a staircase is one object through 8, one per step through 4",
         {"#...", ".#..", "..#.", "...#"},
         kEight,
         1},
        {"the staircase through 4", {"#...", ".#..", "..#.", "...#"}, kFour, 4},
        {"objects on each edge and in the corners",
         {"#.##.#", "......", "#....#", "#....#", "......", "#.##.#"},
         kEight,
         8},
        {"a U joins its arms below them", {"#.#.#", "#.#.#", "#####"}, kEight, 1},
        {"an M whose middle meets later", {"#...#", "##.##", "#.#.#"}, kEight, 1},
        {"a 1 x N picture", {"##.#..###.#"}, kEight, 4},
        {"an N x 1 picture", {"#", "#", ".", "#", ".", ".", "#"}, kEight, 3},
        {"an empty picture", {"....", "....", "...."}, kEight, 0},
        {"a full picture", {"####", "####", "####"}, kEight, 1},
        {"dark objects on a light ground", {"####", "#..#", "####", ".###"}, {128, true, 8, 1}, 2},
        {"the threshold is inclusive: red (76) counts at 76",
         {"r.r", "...", "o.g"},
         {76, false, 8, 1},
         3},
        {"and not at 77", {"r.r", "...", "o.g"}, {77, false, 8, 1}, 1},
        {"dark below the threshold: black and dark gray under 61",
         {"r.r", "...", "o.g"},
         {61, true, 8, 1},
         1},
        {"objects under the minimum area are left out and not numbered",
         {"#..##", "...##", "#....", "#.###"},
         {128, false, 8, 3},
         2},
        {"a 1 x 1 picture", {"#"}, kEight, 1},
    };
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.name);
        const TestImage image = Drawn(c.rows);
        // This call passes no rectangle, while the helper below passes the whole picture, so both
        // forms have to agree on the count.
        EXPECT_EQ(static_cast<int64_t>(FindObjects(image.record, c.rule).size()), c.objects);
        ExpectLikeReference(image, c.rule, Whole(image));
    }
}

TEST(FindObjects, NumbersFollowTheFirstPixelInTheScanNotTheObjectsTop) {
    // Object A's first pixel (0, 0) comes first; B starts at (3, 0); C, whose
    // left arm reaches row 0 at x = 5, comes before D, whose top is at row 1
    // but further left.
    const TestImage image = Drawn({"#..#.#", "#.##.#", "...#.#", ".#..##"});
    const std::vector<ImageObject> objects = FindObjects(image.record, kFour);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].box, (PixelRect{0, 0, 1, 2}));
    // The scan meets this object at (3, 0), but its box starts at x = 2 because of the pixel (2,
    // 1).
    EXPECT_EQ(objects[1].box, (PixelRect{2, 0, 2, 3}));
    // It is entered at (5, 0); the pixel (4, 3) at its foot widens the box to the left.
    EXPECT_EQ(objects[2].box, (PixelRect{4, 0, 2, 4}));
    // The single pixel (1, 3) is reached last in the scan, so it is last in the table, although it
    // lies left of the two objects before it.
    EXPECT_EQ(objects[3].box, (PixelRect{1, 3, 1, 1}));
    for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i].number, int64_t(i) + 1);
}

TEST(FindObjects, ARegionCutsObjectsAtItsEdgeAndKeepsThePicturesCoordinates) {
    // A ring cut by the region into its two sides; the region's own scan
    // numbers them. A region that holds the top bar keeps the ring one piece.
    const TestImage image = Drawn({"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"});
    // Rows 2 and 3 hold only the ring's sides at x = 1 and x = 4; the bars that join them lie in
    // rows 1 and 4, outside the region.
    const PixelRect region{0, 2, 6, 2};
    const std::vector<ImageObject> objects = FindObjects(image.record, kEight, region);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].box, (PixelRect{1, 2, 1, 2}));
    EXPECT_EQ(objects[1].box, (PixelRect{4, 2, 1, 2}));
    // The sum uses the picture's rows 2 and 3, not the region's own 0 and 1.
    EXPECT_EQ(objects[1].sumY, 2 + 3);
    // This region cuts off the left side at x = 1. The top bar, two pixels of the right side and
    // the bottom bar remain as one object of 8 pixels, joined even through 4 neighbours.
    const std::vector<ImageObject> c = FindObjects(image.record, kFour, {2, 1, 4, 4});
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].box, (PixelRect{2, 1, 3, 4}));
    EXPECT_EQ(c[0].area, 3 + 2 + 3);
    ExpectLikeReference(image, kFour, region);
    ExpectLikeReference(image, kFour, {2, 1, 4, 4});
    ExpectLikeReference(image, kEight, region);
    ExpectLikeReference(image, kEight, {0, 0, 1, 1});
}

TEST(FindObjects, ARegionOutsideThePictureHasNoObjects) {
    // Every pixel is foreground, so an empty result can only come from the region. A region that
    // sticks out is not clipped: {2, 2, 3, 1} covers two white pixels of the picture and still
    // gives nothing.
    const TestImage image = UniformImage(4, 4, {255, 255, 255});
    EXPECT_TRUE(FindObjects(image.record, kEight, {2, 2, 3, 1}).empty());
    EXPECT_TRUE(FindObjects(image.record, kEight, {0, 0, 0, 1}).empty());
    EXPECT_TRUE(MapObjects(image.record, kEight, {-1, 0, 2, 2}).numbers.empty());
}

// Random pictures of the reference sizes at several densities, whole and
// inside a region, on one and on several threads.
TEST(FindObjects, RandomPicturesMatchTheFloodFill) {
    // The seed grows with each picture, so the pictures differ from each other but are the same in
    // every run.
    uint32_t seed = 1;
    for (const auto& [w, h] : ReferenceSizes()) {
        for (int density : {30, 50, 70}) {
            TestImage image = RandomImage(w, h, seed++);
            // Mostly plain black and white so that objects grow large, some
            // pixels left in colour so that the gray rule and the sums count.
            for (std::size_t i = 0; i < image.size(); ++i) {
                const Rgb c = image.At(i);
                // About one pixel in eight, those whose red is a multiple of 8, keeps its random
                // colour.
                if (c.r % 8 == 0) continue;
                // The green value is scaled to 0 to 99 and compared with the density: at 70, green
                // 179 gives 69 and turns white, 180 gives 70 and turns black.
                const uint8_t v = (c.g * 100 / 256) < density ? 255 : 0;
                image.Set(i, {v, v, v});
            }
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", density " +
                         std::to_string(density));
            for (const ObjectRule& rule :
                 {kEight, kFour, ObjectRule{100, true, 8, 4}, ObjectRule{200, false, 4, 2}}) {
                ExpectLikeReference(image, rule, Whole(image), 1);
                ExpectLikeReference(image, rule, Whole(image), 5);
                // A height of 1 would make h / 2 zero and the region empty. For the sizes let
                // through, the region ends at the right edge and stays within the height.
                if (w > 2 && h > 2)
                    ExpectLikeReference(image, rule, {w / 3, h / 4, w - w / 3, h / 2}, 3);
            }
        }
    }
}

// Tall enough for many bands: objects that cross every band's edge, a
// snake that joins bands late, and random blobs.
TEST(FindObjects, OneAndManyThreadsGiveTheSameTableAndMap) {
    TestImage image = RandomImage(301, 1373, 99);
    for (std::size_t i = 0; i < image.size(); ++i) {
        const Rgb c = image.At(i);
        // Red alone does not settle the foreground: pure red has gray 76, under the threshold of
        // 90 used below, so the green and blue that are kept decide many pixels.
        const uint8_t v = c.r < 110 ? 255 : 0;
        image.Set(i, {v, c.g, c.b});
    }
    // The zigzag alternates between x = 280 and x = 281, so its own pixels touch only diagonally:
    // one chain through 8 neighbours, but separate steps through 4 unless the pixels around them
    // join them.
    for (int32_t y = 0; y < 1373; ++y) {  // a column through every band, and a zigzag
        image.Set(image.record.PictureRowStart(y) + 150, {255, 255, 255});
        image.Set(image.record.PictureRowStart(y) + 280 + (y % 2), {255, 255, 255});
    }
    for (const ObjectRule& rule : {ObjectRule{90, false, 8, 1}, ObjectRule{90, false, 4, 3}}) {
        const std::vector<ImageObject> single = FindObjects(image.record, rule, WorkContext{1});
        for (unsigned threads : {2u, 3u, 7u, 16u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const std::vector<ImageObject> many =
                FindObjects(image.record, rule, WorkContext{threads});
            ASSERT_EQ(many.size(), single.size());
            for (std::size_t i = 0; i < many.size(); ++i)
                ASSERT_TRUE(SameObject(many[i], single[i]));
        }
        // The loop above only shows that the thread counts agree with each other; this ties the
        // common result to the flood fill and checks the map too.
        ExpectLikeReference(image, rule, Whole(image), 16);
    }
}

TEST(ObjectRow, HasTheColumnsAndThreeDecimals) {
    const std::vector<std::wstring> columns = {L"No",     L"Area",   L"X",      L"Y",
                                               L"BX",     L"BY",     L"BW",     L"BH",
                                               L"R_Mean", L"G_Mean", L"B_Mean", L"Gray_Mean"};
    EXPECT_EQ(ObjectColumns(), columns);
    // Three pixels: red at (1, 0), green-ish at (2, 0) and (2, 1) on a 4 x 2 picture.
    const TestImage image = Drawn({".rg.", "..g."});
    // Threshold 76 is just low enough to take in the red pixel, whose gray is 76.
    const std::vector<ImageObject> objects = FindObjects(image.record, {76, false, 8, 1});
    ASSERT_EQ(objects.size(), 1u);
    // X = (1 + 2 + 2) / 3, Y = 1 / 3; R = (255 + 100 + 100) / 3, G = 500 / 3,
    // B = 240 / 3, Gray = (76 + 190 + 190) / 3.
    EXPECT_EQ(TabSeparated(ObjectRow(objects[0])),
              L"1\t3\t1.667\t0.333\t1\t0\t2\t2\t151.667\t166.667\t80.000\t152.000");
}

TEST(LabelColour, NoneIsBlackAndTheFirstOnesDiffer) {
    EXPECT_EQ(LabelColour(0), (LabelRgb{0, 0, 0}));
    std::set<std::tuple<int, int, int>> seen;
    // Numbers 1 to 1530 must give 1530 different colours, none of them the black that stands for
    // no object; insert reports false for a colour already in the set.
    for (int64_t n = 1; n <= 1530; ++n) {
        const LabelRgb c = LabelColour(n);
        EXPECT_FALSE(c.r == 0 && c.g == 0 && c.b == 0) << n;
        EXPECT_TRUE(seen.insert({c.r, c.g, c.b}).second) << n << " repeats an earlier colour";
    }
    // From 1531 the colours start again, so two objects may share a colour once a picture has more
    // than 1530.
    EXPECT_EQ(LabelColour(1531), LabelColour(1));
    EXPECT_NE(LabelColour(1000000), (LabelRgb{0, 0, 0}));
}

TEST(PaintObjects, PaintsEachObjectsNumberAndTheGroundAndSmallObjectsBlack) {
    TestImage image = RandomImage(97, 211, 5);
    for (std::size_t i = 0; i < image.size(); ++i) {
        const uint8_t v = image.At(i).r < 100 ? 255 : 0;
        image.Set(i, {v, image.At(i).g, image.At(i).b});
    }
    const ObjectRule rule{100, false, 4, 3};
    // The reference needs the unpainted picture, since painting overwrites the pixels that decide
    // the foreground; PaintObjects therefore works on a copy.
    const ReferenceObjects expected = FloodFillObjects(image.record, rule, Whole(image));
    TestImage painted(image);
    PaintObjects(painted.record, rule, WorkContext{4});
    for (int32_t y = 0; y < 211; ++y)
        for (int32_t x = 0; x < 97; ++x) {
            // Objects of one or two pixels have number 0 in the reference, so black is expected
            // for them as for the ground. The numbers run row by row from the top, while the
            // painted pixel is found through PictureRowStart.
            const LabelRgb c = LabelColour(expected.numbers[y * 97 + x]);
            ASSERT_EQ(painted.At(painted.record.PictureRowStart(y) + x), (Rgb{c.r, c.g, c.b}))
                << x << ", " << y;
        }
}

}  // namespace
