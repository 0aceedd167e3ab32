// Levels: the table against the per-value definition, the automatic range
// against crafted histograms, and the word's syntax.
#include "ops/levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "commands/command_table.h"
#include "image/wide_text.h"
#include "tests/support/test_images.h"

namespace {

// One pixel per value: (v, 255 - v, v ^ 0x55), so each plane holds every value.
TestImage AllValues() {
    // Checks levels from the arithmetic up to the command word. A picture holding every value in
    // each plane is compared with a long double reference, crafted histograms pin down the
    // automatic range, and the last tests pass text through the entry in the command table. The
    // reference also supplies expected pixels for the automatic form, so a change to its rounding
    // affects both.
    TestImage image(256, 1);
    for (int v = 0; v < 256; ++v) image.Set(v, {uint8_t(v), uint8_t(255 - v), uint8_t(v ^ 0x55)});
    return image;
}

// The definition, in long double: clamp, spread, the gamma curve, halves up.
uint8_t Reference(int v, int low, int high, double gamma) {
    // Clamping keeps share within 0..1, so pow gets no negative base. The caller must pass low <
    // high, or the next line divides by zero.
    const long double c = v < low ? low : v > high ? high : v;
    const long double share = (c - low) / static_cast<long double>(high - low);
    // The exponent is 1 / gamma, so a gamma above 1 brightens the middle values while 0 and 255
    // stay where they are.
    const long double y = 255.0L * std::pow(share, 1.0L / static_cast<long double>(gamma));
    return static_cast<uint8_t>(std::floor(y + 0.5L));
}

struct LevelsCase {
    int low, high;
    double gamma;
};

TEST(Levels, EveryValueFollowsTheDefinition) {
    // The ranges one step wide, such as 0..1 and 254..255, leave no value between the ends: each
    // pixel value becomes 0 or 255.
    const LevelsCase cases[] = {{0, 255, 1.0},  {10, 200, 1.0},  {0, 1, 1.0},     {254, 255, 1.0},
                                {0, 6, 1.0},    {100, 101, 0.5}, {50, 60, 2.2},   {0, 255, 0.1},
                                {0, 255, 10.0}, {3, 250, 1.7},   {128, 255, 0.35}};
    for (const LevelsCase& c : cases) {
        TestImage image = AllValues();
        const TestImage source(image);
        ApplyLevels(image.record, c.low, c.high, c.gamma);
        auto rule = [&](uint8_t v) { return Reference(v, c.low, c.high, c.gamma); };
        for (int i = 0; i < 256; ++i) {
            const Rgb in = source.At(i);
            ASSERT_EQ(image.At(i), (Rgb{rule(in.r), rule(in.g), rule(in.b)}))
                << c.low << "," << c.high << "," << c.gamma << " pixel " << in;
        }
    }
}

TEST(Levels, HalvesRoundUp) {
    // 255 * 1 / 6 = 42.5 and 255 * 3 / 6 = 127.5 exactly; 255 * 0.5 = 127.5 through sqrt.
    EXPECT_EQ(LevelsValue(1, 0, 6, 1.0), 43);
    EXPECT_EQ(LevelsValue(3, 0, 6, 1.0), 128);
    // 255 * 5 / 6 = 212.5, which goes up to 213; rounding halves to even would give 212.
    EXPECT_EQ(LevelsValue(5, 0, 6, 1.0), 213);
    EXPECT_EQ(LevelsValue(1, 0, 4, 0.5), 16);      // 255 * (1/4)^2 = 15.9375
    EXPECT_EQ(LevelsValue(25, 0, 100, 2.0), 128);  // 255 * sqrt(0.25)
}

// Counts with the given (value, count) pairs.
struct Counts {
    uint64_t c[256] = {};
    Counts(std::initializer_list<std::pair<int, uint64_t>> pairs) {
        // Values that are not listed keep a count of 0, and a value listed twice keeps its last
        // count, not the sum.
        for (auto [v, n] : pairs) c[v] = n;
    }
};

struct AutoCase {
    Counts counts;
    double saturation;
    int low, high;
};

// In the first case 1 % of 1000 samples is 10, so 5 on each side. The 5 samples at 0 are not more
// than 5; with the one at 1 there are 6, so LO is 1. In the second case 0 alone has 6 and stays
// LO.
TEST(AutoLevels, TheRangeCountsMoreThanTheSaturatedShareOnEachSide) {
    const AutoCase cases[] = {
        // 1000 samples at 1 %: more than 5 samples must lie at or below LO.
        {{{0, 5}, {1, 1}, {100, 988}, {254, 1}, {255, 5}}, 1.0, 1, 254},
        {{{0, 6}, {100, 988}, {255, 6}}, 1.0, 0, 255},
        // SAT 0: the smallest and largest values present.
        {{{17, 3}, {90, 1}, {201, 2}}, 0.0, 17, 201},
        // A constant picture: LO = HI.
        {{{77, 3000}}, 0.35, 77, 77},
        // 10 % of 200 samples is 20, half of it 10 on each side.
        {{{0, 10}, {1, 1}, {50, 178}, {254, 1}, {255, 10}}, 10.0, 1, 254},
    };
    for (const AutoCase& c : cases) {
        const LevelsRange range = AutoLevelsRange(c.counts.c, c.saturation);
        EXPECT_EQ(range.low, c.low) << c.saturation;
        EXPECT_EQ(range.high, c.high) << c.saturation;
    }
}

TEST(AutoLevels, TakesTheThreePlanesTogetherAndLeavesAConstantPictureAsItIs) {
    // Red spans 40..60, green 20..30, blue 90..200: together 20..200 at SAT 0.
    TestImage image(3, 1);
    image.Set(0, {40, 20, 90});
    image.Set(1, {60, 30, 200});
    image.Set(2, {50, 25, 100});
    AutoLevels(image.record, 0.0);
    // One range for all planes keeps the balance between them: red 40 becomes 255 * 20 / 180 = 28,
    // where a range of its own would have made it 0.
    EXPECT_EQ(image.At(0), (Rgb{Reference(40, 20, 200, 1), 0, Reference(90, 20, 200, 1)}));
    EXPECT_EQ(image.At(1), (Rgb{Reference(60, 20, 200, 1), Reference(30, 20, 200, 1), 255}));

    // Here LO and HI are both 9, a range with no width to spread over, so the picture must stay as
    // it was.
    TestImage flat(4, 4);
    for (int i = 0; i < 16; ++i) flat.Set(i, {9, 9, 9});
    const TestImage before(flat);
    AutoLevels(flat.record, kDefaultLevelsSaturation);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(flat.At(i), before.At(i));
}

// The word's values as lumarin-batch reads them.
std::string Parse(const wchar_t* text, CommandArgs& args) {
    const ProcessingCommand* levels = FindCommandByName("levels");
    EXPECT_NE(levels, nullptr);
    const bool hasValues = text != nullptr;
    // A word without values is told apart from one with empty values by the flag. An empty string
    // in return means that the text was accepted.
    return levels->parseValues(hasValues ? text : L"", hasValues, args);
}

TEST(LevelsWord, ReadsEachFormAndWritesItBack) {
    struct Case {
        const wchar_t* text;
        const wchar_t* written;
    };
    // Defaults are left out when written back: a gamma of 1 and a saturation of 0.35 vanish, while
    // a saturation of 0 differs from the default and stays.
    const Case cases[] = {{L"10,200", L"10,200"},  {L"0,255,2.2", L"0,255,2.2"},
                          {L"0,255,1", L"0,255"},  {L"5,6,0.1", L"5,6,0.1"},
                          {L"auto", L"auto"},      {L"auto,0", L"auto,0"},
                          {L"auto,0.35", L"auto"}, {L"auto,10", L"auto,10"}};
    const ProcessingCommand* levels = FindCommandByName("levels");
    ASSERT_NE(levels, nullptr);
    for (const Case& c : cases) {
        CommandArgs args{};
        ASSERT_EQ(Parse(c.text, args), "") << ToUtf8(c.text);
        EXPECT_EQ(levels->formatValues(args), c.written);
    }
}

TEST(LevelsWord, RefusesEverythingElse) {
    // The list covers LO not below HI, values outside 0..255, fractions, gammas of 0.05 and 11,
    // saturations of -1 and 11, surplus or missing parts, a leading space and a capital letter.
    const wchar_t* const refused[] = {
        nullptr,    L"",           L"5",        L"5,5",       L"6,5",     L"-1,5",    L"0,256",
        L"1.5,200", L"0,255,0.05", L"0,255,11", L"0,255,1,2", L"0,255,x", L"auto,11", L"auto,-1",
        L"Auto",    L"auto,1,2",   L"auto,",    L" 1,5",      L"1,5,",    L"a,b"};
    for (const wchar_t* text : refused) {
        // Fresh arguments for each text, so nothing read from one refused text reaches the next.
        CommandArgs args{};
        EXPECT_NE(Parse(text, args), "") << (text == nullptr ? "(no values)" : ToUtf8(text));
    }
}

}  // namespace
