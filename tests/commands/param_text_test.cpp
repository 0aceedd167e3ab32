// The parameter dialog's text-to-value rule, shared with lumarin-batch.
#include "commands/param_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct TextCase {
    const wchar_t* text;
    double minValue, maxValue;
    double expected;
};

const TextCase kCases[] = {
    {L"300", 0, 255, 255},   // clamped to the maximum
    {L"-5", 0, 255, 0},      // clamped to the minimum
    {L"12abc", 0, 255, 12},  // the longest decimal prefix
    {L"7.5", 0, 255, 7.5},   // fractions are kept; the command truncates
    {L"  3", 0, 255, 3},     // leading blanks are skipped
    {L"\t\n 42", 0, 255, 42},
    {L"1e999", 0, 10000, 10000},  // beyond a double: infinity, clamped
    {L"-1e999", 0, 100, 0},
    {L"", 0, 255, 0},  // no number at all reads as 0
    {L"abc", 0, 255, 0},
    {L"abc", 5, 255, 5},  // ... and is then clamped into the range
    {L".5", 0, 255, 0.5},
    {L"5.", 0, 255, 5},
    {L".", 0, 255, 0},
    {L"1e", 0, 255, 1},  // an exponent needs a digit
    {L"1e+", 0, 255, 1},
    {L"2e2", 0, 1000, 200},
    {L"2E-1", 0, 1000, 0.2},
    {L"+2", 0, 255, 2},
    {L"0x10", 0, 255, 0},  // no hexadecimal: the prefix is "0"
    {L"inf", 0, 255, 0},   // nor "inf" or "nan"
    {L"nan", 0, 255, 0},
    {L"1,5", 0, 255, 1},  // the decimal point is ".", never the locale's comma
    {L"- 5", 0, 255, 0},
    {L"127.9", 0, 255, 127.9},
    {L"100.0", 0, 100, 100},
    {L"0", 0, 0, 0},  // an unused slot's range
    {L"9", 0, 0, 0},
};

TEST(ParamText, TextToClampedValue) {
    for (const TextCase& c : kCases) {
        const double value = ParamValueFromText(c.text, c.minValue, c.maxValue);
        EXPECT_EQ(value, c.expected)
            << "text \"" << std::string(c.text, c.text + std::wcslen(c.text)) << "\" in "
            << c.minValue << ".." << c.maxValue;
    }
}

TEST(ParamText, ParseWithoutClampKeepsInfinityForHugeExponents) {
    EXPECT_TRUE(std::isinf(ParseParamText(L"1e999")));
    EXPECT_GT(ParseParamText(L"1e999"), 0);
    EXPECT_LT(ParseParamText(L"-1e999"), 0);
}

TEST(ParamText, ClampTestsMaximumThenMinimum) {
    // With an inverted range the minimum wins, as the dialog's two tests in
    // that order give.
    EXPECT_EQ(ClampParamValue(50, 10, 5), 10);
    EXPECT_EQ(ClampParamValue(-3, 0, 100), 0);
    EXPECT_EQ(ClampParamValue(101, 0, 100), 100);
    EXPECT_EQ(ClampParamValue(42.5, 0, 100), 42.5);
}

}  // namespace
