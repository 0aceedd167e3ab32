// The random source, the shared pixel selection and the three noise rules.
#include "ops/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tests/support/test_images.h"

namespace {

// The expected values are the top 15 bits of each 32-bit reference output: 0xa15c02b7 >> 17 is
// 0x50ae, so the first draw is 20654. The outputs are compared in sequence, one draw each, so a
// skipped or doubled step of the generator shows at once.
TEST(RandomSource, MatchesPcg32ReferenceOutput) {
    // pcg32_srandom_r(&rng, 42, 54) in PCG's reference implementation.
    const uint32_t reference[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                  0x83d2f293, 0xbfa4784b, 0xcbed606e};
    RandomSource random;
    SeedRandomStream(random, 42, 54);
    for (uint32_t output : reference) EXPECT_EQ(NextDraw(random), int32_t(output >> 17));
}

TEST(RandomSource, DrawsAreSpreadEvenlyOverZeroTo32767) {
    RandomSource random;
    SeedRandom(random, 12345);
    int buckets[16] = {};
    int32_t lowest = kRandomDrawMax, highest = 0;
    constexpr int kDraws = 16 * 20000;
    for (int i = 0; i < kDraws; ++i) {
        const int32_t draw = NextDraw(random);
        // ASSERT rather than EXPECT: a draw outside 0 to 32767 would index buckets out of bounds a
        // few lines down, so the test has to stop here.
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, kRandomDrawMax);
        lowest = std::min(lowest, draw);
        highest = std::max(highest, draw);
        // Shifting by 11 gives 16 buckets of 2048 values each; the largest draw, 32767, lands in
        // bucket 15.
        ++buckets[draw >> 11];
    }
    // With 320000 draws over 32768 values each value is expected about ten times, so missing all
    // 16 at either end would mean a skewed source.
    EXPECT_LT(lowest, 16);
    EXPECT_GT(highest, kRandomDrawMax - 16);
    // The standard deviation of one bucket is about 137, so 1000 is a margin of some seven
    // deviations.
    for (int count : buckets) EXPECT_NEAR(count, 20000, 1000);
}

TEST(RandomSource, SameSeedSameDrawsOtherSeedOtherDraws) {
    RandomSource a, b, c;
    SeedRandom(a, 7);
    SeedRandom(b, 7);
    SeedRandom(c, 8);
    int differences = 0;
    // Each round takes exactly one draw from every source, which keeps the three streams in step.
    for (int i = 0; i < 100; ++i) {
        const int32_t draw = NextDraw(a);
        EXPECT_EQ(draw, NextDraw(b));
        differences += draw != NextDraw(c);
    }
    // Two unrelated streams may still agree by chance, about once in 32768 draws, so a few equal
    // draws are tolerated.
    EXPECT_GT(differences, 90);
}

struct CountCase {
    double ratio;
    int32_t width, height;
    std::size_t count;
};

TEST(ShufflePixelIndices, CountTruncatesAndStaysWithinTheImage) {
    // The ratio is a percentage. 99.9 of 20 pixels is 19.98 and gives 19, not 20; ratios above 100
    // stop at the pixel count and negative ones at 0.
    const CountCase cases[] = {
        {0.0, 3, 1, 0},
        {50.0, 3, 1, 1},
        {33.3, 10, 1, 3},
        {33.3, 5, 2, 3},
        {100.0, 4, 5, 20},
        {99.9, 4, 5, 19},
        {150.0, 3, 1, 3},
        {-5.0, 3, 1, 0},
        // Divided first, then multiplied: 0.33299999999999996 * 1000 truncates to 332.
        {33.3, 50, 20, 332},
    };
    for (const CountCase& c : cases) {
        const TestImage image(c.width, c.height);
        RandomSource random;
        const PixelSelection selection = ShufflePixelIndices(image.record, c.ratio, 1, random);
        EXPECT_EQ(selection.count, c.count) << c.ratio << "% of " << c.width * c.height;
    }
}

TEST(ShufflePixelIndices, ListIsAPermutationOfAllPixels) {
    const TestImage image(37, 23);
    RandomSource random;
    const PixelSelection selection = ShufflePixelIndices(image.record, 100.0, 99, random);
    // The copy below reads image.size() entries, so a different count has to end the test here.
    ASSERT_EQ(selection.count, image.size());
    std::vector<int32_t> sorted(selection.indices, selection.indices + image.size());
    std::vector<int32_t> identity(image.size());
    std::iota(identity.begin(), identity.end(), 0);
    // This must be checked before the sort, after which both lists are meant to be equal.
    EXPECT_NE(sorted, identity);  // it was shuffled
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, identity);
}

