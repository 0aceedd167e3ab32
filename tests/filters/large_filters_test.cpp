// The filters of any size against their plain references (large_filter_
// reference.h) on both instruction-set paths, over a table of radii, sigmas
// and image sizes from 1 x 1 and 1 x N up to sizes that leave every chunk
// tail, many smaller than the window; then the identities that hold whatever
// the implementation, and 1 against N threads.
#include "filters/large_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tests/filters/filter_list.h"
#include "tests/filters/large_filter_reference.h"
#include "tests/filters/test_image.h"

namespace {

// Checks in-place window filters in three ways. The parameterised tests force one instruction-set
// path, fill images from fixed seeds and compare each filter with a slow reference: byte for byte
// where the arithmetic is exact, otherwise within 1 of the exact value and correctly rounded in at
// least 99 % of the bytes. The identity tests use properties of the filters in place of a
// reference, and the thread tests pass a WorkContext to compare thread counts and observe progress
// and cancellation. Since filtering overwrites its image, the copy for the comparison has to be
// taken beforehand.
struct Size {
    int width;
    int height;
};

// 1 x 1, single rows and columns, sizes below every window, and widths
// around the kernels' 32-column chunks and the 64-byte vectors.
const Size kSizes[] = {{1, 1},  {1, 9},  {9, 1},   {2, 2},  {3, 3},   {5, 4},  {31, 7},
                       {32, 3}, {33, 5}, {45, 11}, {63, 4}, {70, 13}, {129, 6}};

// Runs each test body under the path given by the parameter. A skip raised in SetUp keeps the body
// from running, so a CPU without that path reports a skip and not a failure.
class LargeFilters : public testing::TestWithParam<FilterIsa> {
  protected:
    void SetUp() override {
        forced_ = std::make_unique<ForcedIsa>(GetParam());
        if (!forced_->ok()) GTEST_SKIP() << "this CPU does not run " << IsaName(GetParam());
    }
    // A member, not a local of SetUp, so that the object lives until the test body has finished.
    std::unique_ptr<ForcedIsa> forced_;
};

// Builds the failure text; to_string prints a double with six decimals, as in "5 x 4, box
// 2.000000".
std::string Where(Size size, const char* what, double parameter) {
    return std::to_string(size.width) + " x " + std::to_string(size.height) + ", " + what + " " +
           std::to_string(parameter);
}

// Each exact filter equals its reference byte for byte.
struct ExactCase {
    const char* name;
    std::function<void(ImageRecord&, int)> filter;
    // Works in place like the filter, so both sides must start from equal copies.
    std::function<void(TestImage&, int)> reference;
};

// The lambdas reduce each filter to image and radius, because the filters can also be called with
// a WorkContext. Opening and closing have no reference of their own and are composed from the
// minimum and maximum ones.
const ExactCase kExactCases[] = {
    {"box", [](ImageRecord& i, int r) { BoxMean(i, r); }, ReferenceBox},
    {"median", [](ImageRecord& i, int r) { MedianFilter(i, r); }, ReferenceMedian},
    {"min", [](ImageRecord& i, int r) { MinimumFilter(i, r); }, ReferenceMinimum},
    {"max", [](ImageRecord& i, int r) { MaximumFilter(i, r); }, ReferenceMaximum},
    {"open", [](ImageRecord& i, int r) { OpeningFilter(i, r); },
     [](TestImage& t, int r) {
         // Opening takes the minimum first, which removes bright details smaller than the window,
         // and then the maximum, which grows back what survived. Swapping the two would give a
         // closing.
         ReferenceMinimum(t, r);
         ReferenceMaximum(t, r);
     }},
    {"close", [](ImageRecord& i, int r) { ClosingFilter(i, r); },
     [](TestImage& t, int r) {
         ReferenceMaximum(t, r);
         ReferenceMinimum(t, r);
     }},
};

TEST_P(LargeFilters, ExactFiltersMatchTheirReferences) {
    const int radii[] = {1, 2, 3, 4, 5, 12};
    uint32_t seed = 1;
    for (const ExactCase& c : kExactCases)
        for (const Size size : kSizes)
            for (int r : radii)
                for (Content content : {Content::kAnyByte, Content::kBlackWhite}) {
                    TestImage image(size.width, size.height);
                    FillRandom(image, seed++, content);
                    TestImage expected(image);
                    c.filter(image.record(), r);
                    c.reference(expected, r);
                    ASSERT_EQ(DescribeDifference(image, expected), "") << Where(size, c.name, r);
                }
}

// The median's histograms per column: images wider than one stripe of
// columns (two and three stripes, the last one short), and the largest
// radius whose counts fit in 16 bits, where a 1 x 1 image puts all 65025
// values of the window in one bin, next to the one beyond it.
TEST_P(LargeFilters, TheMedianOfWideImagesAndTheLargestRadii) {
    struct Case {
        Size size;
        int radius;
    };
    const Case cases[] = {{{700, 9}, 5}, {{1100, 5}, 5}, {{1100, 3}, 12}, {{1, 1}, 127},
                          {{3, 2}, 127}, {{4, 3}, 127},  {{1, 1}, 128},   {{4, 3}, 128}};
    uint32_t seed = 900;
    for (const Case& c : cases)
        for (Content content : {Content::kAnyByte, Content::kBlackWhite}) {
            TestImage image(c.size.width, c.size.height);
            FillRandom(image, seed++, content);
            TestImage expected(image);
            MedianFilter(image.record(), c.radius);
            ReferenceMedian(expected, c.radius);
            ASSERT_EQ(DescribeDifference(image, expected), "") << Where(c.size, "median", c.radius);
        }
}

// Within 1 of the exact value everywhere, and its rounding on at least 99 %.
void ExpectCloseToExact(const TestImage& image, int colour, const std::vector<double>& exact,
                        std::size_t& equal, std::size_t& total, const std::string& where) {
    for (std::size_t i = 0; i < exact.size(); ++i) {
        // Unsharp and kernel values can lie outside the byte range: an exact 300 is stored as 255,
        // which must count as a difference of 0, not 45.
        const double clamped = std::clamp(exact[i], 0.0, 255.0);
        const int got = image.plane(colour)[i];
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // plane or image.
        ASSERT_LE(std::fabs(got - clamped), 1.0) << where << ", index " << i;
        // For an exact value of 99.6 both 99 and 100 pass the check above, but only 100 counts as
        // equal. The counters add up over calls and the caller judges the share.
        equal += got == RoundHalfUpToByte(exact[i]) ? 1 : 0;
        ++total;
    }
}

TEST_P(LargeFilters, GaussianAndUnsharpWithinOneOfTheExactValue) {
    const double sigmas[] = {0.1, 0.3, 0.5, 1, 1.7, 3, 6};
    // Shared by all sizes, all sigmas and both filters, so the 99 % applies to the whole run and a
    // tiny image may fall below it.
    std::size_t equal = 0, total = 0;
    uint32_t seed = 100;
    for (const Size size : kSizes)
        for (double sigma : sigmas) {
            TestImage input(size.width, size.height);
            FillRandom(input, seed++, Content::kAnyByte);
            TestImage blurred(input);
            GaussianBlur(blurred.record(), sigma);
            TestImage sharpened(input);
            UnsharpMask(sharpened.record(), sigma, 1.5);
            for (int c = 0; c < 3; ++c) {
                ExpectCloseToExact(blurred, c, ReferenceGaussianValues(input, c, sigma), equal,
                                   total, Where(size, "gauss", sigma));
                ExpectCloseToExact(sharpened, c, ReferenceUnsharpValues(input, c, sigma, 1.5),
                                   equal, total, Where(size, "unsharp", sigma));
            }
        }
    EXPECT_GE(static_cast<double>(equal), 0.99 * static_cast<double>(total));
}

// The largest sigma: a radius of 90, far beyond the image.
TEST_P(LargeFilters, GaussianOfTheLargestSigmaOnASmallImage) {
    // The window is 181 x 181, so most of what each pixel sums is replicated edge.
    TestImage input(23, 9);
    FillRandom(input, 7, Content::kAnyByte);
    TestImage blurred(input);
    GaussianBlur(blurred.record(), 30);
    std::size_t equal = 0, total = 0;
    for (int c = 0; c < 3; ++c)
        ExpectCloseToExact(blurred, c, ReferenceGaussianValues(input, c, 30), equal, total,
                           "sigma 30");
    EXPECT_GE(static_cast<double>(equal), 0.99 * static_cast<double>(total));
}

// Coefficients go row by row from the top of the screen, and there must be w * h of them, because
// the references index them as i * width + j.
CustomKernel Kernel(int w, int h, std::vector<double> c, double divisor, double offset) {
    return {w, h, std::move(c), divisor, offset};
}

// The outer product column[i] * row[j], row by row.
CustomKernel OuterProduct(const std::vector<double>& column, const std::vector<double>& row,
                          double divisor, double offset) {
    std::vector<double> c;
    for (double a : column)
        for (double b : row) c.push_back(a * b);
    return Kernel(static_cast<int>(row.size()), static_cast<int>(column.size()), c, divisor,
                  offset);
}

// Fifteen alternating 17s: the outer product of two of them has magnitudes
// summing to 65025, whose sums reach 255 * 65025, just below 2^24.
std::vector<double> Alternating17s(int phase) {
    std::vector<double> v(15);
    for (int i = 0; i < 15; ++i) v[i] = (i + phase) % 3 == 0 ? -17 : 17;
    return v;
}

// Integer kernels are exact, those of rank 1 (run as two passes) as well as
// the others; asymmetric ones show the orientation: the first row of the text
// applies to the row above on screen.
TEST_P(LargeFilters, IntegerKernelsAreExact) {
    struct Case {
        CustomKernel kernel;
        bool separated;
    };
    const Case cases[] = {
        {Kernel(1, 1, {1}, 1, 0), false},
        {Kernel(3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0), true},
        {Kernel(3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 2}, 16, 0), false},  // one tap off rank 1
        {Kernel(3, 1, {-1, 0, 1}, 1, 128), false},
        {Kernel(1, 3, {1, 0, 0}, 1, 0), false},  // the pixel above on screen
        {Kernel(3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 7}, -2, 255), true},
        {Kernel(3, 3, std::vector<double>(9, 0), 1, 9), false},
        {Kernel(5, 3, {1, -2, 3, 0, 5, 7, 1, 1, 1, 1, -9, 0, 2, 0, 4}, 3, -17), false},
        {Kernel(3, 5, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 4, 0), true},  // 7.5 rounds up
        // A first nonzero row with a common factor (2, 4, 2), a zero row.
        {Kernel(3, 3, {0, 0, 0, 2, 4, 2, -1, -2, -1}, 3, 100), true},
        // Signs, zero rows and columns, a shape that is not square.
        {OuterProduct({1, -2, 0, 3, 1}, {2, 0, -1, 1, 5, -3, 1}, -7, 40), true},
        {OuterProduct({0, 0, 1, 0, 0}, {0, 1, 0}, 1, 0), true},  // the pixel above on screen
        {OuterProduct(Alternating17s(0), Alternating17s(1), 4096, 128), true},
    };
    uint32_t seed = 200;
    for (const Case& c : cases) {
        const CustomKernel& kernel = c.kernel;
        EXPECT_EQ(CustomKernelIsSeparated(kernel), c.separated)
            << "kernel " << kernel.width << " x " << kernel.height;
        for (const Size size : kSizes)
            for (Content content : {Content::kAnyByte, Content::kBlackWhite}) {
                TestImage image(size.width, size.height);
                FillRandom(image, seed++, content);
                TestImage expected(image);
                CustomKernelFilter(image.record(), kernel);
                ReferenceIntegerKernel(expected, kernel);
                ASSERT_EQ(DescribeDifference(image, expected), "")
                    << Where(size, "kernel", kernel.width * 100 + kernel.height);
            }
    }
}

