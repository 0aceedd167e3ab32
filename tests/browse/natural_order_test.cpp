// Natural order of file names: each case is a pair in the order Explorer lists them.
#include "browse/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct OrderCase {
    const wchar_t* first;
    const wchar_t* second;
};

class NaturalOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(NaturalOrderTest, TheFirstNameSortsBeforeTheSecond) {
    const OrderCase& c = GetParam();
    EXPECT_LT(CompareNatural(c.first, c.second), 0) << c.first << L" / " << c.second;
    EXPECT_GT(CompareNatural(c.second, c.first), 0) << c.second << L" / " << c.first;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, NaturalOrderTest,
    testing::Values(
        // Digits compare as numbers.
        OrderCase{L"img2.png", L"img10.png"}, OrderCase{L"img9.png", L"img10.png"},
        OrderCase{L"2string", L"20string"}, OrderCase{L"st3ring", L"st20ring"},
        OrderCase{L"a1b2", L"a1b10"},
        // Numbers longer than any integer type still compare by value.
        OrderCase{L"x99999999999999999999999", L"x100000000000000000000000"},
        // Leading zeros: equal values tie; more zeros first only when the rest is equal.
        OrderCase{L"a01", L"a1"}, OrderCase{L"a1b1", L"a01b2"}, OrderCase{L"a01b2", L"a1b2"},
        OrderCase{L"a007", L"a8"}, OrderCase{L"a00", L"a0"},
        // Letter case is ignored, full-width letters too; a tie is broken by code unit.
        OrderCase{L"apple.bmp", L"Banana.bmp"}, OrderCase{L"File1", L"fIle2"},
        OrderCase{L"fIle2", L"fiLe10"}, OrderCase{L"Ｂ", L"ｃ"}, OrderCase{L"É1", L"é2"},
        OrderCase{L"IMG.png", L"img.png"},
        // Dots come before numbers, numbers before other characters.
        OrderCase{L"img.png", L"img2.png"}, OrderCase{L"img.png", L"img_2.png"},
        OrderCase{L"a.b.png", L"a1.png"}, OrderCase{L"photo 9", L"photo a"},
        OrderCase{L"2.png", L"a.png"},
        // A name that is a prefix of another comes first.
        OrderCase{L"img", L"img1"}, OrderCase{L"", L"a"},
        // Japanese names: by code point, with their numbers as numbers.
        OrderCase{L"写真2.jpg", L"写真10.jpg"}, OrderCase{L"あ.png", L"い.png"},
        OrderCase{L"さくら.png", L"桜.png"}, OrderCase{L"旅行(2).png", L"旅行(10).png"}));

TEST(NaturalOrder, OnlyIdenticalNamesCompareEqual) {
    EXPECT_EQ(CompareNatural(L"img10.png", L"img10.png"), 0);
    EXPECT_NE(CompareNatural(L"img10.png", L"IMG10.PNG"), 0);
    EXPECT_NE(CompareNatural(L"img010.png", L"img10.png"), 0);
}

TEST(NaturalOrder, IgnoringCaseNamesThatWindowsTakesForOneAreEqual) {
    EXPECT_EQ(CompareNaturalIgnoringCase(L"Img10.PNG", L"img10.png"), 0);
    EXPECT_NE(CompareNaturalIgnoringCase(L"img010.png", L"img10.png"), 0);
}

TEST(NaturalOrder, SortingAHolidayFolderGivesExplorersOrder) {
    std::vector<std::wstring> names = {L"IMG_10.jpg",  L"img_2.JPG", L"IMG_1.jpg", L"img_01.jpg",
                                       L"Img_100.jpg", L"img.jpg",   L"a.jpg"};
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return NaturalLess(a, b); });
    const std::vector<std::wstring> expected = {L"a.jpg",      L"img.jpg",   L"img_01.jpg",
                                                L"IMG_1.jpg",  L"img_2.JPG", L"IMG_10.jpg",
                                                L"Img_100.jpg"};
    EXPECT_EQ(names, expected);
}

}  // namespace
