// Every filter, on each instruction-set path, against its plain reference on
// random images of awkward sizes: identical planes required, and the border
// checked on its own as well.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/filters/filter_list.h"
#include "tests/filters/test_image.h"

namespace {

struct Size {
    int width;
    int height;
};

// Below 3 nothing is computed; 3 has one interior pixel; interiors of 61,
// 64, 65 and 128 columns sit around the filters' 64-column runs; the odd and
// long sizes leave tails after every vector width.
const Size kSizes[] = {{1, 1},   {1, 7},    {7, 1},   {2, 2},   {2, 9},    {9, 2},  {3, 3},
                       {4, 5},   {5, 4},    {17, 31}, {33, 3},  {63, 4},   {66, 5}, {67, 4},
                       {130, 3}, {101, 77}, {255, 3}, {3, 255}, {301, 199}};

const Content kContents[] = {Content::kAnyByte, Content::kBlackWhite, Content::kLowContrast};

class FilterMatchesReference
    : public testing::TestWithParam<std::tuple<FilterUnderTest, FilterIsa>> {};

TEST_P(FilterMatchesReference, OnRandomImages) {
    const auto& [filter, isa] = GetParam();
    ForcedIsa forced(isa);
    if (!forced.ok()) GTEST_SKIP() << "this CPU does not run " << IsaName(isa);
    uint32_t seed = 1;
    for (const Size size : kSizes) {
        for (const Content content : kContents) {
            TestImage input(size.width, size.height);
            FillRandom(input, seed++, content);
            TestImage fast(input);
            TestImage expected(input);
            filter.fast(fast.record());
            filter.reference(expected.record());
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                         " content " + std::to_string(static_cast<int>(content)));
            ASSERT_EQ(DescribeDifference(fast, expected), "");

            for (int c = 0; c < 3; ++c)
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x) {
                        const bool border =
                            x == 0 || y == 0 || x == size.width - 1 || y == size.height - 1;
                        if (!border) continue;
                        const uint8_t want = filter.border == KeepBorder ? input.at(c, x, y) : 0;
                        ASSERT_EQ(fast.at(c, x, y), want) << "border x=" << x << " y=" << y;
                    }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllFilters, FilterMatchesReference,
    testing::Combine(testing::ValuesIn(AllFilters()), testing::ValuesIn(kAllIsas)),
    [](const testing::TestParamInfo<FilterMatchesReference::ParamType>& param) {
        std::string name = std::get<0>(param.param).name;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name + "_" + IsaName(std::get<1>(param.param));
    });

}  // namespace
