// Otsu's and the triangle threshold: on crafted histograms whose threshold
// can be worked out by hand, the binarization that follows, and (natively,
// where OpenCV is at hand) the very threshold that OpenCV's THRESH_OTSU and
// THRESH_TRIANGLE choose, on crafted and on random histograms.
#include "ops/auto_threshold.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "tests/support/test_images.h"

#ifdef LUMARIN_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

using Counts = std::array<uint64_t, 256>;

Counts Histogram(std::initializer_list<std::pair<int, uint64_t>> bins) {
    Counts counts{};
    for (const auto& [value, count] : bins) counts[value] = count;
    return counts;
}

// Two equal spikes: any t from the first up to the one before the second
// separates them as well; Otsu takes the first of them.
TEST(AutoThreshold, OtsuSplitsTwoSpikesAtTheLowerOne) {
    EXPECT_EQ(OtsuThresholdOf(Histogram({{40, 100}, {200, 100}}).data()), 40);
    EXPECT_EQ(OtsuThresholdOf(Histogram({{0, 5}, {255, 5}}).data()), 0);
    EXPECT_EQ(OtsuThresholdOf(Histogram({{10, 1}, {11, 1}, {12, 1}, {100, 3}}).data()), 12);
}

// One value only: no t leaves two classes, so t is 0.
TEST(AutoThreshold, OtsuOfOneValueIsZero) {
    EXPECT_EQ(OtsuThresholdOf(Histogram({{77, 1000}}).data()), 0);
    EXPECT_EQ(OtsuThresholdOf(Counts{}.data()), 0);
}

// Peak at 50 with a long tail to the right (the longer side): the line from
// (50, 100) to (201, 0) lies farthest above the tail at its foot.
TEST(AutoThreshold, TriangleSearchesTheLongerSide) {
    Counts right = Histogram({{50, 100}});
    for (int v = 51; v <= 200; ++v) right[v] = 1;
    const int32_t t = TriangleThresholdOf(right.data());
    EXPECT_GT(t, 50);
    EXPECT_LT(t, 60);
    // The mirror image is searched without mirroring and gives 255 - t: the
    // same bin of the tail, counted from the other end, less one.
    Counts left{};
    for (int v = 0; v < 256; ++v) left[255 - v] = right[v];
    EXPECT_EQ(TriangleThresholdOf(left.data()), 255 - t);
}

TEST(AutoThreshold, EachPlaneGetsItsOwnThresholdAndValuesAboveItBecomeWhite) {
    // Red: 10 and 200 (t = 10); green: 100 and 101 (t = 100); blue: only 0.
    TestImage image(4, 1, {{10, 100, 0}, {200, 101, 0}, {10, 100, 0}, {200, 101, 0}});
    OtsuThreshold(image.record);
    EXPECT_EQ(image.At(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(image.At(1), (Rgb{255, 255, 0}));
    EXPECT_EQ(image.At(3), (Rgb{255, 255, 0}));
}

TEST(AutoThreshold, OneAndManyThreadsGiveTheSameBytes) {
    const TestImage source = RandomImage(301, 2000, 8);
    for (auto threshold : {OtsuThreshold, TriangleThreshold}) {
        TestImage one(source), many(source);
        threshold(one.record, WorkContext{1});
        threshold(many.record, WorkContext{6});
        EXPECT_TRUE(SamePixels(one, many));
    }
}

#ifdef LUMARIN_HAVE_OPENCV
// A one-row image with counts[v] pixels of value v, in a shuffled order.
cv::Mat ImageOf(const Counts& counts, std::mt19937& random) {
    std::vector<uint8_t> values;
    for (int v = 0; v < 256; ++v) values.insert(values.end(), counts[v], static_cast<uint8_t>(v));
    std::shuffle(values.begin(), values.end(), random);
    return cv::Mat(1, static_cast<int>(values.size()), CV_8UC1, values.data()).clone();
}

std::vector<Counts> HistogramsToCompare() {
    std::vector<Counts> all = {
        Histogram({{40, 100}, {200, 100}}),
        Histogram({{77, 1000}}),
        Histogram({{0, 1}}),
        Histogram({{255, 9}}),
        Histogram({{0, 3}, {255, 1}}),
        Histogram({{1, 5}, {2, 5}, {3, 90}}),
        Histogram({{250, 90}, {253, 5}, {254, 5}}),
    };
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        Counts counts{};
        const int shape = round % 4;
        const int spread = 1 + static_cast<int>(random() % 256);
        const int start = static_cast<int>(random() % (257 - spread));
        for (int v = start; v < start + spread; ++v) {
            if (shape == 0) counts[v] = random() % 50;                           // noise
            if (shape == 1) counts[v] = random() % 3 == 0 ? random() % 400 : 0;  // sparse
            if (shape == 2) counts[v] = 1 + (v - start) * (v - start) % 97;      // ramps
            if (shape == 3) counts[v] = (v % 37 == 0) ? 1000 : random() % 4;     // spikes
        }
        counts[start] += 1;  // never empty
        all.push_back(counts);
    }
    return all;
}

TEST(AutoThresholdAgainstOpenCv, SameThresholdOnCraftedAndRandomHistograms) {
    std::mt19937 random(7);
    int index = 0;
    for (const Counts& counts : HistogramsToCompare()) {
        const cv::Mat image = ImageOf(counts, random);
        cv::Mat out;
        const double otsu = cv::threshold(image, out, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
        const double triangle =
            cv::threshold(image, out, 0, 255, cv::THRESH_BINARY | cv::THRESH_TRIANGLE);
        EXPECT_EQ(OtsuThresholdOf(counts.data()), static_cast<int32_t>(otsu)) << "case " << index;
        EXPECT_EQ(TriangleThresholdOf(counts.data()), static_cast<int32_t>(triangle))
            << "case " << index;
        ++index;
    }
}

// The whole operation: the same bytes as OpenCV's binarization of each plane.
TEST(AutoThresholdAgainstOpenCv, SameBytesAsOpenCvOnEachPlane) {
    const TestImage source = RandomImage(97, 61, 3);
    for (int kind : {cv::THRESH_OTSU, cv::THRESH_TRIANGLE}) {
        TestImage ours(source);
        if (kind == cv::THRESH_OTSU)
            OtsuThreshold(ours.record);
        else
            TriangleThreshold(ours.record);
        for (int c = 0; c < 3; ++c) {
            uint8_t* plane = c == 0   ? source.record.red
                             : c == 1 ? source.record.green
                                      : source.record.blue;
            const uint8_t* mine = c == 0   ? ours.record.red
                                  : c == 1 ? ours.record.green
                                           : ours.record.blue;
            const cv::Mat in(61, 97, CV_8UC1, plane);
            cv::Mat out;
            cv::threshold(in, out, 0, 255, cv::THRESH_BINARY | kind);
            EXPECT_EQ(0, std::memcmp(out.data, mine, 97 * 61)) << "plane " << c;
        }
    }
}
#endif

}  // namespace