TEST_P(LargeFilters, FifteenByFifteenAndDecimalKernels) {
    std::vector<double> big(225);
    // A fixed pattern of whole numbers from -5 to 5: i = 0 gives -5, i = 1 gives 37 % 11 - 5 = -1.
    for (int i = 0; i < 225; ++i) big[i] = (i * 37 % 11) - 5;
    std::vector<double> decimal = {0.25, -0.5, 0.125, 1.5, 0.1, -0.3, 0.2, 0.7, -0.05};
    const CustomKernel kernels[] = {
        Kernel(15, 15, big, 7, 3), Kernel(3, 3, decimal, 0.7, 10.5),
        Kernel(15, 1, std::vector<double>(15, 1e6), 15e6, 0),  // too large for the float sums
    };
    uint32_t seed = 300;
    for (const CustomKernel& kernel : kernels)
        for (const Size size : {Size{1, 1}, Size{40, 20}, Size{9, 33}}) {
            TestImage image(size.width, size.height);
            FillRandom(image, seed++, Content::kAnyByte);
            TestImage filtered(image);
            CustomKernelFilter(filtered.record(), kernel);
            // Counted afresh for each image, unlike in the Gaussian test. The 1 x 1 image has
            // three values, so all three must be rounded correctly to reach 99 %.
            std::size_t equal = 0, total = 0;
            for (int c = 0; c < 3; ++c)
                ExpectCloseToExact(filtered, c, ReferenceKernelValues(image, c, kernel), equal,
                                   total, Where(size, "kernel", kernel.width));
            EXPECT_GE(static_cast<double>(equal), 0.99 * static_cast<double>(total));
        }
}