// Draws stop at 32767, so list positions whose column or row is beyond it
// are never swapped and keep their own index.
TEST(ShufflePixelIndices, PositionsBeyond32767AreNeverPicked) {
    // One image is too wide and the other too tall, so each axis passes the limit once. At 32800 x
    // 2 the columns 32768 to 32799 are out of reach, 64 positions in all.
    for (auto [w, h] : {std::pair{32800, 2}, std::pair{2, 32800}}) {
        const TestImage image(w, h);
        RandomSource random;
        const PixelSelection selection = ShufflePixelIndices(image.record, 100.0, 5, random);
        std::size_t moved = 0;
        for (std::size_t i = 0; i < image.size(); ++i) {
            const std::size_t x = i % w, y = i / w;
            if (x > 32767 || y > 32767)
                ASSERT_EQ(selection.indices[i], int32_t(i))
                    << w << " x " << h << ", position " << i;
            else
                moved += selection.indices[i] != int32_t(i);
        }
        // Of 65600 positions only 64 are out of reach, and a shuffled entry keeps its own place
        // only by chance, so nine tenths is a loose lower limit.
        EXPECT_GT(moved, image.size() * 9 / 10);
    }
}

// The three rules as written, drawing after the shared selection.
TestImage PlainNoise(const TestImage& source, double ratio, uint32_t seed, int kind, double sigma) {
    // Kind 0 is the Gaussian rule, 1 the impulse rule and anything else salt and pepper. Only kind
    // 0 uses sigma.
    TestImage result(source);
    RandomSource random;
    // The rule goes on drawing from the state the shuffle leaves in random, so the selection has
    // to come first and use the same source.
    const PixelSelection selection = ShufflePixelIndices(source.record, ratio, seed, random);
    // Pixels are visited in selection order, not image order. Each one uses up draws, so another
    // order would hand the same values to other pixels.
    for (std::size_t k = 0; k < selection.count; ++k) {
        const auto i = std::size_t(selection.indices[k]);
        const Rgb c = source.At(i);
        if (kind == 0) {
            // The factor is 1/32768, so u1 lies in [0, 1) and its logarithm is never positive. A
            // draw of 16384 gives u1 = 0.5 and a root of about 1.177, which sigma 30 turns into an
            // offset of up to 35.3 either way. A draw of 0 makes the root infinite.
            const double u1 = NextDraw(random) * 3.0517578125e-05;
            const double s = std::sin(NextDraw(random) * 3.0517578125e-05 * 6.283184);
            const double z = std::sqrt(std::log(u1) * -2.0) * sigma * s;
            auto channel = [z](uint8_t v) {
                double t = v + z;
                // NaN arises when the infinite root meets a factor of 0. It would pass both
                // comparisons below, and converting it to int is undefined, so it is caught first.
                if (std::isnan(t)) return uint8_t{0};
                if (t < 0)
                    t = 0;
                else if (t > 255)
                    t = 255;
                // The fraction is cut off, not rounded: 130.9 becomes 130. The clamp above has
                // already brought infinite values into range.
                return uint8_t(int(t));
            };
            // All three channels share one z, so the offset before clamping is the same for each.
            result.Set(i, {channel(c.r), channel(c.g), channel(c.b)});
        } else if (kind == 1) {
            // Red, green and blue take their draws in this order. 32768 is a multiple of 256, so
            // the remainder favours no value.
            const auto r = uint8_t(NextDraw(random) % 256);
            const auto g = uint8_t(NextDraw(random) % 256);
            const auto b = uint8_t(NextDraw(random) % 256);
            result.Set(i, {r, g, b});
        } else {
            // One draw decides the whole pixel: odd gives 255, even gives 0.
            const auto v = uint8_t(NextDraw(random) % 2 * 255);
            result.Set(i, {v, v, v});
        }
    }
    return result;
}

