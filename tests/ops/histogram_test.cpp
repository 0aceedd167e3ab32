// Channel histograms and equalization: worked cases and the table against
// the plain per-pixel formula.
#include "ops/histogram.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/support/test_images.h"

namespace {

TEST(Histogram, CountsPureRed) {
    // Each pixel adds one count per channel, so the absent colours are counted too: green and blue
    // each put all four pixels at value 0.
    const TestImage image = UniformImage(2, 2, {255, 0, 0});
    HistogramTables tables;
    ComputeHistogram(image.record, tables);
    EXPECT_EQ(tables.pixelCount, 4);
    EXPECT_EQ(tables.redCount[255], 4);
    EXPECT_EQ(tables.redCount[0], 0);
    EXPECT_EQ(tables.greenCount[0], 4);
    EXPECT_EQ(tables.blueCount[0], 4);
}

TEST(Histogram, CountsMatchAPlainCountAndSumToThePixelCount) {
    for (auto [w, h] : ReferenceSizes()) {
        const TestImage image = RandomImage(w, h, uint32_t(w * h));
        HistogramTables tables;
        ComputeHistogram(image.record, tables);
        int32_t red[256] = {}, green[256] = {}, blue[256] = {};
        for (std::size_t i = 0; i < image.size(); ++i) {
            ++red[image.At(i).r];
            ++green[image.At(i).g];
            ++blue[image.At(i).b];
        }
        EXPECT_EQ(tables.pixelCount, w * h);
        for (int v = 0; v < 256; ++v) {
            // ASSERT stops at the first differing value instead of reporting up to 768 failures
            // per image.
            ASSERT_EQ(tables.redCount[v], red[v]) << v;
            ASSERT_EQ(tables.greenCount[v], green[v]) << v;
            ASSERT_EQ(tables.blueCount[v], blue[v]) << v;
        }
        EXPECT_EQ(std::accumulate(tables.greenCount, tables.greenCount + 256, 0), w * h);
    }
}

TEST(Histogram, ImageWithoutPixelsGivesZeroTables) {
    ImageRecord empty;
    ResetImage(empty);
    HistogramTables tables;
    // The tables start out filled with nonzero bytes, so the zeros below must have been written by
    // the call and cannot be left over.
    std::memset(&tables, 0x7F, sizeof tables);
    ComputeHistogram(empty, tables);
    EXPECT_EQ(tables.pixelCount, 0);
    for (int v = 0; v < 256; ++v) {
        ASSERT_EQ(tables.redCount[v], 0);
        ASSERT_EQ(tables.greenCount[v], 0);
        ASSERT_EQ(tables.blueCount[v], 0);
    }
}

struct EqualizeCase {
    std::vector<uint8_t> before, after;
};

TEST(Equalize, WorkedCases) {
    ForEachSimdForm([&] {
        // For {0, 100, 200}, n = 3 and m = 1, so d = 1 - 1/3. Value 100 gives 1/3 * 255 / d =
        // 127.5, cut to 127; value 200 ends just below 255 because d rounds slightly upward, and
        // is cut to 254.
        const EqualizeCase cases[] = {
            {{0, 100, 200}, {0, 127, 254}},    // one pixel at 0: m = 1
            {{50, 100, 200}, {85, 170, 255}},  // no 0: m = 0, the darkest value stays above 0
            {{90, 90, 90, 90}, {255, 255, 255, 255}},
            {{0, 0, 0}, {0, 0, 0}},
            {{0}, {0}},
            {{1}, {255}},
        };
        for (const EqualizeCase& c : cases) {
            const auto n = int32_t(c.before.size());
            TestImage image(n, 1);
            // Green holds the complement so that its histogram differs from the one red and blue
            // share.
            for (int32_t i = 0; i < n; ++i)
                image.Set(i, {c.before[i], uint8_t(255 - c.before[i]), c.before[i]});
            EqualizeHistogram(image.record);
            for (int32_t i = 0; i < n; ++i) {
                EXPECT_EQ(image.At(i).r, c.after[i]) << "pixel " << i;
                EXPECT_EQ(image.At(i).b, c.after[i]) << "pixel " << i;
            }
        }
    });
}

TEST(Equalize, GrayImageStaysGray) {
    TestImage image = RandomImage(23, 11, 4);
    for (std::size_t i = 0; i < image.size(); ++i) {
        const uint8_t v = image.At(i).g;
        image.Set(i, {v, v, v});
    }
    // Equal planes have equal histograms, and so equal mappings, although each channel is
    // equalized by itself.
    EqualizeHistogram(image.record);
    for (std::size_t i = 0; i < image.size(); ++i) {
        ASSERT_EQ(image.At(i).r, image.At(i).g);
        ASSERT_EQ(image.At(i).b, image.At(i).g);
    }
}

// The equalization as written: cumulative counts in 32 bits, m the smallest
// of N and every cumulative count, then the per-pixel expression.
TEST(Equalize, MatchesThePlainFormulaOnRandomImages) {
    ForEachSimdForm([&] {
        for (auto [w, h] : ReferenceSizes()) {
            const TestImage source = RandomImage(w, h, uint32_t(w + h));
            TestImage image(source);
            EqualizeHistogram(image.record);
            TestImage expected(source);
            const int32_t n = w * h;
            for (uint8_t* plane :
                 {expected.record.red, expected.record.green, expected.record.blue}) {
                int32_t cdf[256] = {};
                for (int32_t i = 0; i < n; ++i) ++cdf[plane[i]];
                int32_t m = n;
                for (int k = 0; k < 256; ++k) {
                    // The running sum must come before the minimum. Cumulative counts never fall,
                    // so m ends as cdf[0], the number of pixels with value 0 in this plane.
                    if (k > 0) cdf[k] += cdf[k - 1];
                    m = std::min(m, cdf[k]);
                }
                const double d = 1.0 - static_cast<double>(m) / n;
                // d is 0 just when m equals n, that is when the whole plane is 0. Dividing would
                // give 0 / 0, so the plane is left as it is.
                if (d == 0.0) continue;
                // Overwriting in place is possible because the table is complete and each pixel is
                // read once, before its own write.
                for (int32_t i = 0; i < n; ++i)
                    plane[i] = uint8_t(int(((cdf[plane[i]] - m) / double(n) * 255.0) / d));
            }
            EXPECT_TRUE(SamePixels(image, expected)) << w << " x " << h;
        }
    });
}

TEST(Equalize, ImageWithoutPixelsIsLeftAlone) {
    ImageRecord empty;
    ResetImage(empty);
    EqualizeHistogram(empty);
    EXPECT_EQ(empty.red, nullptr);
}

}  // namespace