// Products beyond the range of a double, of both signs: their sum is not a
// number, and the result must still be a defined byte (0) everywhere.
TEST_P(LargeFilters, AKernelWhoseSumsOverflowGivesDefinedBytes) {
    TestImage image(40, 3);
    FillRandom(image, 17, Content::kAnyByte);
    // Makes every product of plane 0 overflow: 200 times 1e308 is infinite, and adding infinities
    // of opposite sign gives NaN. Random pixels of 0 or 1 would keep products finite, which is why
    // the other planes are not checked.
    for (int i = 0; i < 40 * 3; ++i) image.plane(0)[i] = 200;
    CustomKernelFilter(image.record(), Kernel(3, 1, {1e308, -1e308, 1e308}, 1, 0));
    for (int i = 0; i < 40 * 3; ++i) EXPECT_EQ(image.plane(0)[i], 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Isa, LargeFilters, testing::ValuesIn(kAllIsas),
                         [](const auto& p) { return std::string(IsaName(p.param)); });

// What holds for any correct implementation.
TEST(LargeFilterIdentities, AConstantImageStaysConstant) {
    // Each filter must return its input here: the smoothing weights are normalised, the kernel
    // adds up to its divisor of 16, the unsharp mask adds 5 times a difference of 0, and the rank
    // filters see a single value.
    const std::function<void(ImageRecord&)> filters[] = {
        [](ImageRecord& i) { GaussianBlur(i, 2.5); },
        [](ImageRecord& i) { GaussianBlur(i, 30); },
        [](ImageRecord& i) { BoxMean(i, 7); },
        [](ImageRecord& i) { MedianFilter(i, 4); },
        [](ImageRecord& i) { MinimumFilter(i, 3); },
        [](ImageRecord& i) { MaximumFilter(i, 3); },
        [](ImageRecord& i) { OpeningFilter(i, 2); },
        [](ImageRecord& i) { ClosingFilter(i, 2); },
        [](ImageRecord& i) { UnsharpMask(i, 2, 5); },
        [](ImageRecord& i) {
            CustomKernelFilter(i, Kernel(3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0));
        },
    };
    // The values next to the limits matter because clamping hides errors at the limits: a result
    // one too high disappears at 255 but shows at 254, and one too low disappears at 0 but shows
    // at 1.
    for (int value : {0, 1, 127, 254, 255}) {
        const TestImage expected = FromGrey(Uniform(37, 21, static_cast<uint8_t>(value)));
        for (const auto& filter : filters) {
            TestImage image(expected);
            filter(image.record());
            EXPECT_EQ(DescribeDifference(image, expected), "") << "value " << value;
        }
    }
}

// A window that covers the whole image many times over: the minimum and the
// maximum are those of the whole plane.
TEST(LargeFilterIdentities, ARadiusLargerThanTheImage) {
    // 24 pixels per plane against a window of 201 x 201, so every pixel must get the same result.
    TestImage image(6, 4);
    FillRandom(image, 11, Content::kAnyByte);
    TestImage low(image), high(image);
    MinimumFilter(low.record(), 100);
    MaximumFilter(high.record(), 100);
    for (int c = 0; c < 3; ++c) {
        const uint8_t* plane = image.plane(c);
        const uint8_t lowest = *std::min_element(plane, plane + 24);
        const uint8_t highest = *std::max_element(plane, plane + 24);
        for (int i = 0; i < 24; ++i) {
            EXPECT_EQ(low.plane(c)[i], lowest);
            EXPECT_EQ(high.plane(c)[i], highest);
        }
    }
}

TEST(LargeFilterIdentities, OpeningAndClosingAreIdempotentAndBracketTheImage) {
    TestImage image(61, 47);
    FillRandom(image, 5, Content::kAnyByte);
    for (int r : {1, 3, 6}) {
        // Four separate copies, so that each filter starts from the unfiltered image.
        TestImage low(image), high(image), opened(image), closed(image);
        MinimumFilter(low.record(), r);
        MaximumFilter(high.record(), r);
        OpeningFilter(opened.record(), r);
        ClosingFilter(closed.record(), r);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 61 * 47; ++i) {
                const uint8_t v = image.plane(c)[i];
                ASSERT_LE(low.plane(c)[i], v);
                ASSERT_GE(high.plane(c)[i], v);
                // Every window that covers this pixel has a minimum of at most v, so the maximum
                // taken over those minima cannot exceed v. Closing mirrors this with the
                // inequality reversed.
                ASSERT_LE(opened.plane(c)[i], v);
                ASSERT_GE(closed.plane(c)[i], v);
            }
        // Copies of the results, not of the image: a second run at the same radius must change
        // nothing.
        TestImage openedTwice(opened), closedTwice(closed);
        OpeningFilter(openedTwice.record(), r);
        ClosingFilter(closedTwice.record(), r);
        EXPECT_EQ(DescribeDifference(openedTwice, opened), "") << "radius " << r;
        EXPECT_EQ(DescribeDifference(closedTwice, closed), "") << "radius " << r;
    }
}