TEST(Noise, EachRuleMatchesItsPlainFormWithTheSharedSelection) {
    for (auto [w, h] : ReferenceSizes()) {
        const TestImage source = RandomImage(w, h, uint32_t(w * 31 + h));
        for (double ratio : {0.0, 12.5, 50.0, 100.0}) {
            const uint32_t seed = uint32_t(w + h) * 7919U;
            // The rules write in place, so each gets its own copy, and source stays as the input
            // for the plain forms.
            TestImage gaussian(source), impulse(source), saltPepper(source);
            AddGaussianNoise(gaussian.record, 30.0, ratio, seed);
            AddImpulseNoise(impulse.record, ratio, seed);
            AddSaltPepperNoise(saltPepper.record, ratio, seed);
            EXPECT_TRUE(SamePixels(gaussian, PlainNoise(source, ratio, seed, 0, 30.0)));
            EXPECT_TRUE(SamePixels(impulse, PlainNoise(source, ratio, seed, 1, 0)));
            EXPECT_TRUE(SamePixels(saltPepper, PlainNoise(source, ratio, seed, 2, 0)));
        }
    }
}

// Counts a pixel once however many of its channels differ. Both images must have the same size,
// since the loop runs over a alone.
std::size_t ChangedPixels(const TestImage& a, const TestImage& b) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) changed += !(a.At(i) == b.At(i));
    return changed;
}

TEST(Noise, ShareZeroChangesNothingAndShareHundredChangesEveryPixel) {
    // 128 is neither 0 nor 255, so black and white both count as a change.
    const TestImage gray = UniformImage(40, 30, {128, 128, 128});
    TestImage none(gray), all(gray);
    AddSaltPepperNoise(none.record, 0.0, 3);
    AddSaltPepperNoise(all.record, 100.0, 3);
    EXPECT_EQ(ChangedPixels(none, gray), 0U);
    EXPECT_EQ(ChangedPixels(all, gray), gray.size());
}

TEST(Noise, SaltAndPepperGivesOnlyBlackOrWhiteAtTheChosenPixels) {
    const TestImage source = UniformImage(50, 20, {128, 64, 32});
    TestImage image(source);
    AddSaltPepperNoise(image.record, 33.3, 11);
    std::size_t black = 0, white = 0;
    for (std::size_t i = 0; i < image.size(); ++i) {
        const Rgb c = image.At(i);
        // The source colour is neither black nor white, so a pixel still equal to it was not
        // chosen.
        if (c == source.At(i)) continue;
        ASSERT_TRUE(c == (Rgb{0, 0, 0}) || c == (Rgb{255, 255, 255})) << c;
        (c.r == 0 ? black : white) += 1;
    }
    // 33.3 / 100.0 * 1000 is 332.99999999999994 in doubles, truncated to 332.
    EXPECT_EQ(black + white, 332U);
    // About 166 of each are expected with a deviation near 9, so 100 only fails when one colour is
    // clearly favoured.
    EXPECT_GT(black, 100U);
    EXPECT_GT(white, 100U);
}

TEST(Noise, ImpulseChangesExactlyTheChosenShare) {
    const TestImage source = UniformImage(25, 4, {1, 2, 3});
    TestImage image(source);
    AddImpulseNoise(image.record, 50.0, 17);
    // A random colour equals the old one only by a 1 in 2^24 chance.
    EXPECT_EQ(ChangedPixels(image, source), 50U);
}

TEST(Noise, GaussianKeepsGrayPixelsGray) {
    TestImage image = RandomImage(64, 16, 21);
    for (std::size_t i = 0; i < image.size(); ++i) {
        const uint8_t v = image.At(i).g;
        image.Set(i, {v, v, v});
    }
    // Copied after the pixels were made gray and before the noise, so that only the noise counts
    // as a change.
    const TestImage source(image);
    AddGaussianNoise(image.record, 40.0, 100.0, 8);
    // Not every pixel changes: an offset from 0 up to 1 is cut off again, and clamping can hold a
    // value at 0 or 255.
    EXPECT_GT(ChangedPixels(image, source), image.size() / 2);
    for (std::size_t i = 0; i < image.size(); ++i) {
        ASSERT_EQ(image.At(i).r, image.At(i).g);
        ASSERT_EQ(image.At(i).b, image.At(i).g);
    }
}

