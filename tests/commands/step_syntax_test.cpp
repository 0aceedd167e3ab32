// Writing one operation of lumarin-batch apply: values read back by the
// parameter text rule as the very same double, marks and seeds.
#include "commands/step_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "commands/param_text.h"

namespace {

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
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> share(0, 100);
    for (int i = 0; i < 1000; ++i) values.push_back(share(engine));
    for (double value : values) {
        const std::wstring text = FormatStepValue(value);
        const double back = ParseParamText(text);
        EXPECT_EQ(back, value) << value;
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << value;
        EXPECT_EQ(text.find(L','), std::wstring::npos);  // never the value separator
    }
    EXPECT_EQ(FormatStepValue(12.5), L"12.5");
    EXPECT_EQ(FormatStepValue(40), L"40");
}

struct WordCase {
    const char* name;
    CommandArgs args;
    const wchar_t* word;
};

TEST(FormatStepWord, WritesTheEnabledSlotsAndTheSeedOfANoiseCommand) {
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
        ASSERT_NE(command, nullptr) << c.name;
        EXPECT_EQ(FormatStepWord(*command, c.args), c.word);
    }
}

TEST(FormatStepWord, OnlyTheNoiseCommandsUseTheSeed) {
    for (const ProcessingCommand& command : ProcessingCommands()) {
        const bool noise = std::string_view(command.batchName).starts_with("noise-");
        EXPECT_EQ(command.usesSeed, noise) << command.batchName;
    }
}

}  // namespace
