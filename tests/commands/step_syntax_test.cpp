// Writing one operation of lumarin-batch apply: values read back by the
// parameter text rule as the very same double, marks and seeds.
#include "commands/step_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "commands/param_text.h"
#include "image/wide_text.h"

namespace {

// Checks the text form of one operation. Numbers are written and parsed back, whole command words
// are compared with literal text, and rectangles are parsed, written and parsed again. The word
// tests take their rows from the live command table, through FindCommandByName or
// ProcessingCommands, so a slot, scope or seed flag changed there shows up here. The tests share
// no state and can run in any order.
TEST(FormatStepValue, ReadsBackAsTheSameDouble) {
    std::vector<double> values = {0,
                                  1,
                                  5,
                                  12.5,
                                  0.1,
                                  2.2,
                                  1e-5,
                                  1e20,
                                  100,
                                  10000,
                                  -0.0,
                                  255,
                                  1.0 / 3,
                                  5e-324,
                                  0.30000000000000004,
                                  99.99999999999999};
    // The fixed seed makes a failing value come back on the next run.
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> share(0, 100);
    for (int i = 0; i < 1000; ++i) values.push_back(share(engine));
    for (double value : values) {
        const std::wstring text = FormatStepValue(value);
        const double back = ParseParamText(text);
        EXPECT_EQ(back, value) << value;
        // The comparison above treats -0.0 and 0 as equal, so a lost minus sign would pass without
        // this check of its own.
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << value;
        EXPECT_EQ(text.find(L','), std::wstring::npos);  // never the value separator
    }
    // Reading back alone would also accept a longer text such as 12.50 or 40.0. These two pin the
    // short form, without trailing zeros or point.
    EXPECT_EQ(FormatStepValue(12.5), L"12.5");
    EXPECT_EQ(FormatStepValue(40), L"40");
}

struct WordCase {
    const char* name;
    CommandArgs args;
    const wchar_t* word;
};

TEST(FormatStepWord, WritesTheEnabledSlotsAndTheSeedOfANoiseCommand) {
    // The median row carries the values 1, 2, 3 and the seed 9, yet its word is the bare name: a
    // slot the command does not enable and a seed it does not use must leave no trace. A seed of 0
    // is still written for a noise command, and 4294967295 is the largest 32-bit seed.
    const WordCase cases[] = {
        {"median", {{1, 2, 3}, 9}, L"median"},
        {"binarize", {{128, 0, 0}, 9}, L"binarize=128"},
        {"binarize-range", {{40, 200, 0}, 9}, L"binarize-range=40,200"},
        {"noise-salt-pepper", {{5, 0, 0}, 1766382000}, L"noise-salt-pepper=5@1766382000"},
        {"noise-gaussian", {{100, 2.5, 0}, 0}, L"noise-gaussian=100,2.5@0"},
        {"noise-impulse", {{0.5, 0, 0}, 4294967295u}, L"noise-impulse=0.5@4294967295"},
        {"gamma", {{2.2, 0, 0}, 9}, L"gamma=2.2"},
    };
    for (const WordCase& c : cases) {
        const ProcessingCommand* command = FindCommandByName(c.name);
        // An assertion rather than an expectation, because the next line dereferences the pointer.
        ASSERT_NE(command, nullptr) << c.name;
        EXPECT_EQ(FormatStepWord(*command, c.args), c.word);
    }
}

TEST(FormatStepWord, WritesTheRegionLastExceptForAWholeImageRow) {
    CommandArgs median{{0, 0, 0}, 9};
    // The seed 9 must not appear in the word, although a region now follows the name.
    median.region = PixelRect{10, 20, 100, 80};
    EXPECT_EQ(FormatStepWord(*FindCommandByName("median"), median), L"median@region=10,20,100,80");
    CommandArgs noise{{5, 0, 0}, 42};
    noise.region = PixelRect{0, 0, 64, 64};
    EXPECT_EQ(FormatStepWord(*FindCommandByName("noise-impulse"), noise),
              L"noise-impulse=5@42@region=0,0,64,64");
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (command.scope != CommandScope::kWholeImage) continue;
        CommandArgs args{{0, 0, 0}, 0};
        args.extra = {1, 2, 3, 4};
        // Only the region differs between the two words, so any difference between them comes from
        // it.
        const std::wstring without = FormatStepWord(command, args);
        args.region = PixelRect{1, 1, 1, 1};
        EXPECT_EQ(FormatStepWord(command, args), without) << command.batchName;
    }
}

TEST(ParseStepRect, ReadsFourWholeNumbersAndNothingElse) {
    struct Case {
        const wchar_t* text;
        bool ok;
        PixelRect rect;
    };
    // The limits are checked number by number: 2147483647 still fits int32_t and 2147483648 does
    // not. The third row is accepted although x + width exceeds int32_t, so code that adds the two
    // needs a wider type.
    const Case cases[] = {
        {L"10,20,100,80", true, {10, 20, 100, 80}},
        {L"0,0,1,1", true, {0, 0, 1, 1}},
        {L"2147483647,0,2147483647,1", true, {2147483647, 0, 2147483647, 1}},
        {L"007,0,1,1", true, {7, 0, 1, 1}},
        {L"2147483648,0,1,1", false, {}},
        {L"99999999999999,0,1,1", false, {}},
        {L"0,0,0,1", false, {}},  // no pixel
        {L"0,0,1,0", false, {}},
        {L"-1,0,1,1", false, {}},
        {L"+1,0,1,1", false, {}},
        {L"1,2,3", false, {}},
        {L"1,2,3,4,5", false, {}},
        {L"1,2,3,4,", false, {}},
        {L"1, 2,3,4", false, {}},
        {L"1.5,2,3,4", false, {}},
        {L"", false, {}},
    };
    for (const Case& c : cases) {
        // No accepted text can produce a negative number, so -7 in all four fields shows whether a
        // rejected text has touched the result.
        PixelRect rect{-7, -7, -7, -7};
        EXPECT_EQ(ParseStepRect(c.text, rect), c.ok) << ToUtf8(c.text);
        if (c.ok) {
            EXPECT_EQ(rect, c.rect) << ToUtf8(c.text);
            // Rectangles are compared, not texts, because 007 is written back as 7.
            PixelRect back;
            EXPECT_TRUE(ParseStepRect(FormatStepRect(rect), back));
            EXPECT_EQ(back, rect);
        } else {
            // The extra parentheses keep the commas of the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(rect, (PixelRect{-7, -7, -7, -7}));
        }
    }
}

TEST(FormatStepWord, OnlyTheNoiseCommandsUseTheSeed) {
    for (const ProcessingCommand& command : ProcessingCommands()) {
        // The name prefix is compared with the flag in both directions: a noise row without a seed
        // fails, and so does another row that claims one.
        const bool noise = std::string_view(command.batchName).starts_with("noise-");
        EXPECT_EQ(command.usesSeed, noise) << command.batchName;
    }
}

}  // namespace