// The Gaussian and the unsharp mask, whose vector paths are written apart
// from the plain one: every path gives the plain path's bytes, on widths
// around the 16- and 32-column chunks, radii from 1 to beyond the image, and
// contents that reach the ends of the fixed-point ranges (all 0, all 255,
// black and white).
class LargeFilterPaths : public testing::TestWithParam<FilterIsa> {
  protected:
    void SetUp() override {
        if (!FilterIsaRuns(GetParam()))
            GTEST_SKIP() << "this CPU does not run " << IsaName(GetParam());
    }
};

TEST_P(LargeFilterPaths, TheGaussianGivesThePlainPathsBytes) {
    const double sigmas[] = {0.1, 0.7, 2, 4.3, 12};
    const Size sizes[] = {{15, 4}, {16, 9},  {17, 3}, {31, 5},
                          {33, 4}, {47, 30}, {65, 3}, {200, 21}};
    uint32_t seed = 500;
    for (const Size size : sizes)
        for (double sigma : sigmas)
            for (Content content : {Content::kAnyByte, Content::kBlackWhite, Content::kLowContrast})
                for (int unsharp = 0; unsharp < 2; ++unsharp) {
                    TestImage input(size.width, size.height);
                    FillRandom(input, seed++, content);
                    if (seed % 7 == 0) std::fill_n(input.plane(0), size.width * size.height, 255);
                    auto run = [&](FilterIsa isa) {
                        ForcedIsa forced(isa);
                        TestImage image(input);
                        if (unsharp != 0)
                            UnsharpMask(image.record(), sigma, 3.5);
                        else
                            GaussianBlur(image.record(), sigma);
                        return image;
                    };
                    const TestImage plain = run(FilterIsa::kBaseline);
                    const TestImage vector = run(GetParam());
                    ASSERT_EQ(DescribeDifference(vector, plain), "")
                        << Where(size, unsharp != 0 ? "unsharp" : "gauss", sigma);
                }
}

