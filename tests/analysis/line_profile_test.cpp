// The profiles (analysis/line_profile.h) against references written from
// their definitions: N = ceil(L + 1) points from one end to the other, and
// at each the sum of every pixel's value weighted by the tent
// max(0, 1 - |x - px|) max(0, 1 - |y - py|), which is bilinear interpolation
// between the pixel centres; and the plain mean of each column.
#include "analysis/line_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/object_table.h"
#include "image/wide_text.h"
#include "ops/grayscale.h"
#include "tests/support/test_images.h"

namespace {

double Tent(double d) {
    return std::max(0.0, 1.0 - std::fabs(d));
}

// plane 3 is the gray of each pixel.
double TentSum(const TestImage& image, int plane, double x, double y) {
    double sum = 0;
    for (int32_t py = 0; py < image.record.Height(); ++py)
        for (int32_t px = 0; px < image.record.Width(); ++px) {
            const double weight = Tent(x - px) * Tent(y - py);
            if (weight == 0) continue;
            const Rgb c = image.At(image.record.PictureRowStart(py) + px);
            const int v = plane == 0   ? c.r
                          : plane == 1 ? c.g
                          : plane == 2 ? c.b
                                       : NtscGrayOf(c.r, c.g, c.b);
            sum += weight * v;
        }
    return sum;
}

void ExpectLikeDefinition(const TestImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    SCOPED_TRACE(std::to_string(x1) + "," + std::to_string(y1) + " - " + std::to_string(x2) + "," +
                 std::to_string(y2));
    const std::vector<ProfileSample> samples = LineProfile(image.record, x1, y1, x2, y2);
    const double length = std::hypot(double(x2 - x1), double(y2 - y1));
    const std::size_t n = static_cast<std::size_t>(std::ceil(length + 1));
    ASSERT_EQ(samples.size(), n);
    EXPECT_EQ(samples.front().x, x1);
    EXPECT_EQ(samples.front().y, y1);
    EXPECT_EQ(samples.back().x, x2);
    EXPECT_EQ(samples.back().y, y2);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = n > 1 ? double(i) / double(n - 1) : 0;
        const double x = x1 + t * (x2 - x1), y = y1 + t * (y2 - y1);
        const ProfileSample& s = samples[i];
        EXPECT_NEAR(s.x, x, 1e-9);
        EXPECT_NEAR(s.y, y, 1e-9);
        EXPECT_NEAR(s.red, TentSum(image, 0, s.x, s.y), 1e-9) << i;
        EXPECT_NEAR(s.green, TentSum(image, 1, s.x, s.y), 1e-9) << i;
        EXPECT_NEAR(s.blue, TentSum(image, 2, s.x, s.y), 1e-9) << i;
        EXPECT_NEAR(s.gray, TentSum(image, 3, s.x, s.y), 1e-9) << i;
    }
}

TEST(LineProfile, FollowsTheDefinition) {
    const TestImage image = RandomImage(13, 9, 17);
    struct Line {
        int32_t x1, y1, x2, y2;
    };
    const Line lines[] = {
        {1, 4, 11, 4},   // horizontal
        {6, 0, 6, 8},    // vertical, end to end
        {0, 0, 12, 8},   // the diagonal, corner to corner
        {12, 8, 0, 0},   // reversed
        {3, 7, 10, 1},   // steep and rising
        {5, 5, 5, 5},    // a single point
        {12, 0, 12, 8},  // along the last column
        {0, 8, 12, 8},   // along the last row
        {11, 2, 12, 3},  // one step diagonally to the edge
    };
    for (const Line& l : lines) ExpectLikeDefinition(image, l.x1, l.y1, l.x2, l.y2);
    const TestImage column = RandomImage(1, 7, 3);
    ExpectLikeDefinition(column, 0, 0, 0, 6);
    const TestImage row = RandomImage(7, 1, 4);
    ExpectLikeDefinition(row, 6, 0, 0, 0);
    ExpectLikeDefinition(RandomImage(1, 1, 5), 0, 0, 0, 0);
}

TEST(LineProfile, AReversedLineGivesTheSameValuesBackwards) {
    const TestImage image = RandomImage(31, 17, 8);
    const std::vector<ProfileSample> forth = LineProfile(image.record, 2, 3, 29, 15);
    const std::vector<ProfileSample> back = LineProfile(image.record, 29, 15, 2, 3);
    ASSERT_EQ(forth.size(), back.size());
    for (std::size_t i = 0; i < forth.size(); ++i)
        EXPECT_NEAR(forth[i].red, back[back.size() - 1 - i].red, 1e-9);
}

TEST(LineProfile, EndsOutsideThePictureGiveNoSamples) {
    const TestImage image = RandomImage(4, 3, 1);
    EXPECT_TRUE(LineProfile(image.record, 0, 0, 4, 0).empty());
    EXPECT_TRUE(LineProfile(image.record, 0, -1, 1, 1).empty());
    EXPECT_TRUE(LineProfile(image.record, 0, 0, 0, 3).empty());
}

TEST(LineProfileCsv, WritesTheHeaderAndThreeDecimals) {
    // 3 x 1: red 0, 100, 255; the line from 0 to 2 has 3 points, and 0 to 1 has 2.
    const TestImage image(3, 1, {{0, 0, 0}, {100, 50, 1}, {255, 255, 255}});
    EXPECT_EQ(ToUtf8(LineProfileCsv(LineProfile(image.record, 0, 0, 2, 0))),
              "i,x,y,R,G,B,Gray\n"
              "0,0.000,0.000,0.000,0.000,0.000,0.000\n"
              "1,1.000,0.000,100.000,50.000,1.000,59.000\n"
              "2,2.000,0.000,255.000,255.000,255.000,255.000\n");
    // sqrt(5) + 1 = 3.24: 4 points, a third of the way apart.
    const TestImage square = RandomImage(3, 3, 2);
    const std::vector<ProfileSample> steep = LineProfile(square.record, 0, 0, 1, 2);
    ASSERT_EQ(steep.size(), 4u);
    EXPECT_EQ(ThreeDecimalText(steep[1].x), L"0.333");
}

TEST(ColumnProfile, IsTheMeanOfEachColumn) {
    const TestImage image = RandomImage(23, 11, 6);
    const PixelRect rect{4, 2, 9, 7};
    const std::vector<ProfileSample> columns = ColumnProfile(image.record, rect);
    ASSERT_EQ(columns.size(), 9u);
    for (int32_t i = 0; i < rect.width; ++i) {
        double sums[4] = {};
        for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
            const Rgb c = image.At(image.record.PictureRowStart(y) + rect.x + i);
            sums[0] += c.r, sums[1] += c.g, sums[2] += c.b, sums[3] += NtscGrayOf(c.r, c.g, c.b);
        }
        EXPECT_EQ(columns[i].x, rect.x + i);
        EXPECT_DOUBLE_EQ(columns[i].red, sums[0] / 7);
        EXPECT_DOUBLE_EQ(columns[i].green, sums[1] / 7);
        EXPECT_DOUBLE_EQ(columns[i].blue, sums[2] / 7);
        EXPECT_DOUBLE_EQ(columns[i].gray, sums[3] / 7);
    }
    EXPECT_TRUE(ColumnProfile(image.record, {20, 0, 4, 1}).empty());
    const TestImage two(2, 2, {{10, 0, 0}, {0, 0, 0}, {21, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(ToUtf8(ColumnProfileCsv(ColumnProfile(two.record, {0, 0, 1, 2}))),
              "i,x,R,G,B,Gray\n0,0,15.500,0.000,0.000,4.000\n");  // gray 2 and 6
}

}  // namespace
