// Every row of the command table run inside a rectangle: outside it the
// image stays byte for byte the same; inside, a neighbourhood filter gives
// what it gives on the whole image there, a point operation what it gives on
// the rectangle's pixels alone (which for a pure per-pixel rule is the whole
// image's result too), and a whole-image row ignores the rectangle. Then the
// exceptions that the rule is for: flips mirror the rectangle in place,
// equalization takes the rectangle's histogram.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/command_table.h"
#include "ops/histogram.h"
#include "tests/support/test_images.h"

namespace {

constexpr int32_t kWidth = 23;
constexpr int32_t kHeight = 19;

std::size_t Index(const TestImage& image, int32_t x, int32_t y) {
    return image.record.PictureRowStart(y) + static_cast<std::size_t>(x);
}

bool Inside(const PixelRect& r, int32_t x, int32_t y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// The rectangle's pixels as an image of their own, copied pixel by pixel.
TestImage PartOf(const TestImage& image, const PixelRect& r) {
    TestImage part(r.width, r.height);
    for (int32_t y = 0; y < r.height; ++y)
        for (int32_t x = 0; x < r.width; ++x)
            part.Set(Index(part, x, y), image.At(Index(image, r.x + x, r.y + y)));
    return part;
}

// before, with the rectangle's pixels taken from inside (an image of the
// rectangle's size when fromPart, else of the whole image's).
TestImage Pasted(const TestImage& before, const TestImage& inside, const PixelRect& r,
                 bool fromPart) {
    TestImage result(before);
    for (int32_t y = r.y; y < r.y + r.height; ++y)
        for (int32_t x = r.x; x < r.x + r.width; ++x)
            result.Set(Index(result, x, y), fromPart ? inside.At(Index(inside, x - r.x, y - r.y))
                                                     : inside.At(Index(inside, x, y)));
    return result;
}

// Values that a row with a syntax of its own accepts; a new such row whose
// values none of these fit fails below until one is added here.
const wchar_t* const kSampleValues[] = {
    L"3", L"3x3:1,2,1,2,4,2,1,2,1", L"50%", L"90", L"1,1,4,4", L"5,3", L"auto", L"2,6"};

bool ArgsFor(const ProcessingCommand& command, CommandArgs& args) {
    args = {{0, 0, 0}, 1234};
    for (int slot = 0; slot < kParamSlotCount; ++slot) {
        const ParamSlotSpec& slotSpec = command.slots[slot];
        // Somewhere inside the range, not at its ends, where many rules are trivial.
        args.values[slot] = slotSpec.minValue + (slotSpec.maxValue - slotSpec.minValue) * 0.37;
    }
    if (command.parseValues == nullptr) return true;
    if (command.parseValues(L"", false, args).empty()) return true;
    for (const wchar_t* sample : kSampleValues)
        if (command.parseValues(sample, true, args).empty()) return true;
    return false;
}

// Inside the image, touching none, some or all of its edges, one pixel, one row.
const PixelRect kRegions[] = {
    {5, 4, 9, 7},   {0, 0, 6, 5},  {14, 12, 9, 7},          {0, 8, kWidth, 3}, {11, 9, 1, 1},
    {22, 18, 1, 1}, {3, 0, 10, 1}, {0, 0, kWidth, kHeight}, {1, 1, 21, 17},    {0, 3, 2, 2},
};

TEST(RunCommandInARegion, EveryRowChangesOnlyTheRegionAsItsScopeSays) {
    const TestImage source = RandomImage(kWidth, kHeight, 7);
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (command.run == nullptr) continue;
        SCOPED_TRACE(command.batchName);
        CommandArgs args;
        ASSERT_TRUE(ArgsFor(command, args)) << "add values that this row accepts to kSampleValues";
        TestImage whole(source);
        RunCommand(command, whole.record, args);
        for (const PixelRect& region : kRegions) {
            SCOPED_TRACE(testing::Message() << "region " << region.x << "," << region.y << " "
                                            << region.width << "x" << region.height);
            CommandArgs inRegion = args;
            inRegion.region = region;
            TestImage actual(source);
            RunCommand(command, actual.record, inRegion);
            switch (command.scope) {
                case CommandScope::kWholeImage:
                    EXPECT_TRUE(SamePixels(actual, whole));
                    break;
                case CommandScope::kNeighbourhood:
                    EXPECT_TRUE(SamePixels(actual, Pasted(source, whole, region, false)));
                    break;
                case CommandScope::kPointwise: {
                    TestImage part = PartOf(source, region);
                    RunCommand(command, part.record, args);
                    EXPECT_TRUE(SamePixels(actual, Pasted(source, part, region, true)));
                    break;
                }
            }
        }
    }
}

// Rows whose every pixel follows from that pixel alone: inside a rectangle
// they give the whole image's result there.
TEST(RunCommandInARegion, PerPixelRowsGiveTheWholeImagesResultInside) {
    const std::set<std::string> perPixel = {
        "gray-average",   "gray-mid", "gray-green", "gray-ntsc", "gray-hdtv", "binarize",
        "binarize-range", "invert",   "rgb-r",      "rgb-g",     "rgb-b",     "cmy-c",
        "cmy-m",          "cmy-y",    "yuv-y",      "yuv-u",     "yuv-v",     "hsv-h",
        "hsv-s",          "hsv-v",    "gamma"};
    const TestImage source = RandomImage(kWidth, kHeight, 8);
    for (const std::string& name : perPixel) {
        SCOPED_TRACE(name);
        const ProcessingCommand* command = FindCommandByName(name);
        ASSERT_NE(command, nullptr);
        CommandArgs args;
        ASSERT_TRUE(ArgsFor(*command, args));
        TestImage whole(source);
        RunCommand(*command, whole.record, args);
        for (const PixelRect& region : kRegions) {
            args.region = region;
            TestImage actual(source);
            RunCommand(*command, actual.record, args);
            EXPECT_TRUE(SamePixels(actual, Pasted(source, whole, region, false)));
        }
    }
}

TEST(RunCommandInARegion, FlipsMirrorTheRegionInPlace) {
    const TestImage source = RandomImage(kWidth, kHeight, 9);
    const PixelRect region{3, 2, 7, 5};
    for (const char* name : {"flip-horizontal", "flip-vertical"}) {
        SCOPED_TRACE(name);
        const bool horizontal = std::string(name) == "flip-horizontal";
        TestImage expected(source);
        for (int32_t y = region.y; y < region.y + region.height; ++y)
            for (int32_t x = region.x; x < region.x + region.width; ++x) {
                const int32_t fromX = horizontal ? 2 * region.x + region.width - 1 - x : x;
                const int32_t fromY = horizontal ? y : 2 * region.y + region.height - 1 - y;
                expected.Set(Index(expected, x, y), source.At(Index(source, fromX, fromY)));
            }
        CommandArgs args{{0, 0, 0}, 0};
        args.region = region;
        TestImage actual(source);
        RunCommand(*FindCommandByName(name), actual.record, args);
        EXPECT_TRUE(SamePixels(actual, expected));
    }
}

TEST(RunCommandInARegion, EqualizationSpreadsTheRegionsOwnValues) {
    // The region holds only the values 100 and 101, half each; the rest of
    // the image spreads over 0 .. 255 and would map them to about the middle.
    TestImage image = RandomImage(16, 16, 10);
    const PixelRect region{4, 4, 4, 2};
    for (int32_t y = 4; y < 6; ++y)
        for (int32_t x = 4; x < 8; ++x) {
            const uint8_t v = x < 6 ? 100 : 101;
            image.Set(Index(image, x, y), {v, v, v});
        }
    const TestImage before(image);
    CommandArgs args{{0, 0, 0}, 0};
    args.region = region;
    RunCommand(*FindCommandByName("equalize"), image.record, args);
    // In the region cdf(100) = 4 of 8 and cdf(0) = 0: 100 maps to 4 / 8 * 255
    // = 127 and 101 to 255 (the whole image's histogram gives about 100 and 101).
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const Rgb expected = !Inside(region, x, y) ? before.At(Index(before, x, y))
                                 : x < 6               ? Rgb{127, 127, 127}
                                                       : Rgb{255, 255, 255};
            ASSERT_EQ(image.At(Index(image, x, y)), expected) << x << "," << y;
        }
}

TEST(ComputeHistogram, OfARegionCountsItsPixelsOnly) {
    const TestImage image = RandomImage(kWidth, kHeight, 11);
    for (const PixelRect& region : kRegions) {
        HistogramTables tables;
        ComputeHistogram(image.record, region, tables);
        int32_t red[256] = {}, green[256] = {}, blue[256] = {};
        for (int32_t y = region.y; y < region.y + region.height; ++y)
            for (int32_t x = region.x; x < region.x + region.width; ++x) {
                const Rgb c = image.At(Index(image, x, y));
                ++red[c.r];
                ++green[c.g];
                ++blue[c.b];
            }
        EXPECT_EQ(tables.pixelCount, region.width * region.height);
        for (int v = 0; v < 256; ++v) {
            ASSERT_EQ(tables.redCount[v], red[v]) << v;
            ASSERT_EQ(tables.greenCount[v], green[v]) << v;
            ASSERT_EQ(tables.blueCount[v], blue[v]) << v;
        }
    }
}

}  // namespace
