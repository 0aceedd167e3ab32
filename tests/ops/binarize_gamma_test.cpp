// Binarization and gamma correction: worked values and the table against the
// plain per-value formula.
#include "ops/binarize_gamma.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/test_images.h"

namespace {

// One pixel per value: (v, 255 - v, v ^ 0x55), so each plane holds every value.
TestImage AllValues() {
    TestImage image(256, 1);
    // Subtracting from 255 and XOR with a constant both map the 256 byte values one to one, so no
    // value is missing from green or blue. Red equals the pixel index, which the gamma tests use
    // to look up the result for an input value.
    for (int v = 0; v < 256; ++v) image.Set(v, {uint8_t(v), uint8_t(255 - v), uint8_t(v ^ 0x55)});
    return image;
}

// Both bounds are inclusive, and upper comes first, as in the arguments of Binarize.
struct BinarizeCase {
    int upper, lower;
};

TEST(Binarize, EachChannelIsWhiteExactlyWithinTheBounds) {
    // The edge cases are the full range, a range of one value (255 or 60), and bounds in reverse
    // order (upper 10, lower 20), which no value can meet, so everything turns black.
    for (BinarizeCase c : {BinarizeCase{255, 0}, BinarizeCase{255, 255}, BinarizeCase{255, 127},
                           BinarizeCase{200, 100}, BinarizeCase{60, 60}, BinarizeCase{10, 20}}) {
        TestImage image = AllValues();
        // Binarize overwrites the image, so the inputs are kept here to work out the expected
        // pixels.
        const TestImage source(image);
        Binarize(image.record, uint8_t(c.upper), uint8_t(c.lower));
        auto rule = [&](uint8_t v) { return uint8_t(v >= c.lower && v <= c.upper ? 255 : 0); };
        for (int i = 0; i < 256; ++i) {
            const Rgb in = source.At(i);
            ASSERT_EQ(image.At(i), (Rgb{rule(in.r), rule(in.g), rule(in.b)}))
                << "upper " << c.upper << " lower " << c.lower << " pixel " << in;
        }
    }
}

TEST(Binarize, ThresholdZeroGivesWhiteAndMinimumAboveMaximumGivesBlack) {
    TestImage white = RandomImage(9, 9, 1);
    Binarize(white.record, 255, 0);
    EXPECT_TRUE(SamePixels(white, UniformImage(9, 9, {255, 255, 255})));
    TestImage black = RandomImage(9, 9, 2);
    // No value is both at least 101 and at most 100, so every channel becomes 0.
    Binarize(black.record, 100, 101);
    EXPECT_TRUE(SamePixels(black, UniformImage(9, 9, {0, 0, 0})));
}

TEST(Binarize, MatchesThePlainRuleOnRandomImages) {
    for (auto [w, h] : ReferenceSizes()) {
        const TestImage source = RandomImage(w, h, uint32_t(w ^ (h << 8)));
        TestImage image(source);
        Binarize(image.record, 180, 70);
        // With these bounds 69 gives 0, 70 and 180 give 255, and 181 gives 0.
        auto rule = [](uint8_t v) { return uint8_t(v >= 70 && v <= 180 ? 255 : 0); };
        EXPECT_TRUE(SamePixels(image, MapPixels(source, [&](Rgb c) {
                                   return Rgb{rule(c.r), rule(c.g), rule(c.b)};
                               })));
    }
}

struct GammaCase {
    double gamma;
    std::vector<std::pair<int, int>> values;  // input -> output
};

// Results are truncated, not rounded. For gamma 2 the value 64 gives 255 * sqrt(64 / 255) = 127.7,
// so 127; for gamma 0.5 the exponent is 2 and 64 gives 64 * 64 / 255 = 16.06, so 16.
TEST(Gamma, WorkedValues) {
    const GammaCase cases[] = {
        {2.0, {{0, 0}, {1, 15}, {64, 127}, {128, 180}, {192, 221}, {254, 254}, {255, 255}}},
        {0.5, {{0, 0}, {1, 0}, {64, 16}, {128, 64}, {192, 144}, {254, 253}, {255, 255}}},
        {100.0, {{0, 0}, {1, 241}, {128, 253}, {255, 255}}},
        {0.01, {{0, 0}, {128, 0}, {254, 172}, {255, 255}}},
    };
    for (const GammaCase& c : cases) {
        TestImage image = AllValues();
        GammaCorrect(image.record, c.gamma);
        for (auto [in, out] : c.values)
            EXPECT_EQ(image.At(in).r, out) << "gamma " << c.gamma << ", value " << in;
    }
}

TEST(Gamma, OneAndZeroLeaveTheImageUnchanged) {
    // Zero needs a case of its own: its exponent 1 / gamma would be infinite and turn every value
    // below 255 black. Negative zero compares equal to zero, but its reciprocal is minus infinity.
    for (double gamma : {1.0, 0.0, -0.0}) {
        const TestImage source = RandomImage(17, 5, 3);
        TestImage image(source);
        GammaCorrect(image.record, gamma);
        EXPECT_TRUE(SamePixels(image, source)) << gamma;
    }
}

// The reference works on values scaled to 0..1 and raises them to 1 / gamma, so a gamma above 1
// brightens. It holds for positive gamma only, where the result stays within 0..255 and the
// conversion to int is defined.
uint8_t PlainGamma(uint8_t v, double gamma) {
    const double x = v / 255.0;
    const double y = std::pow(x, 1.0 / gamma) * 255.0;
    return static_cast<uint8_t>(static_cast<int>(y));
}

TEST(Gamma, TableMatchesThePlainFormulaForEveryValue) {
    ForEachSimdForm([&] {
        for (double gamma : {0.1, 0.45, 0.5, 1.0, 1.8, 2.2, 2.5, 3.7, 10.0, 55.5, 100.0}) {
            // The image is built inside the loop because GammaCorrect works in place; each gamma
            // and each form must start from unprocessed values.
            TestImage image = AllValues();
            const TestImage source(image);
            GammaCorrect(image.record, gamma);
            EXPECT_TRUE(SamePixels(image, MapPixels(source,
                                                    [gamma](Rgb c) {
                                                        return Rgb{PlainGamma(c.r, gamma),
                                                                   PlainGamma(c.g, gamma),
                                                                   PlainGamma(c.b, gamma)};
                                                    })))
                << "gamma " << gamma;
        }
    });
}

// The dialog never passes a negative gamma, but the operation must not turn
// results above 255 or infinite ones into undefined conversions.
TEST(Gamma, NegativeGammaClampsIntoTheByteRange) {
    // Gamma -1 gives the exponent -1, so no result is below 255: 128 gives about 508, which would
    // wrap to 252 if it were cut to a byte instead of clamped.
    TestImage image = AllValues();
    GammaCorrect(image.record, -1.0);
    EXPECT_EQ(image.At(0).r, 255);    // pow(0, -1) is infinite
    EXPECT_EQ(image.At(255).r, 255);  // pow(1, -1) = 1
    EXPECT_EQ(image.At(128).r, 255);  // 255 / (128 / 255) > 255
}

// A reset record has null planes and no pixels, so neither operation may read, write or allocate a
// plane.
TEST(Gamma, ImageWithoutPixelsIsLeftAlone) {
    ImageRecord empty;
    ResetImage(empty);
    GammaCorrect(empty, 2.0);
    Binarize(empty, 255, 0);
    EXPECT_EQ(empty.red, nullptr);
}

}  // namespace