// With sigma 0 the offset is 0, except where the first draw is 0: log(0)
// makes z not a number there and the pixel becomes black.
TEST(Noise, GaussianWithSigmaZeroBlackensOnlyPixelsWhoseFirstDrawIsZero) {
    const TestImage source = UniformImage(256, 256, {100, 150, 200});
    bool sawZeroDraw = false;
    // A seed gives 65536 first draws, each 0 with a chance of 1 in 32768, so about two are
    // expected per seed and the search normally ends after a few. Every seed tried is compared in
    // full, with or without a zero draw.
    for (uint32_t seed = 1; seed < 40 && !sawZeroDraw; ++seed) {
        std::vector<std::size_t> blackened;
        RandomSource random;
        const PixelSelection selection = ShufflePixelIndices(source.record, 100.0, seed, random);
        for (std::size_t k = 0; k < selection.count; ++k) {
            // Replays the draws of the Gaussian rule: the same seed and selection, then two draws
            // per pixel, of which only the first can be the zero looked for.
            if (NextDraw(random) == 0) blackened.push_back(std::size_t(selection.indices[k]));
            // The second draw, used for the sine, is thrown away; without it the replay would fall
            // out of step after one pixel.
            NextDraw(random);
        }
        TestImage image(source);
        AddGaussianNoise(image.record, 0.0, 100.0, seed);
        TestImage expected(source);
        for (std::size_t i : blackened) expected.Set(i, {0, 0, 0});
        ASSERT_TRUE(SamePixels(image, expected)) << "seed " << seed;
        sawZeroDraw = !blackened.empty();
    }
    EXPECT_TRUE(sawZeroDraw) << "no seed gave a first draw of 0; widen the search";
}

TEST(Noise, SameSeedGivesTheSameOutputAndAnotherSeedAnother) {
    const TestImage source = RandomImage(33, 17, 2);
    using NoiseOp = void (*)(ImageRecord&, uint32_t);
    // Lambdas without captures convert to plain function pointers, which gives the three rules one
    // signature despite their different parameters.
    const NoiseOp ops[] = {
        [](ImageRecord& image, uint32_t seed) { AddGaussianNoise(image, 20.0, 40.0, seed); },
        [](ImageRecord& image, uint32_t seed) { AddImpulseNoise(image, 40.0, seed); },
        [](ImageRecord& image, uint32_t seed) { AddSaltPepperNoise(image, 40.0, seed); },
    };
    for (NoiseOp op : ops) {
        TestImage first(source), second(source), other(source);
        op(first.record, 1000);
        op(second.record, 1000);
        op(other.record, 1001);
        EXPECT_TRUE(SamePixels(first, second));
        EXPECT_FALSE(SamePixels(first, other));
    }
}

TEST(Noise, ImageWithoutPixelsIsLeftAlone) {
    ImageRecord empty;
    ResetImage(empty);
    AddGaussianNoise(empty, 10.0, 100.0, 1);
    AddImpulseNoise(empty, 100.0, 1);
    AddSaltPepperNoise(empty, 100.0, 1);
    EXPECT_EQ(empty.red, nullptr);
    RandomSource random;
    EXPECT_EQ(ShufflePixelIndices(empty, 100.0, 1, random).count, 0U);
}

// FNV-1a over the three planes, red first.
uint64_t PlanesDigest(const TestImage& image) {
    // The product is meant to wrap modulo 2^64. Every step depends on the digest so far, so the
    // order of the bytes counts as well as their values.
    uint64_t digest = 14695981039346656037ULL;
    for (const uint8_t* plane : {image.record.red, image.record.green, image.record.blue})
        for (std::size_t i = 0; i < image.size(); ++i)
            digest = (digest ^ plane[i]) * 1099511628211ULL;
    return digest;
}

// The bytes each rule gave before its loop was shared with the others: the
// plain forms above follow the same selection, so this pins the draws too.
TEST(Noise, EachRuleKeepsItsBytesForFixedSeeds) {
    // The kinds are numbered as in PlainNoise.
    struct Case {
        int kind;
        uint32_t seed;
        uint64_t digest;
    };
    const Case cases[] = {
        {0, 1, 0xb558116a6ef51d9bULL}, {0, 4294967295u, 0x83d3d7d7ac5279c2ULL},
        {1, 1, 0x8fa286730362bf05ULL}, {1, 4294967295u, 0xbd1ef9af841036d3ULL},
        {2, 1, 0x8b8a3f46ab2eed98ULL}, {2, 4294967295u, 0xbe70cd0ccd9f581aULL},
    };
    // 60 percent of 851 pixels is 510.6, so each rule changes at most 510 of them. Another size or
    // image seed here would invalidate all the digests.
    const TestImage source = RandomImage(37, 23, 9);
    for (const Case& c : cases) {
        TestImage image(source);
        if (c.kind == 0) AddGaussianNoise(image.record, 25.0, 60.0, c.seed);
        if (c.kind == 1) AddImpulseNoise(image.record, 60.0, c.seed);
        if (c.kind == 2) AddSaltPepperNoise(image.record, 60.0, c.seed);
        EXPECT_EQ(PlanesDigest(image), c.digest) << "rule " << c.kind << ", seed " << c.seed;
    }
}

}  // namespace