INSTANTIATE_TEST_SUITE_P(Isa, LargeFilterPaths,
                         testing::Values(FilterIsa::kAvx2, FilterIsa::kAvx512),
                         [](const auto& p) { return std::string(IsaName(p.param)); });

// Bands over threads: the same bytes with 1 and with 7 threads, on an image
// tall enough for several bands of every radius used.
TEST(LargeFilterThreads, OneAndManyThreadsGiveTheSameBytes) {
    const std::function<void(ImageRecord&, const WorkContext&)> filters[] = {
        [](ImageRecord& i, const WorkContext& w) { GaussianBlur(i, 3, w); },
        [](ImageRecord& i, const WorkContext& w) { BoxMean(i, 9, w); },
        [](ImageRecord& i, const WorkContext& w) { MedianFilter(i, 1, w); },
        [](ImageRecord& i, const WorkContext& w) { MedianFilter(i, 5, w); },
        [](ImageRecord& i, const WorkContext& w) { MinimumFilter(i, 4, w); },
        [](ImageRecord& i, const WorkContext& w) { OpeningFilter(i, 3, w); },
        [](ImageRecord& i, const WorkContext& w) { ClosingFilter(i, 3, w); },
        [](ImageRecord& i, const WorkContext& w) { UnsharpMask(i, 1.2, 2, w); },
        [](ImageRecord& i, const WorkContext& w) {
            // The coefficients add up to 0, so flat areas give 128, and the offset leaves room for
            // differences of both signs.
            CustomKernelFilter(i, Kernel(3, 3, {1, 2, 1, 0, 0, 0, -1, -2, -1}, 1, 128), w);
        },
    };
    // 901 rows do not divide evenly by 7, so the threads cannot all get equal shares.
    TestImage input(97, 901);
    FillRandom(input, 9, Content::kAnyByte);
    int index = 0;
    for (const auto& filter : filters) {
        TestImage one(input), many(input), expected(input);
        filter(one.record(), WorkContext{1});
        filter(many.record(), WorkContext{7});
        // Compares the two runs with each other, not with a reference; index tells which entry of
        // the list differed.
        EXPECT_EQ(DescribeDifference(many, one), "") << "filter " << index;
        ++index;
    }
}

TEST(LargeFilterThreads, ACancelledRunStopsAndProgressCountsRows) {
    TestImage input(64, 300);
    FillRandom(input, 3, Content::kAnyByte);
    // Passed by address in the WorkContext, so both atomics must outlive the filter calls.
    std::atomic<uint64_t> progress{0};
    std::atomic<bool> cancel{false};
    TestImage image(input);
    BoxMean(image.record(), 2, WorkContext{3, &cancel, &progress});
    // Rows are counted per plane: 3 planes of 300 rows make 900.
    EXPECT_EQ(progress.load(), 3u * 300u);
    // Two passes count each row once in all.
    progress = 0;
    // The image is already box filtered by now, which does not matter, as only the progress count
    // is checked.
    ClosingFilter(image.record(), 2, WorkContext{3, &cancel, &progress});
    EXPECT_EQ(progress.load(), 3u * 300u);
    // Set before the call, so the run must finish without counting a single row.
    cancel = true;
    progress = 0;
    OpeningFilter(image.record(), 2, WorkContext{3, &cancel, &progress});
    EXPECT_EQ(progress.load(), 0u);
}

}  // namespace
