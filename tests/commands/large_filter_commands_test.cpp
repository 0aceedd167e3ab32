// The rows of the filters of any size and of the automatic thresholds: ids,
// names, labels and slots as the menu has them, what each reads around a
// pixel, each row's call running its filter with the radius truncated and
// every value clamped; and the custom kernel's syntax, on the command line
// and in the dialog's rows, with its errors.
#include <gtest/gtest.h>

#include <string>

#include "commands/command_table.h"
#include "commands/kernel_syntax.h"
#include "filters/large_filters.h"
#include "ops/auto_threshold.h"
#include "tests/filters/test_image.h"

namespace {

// The label and the range describe the first slot only. Rows without slots still have one,
// switched off, with its own label and a range of 0 to 0.
struct ExpectedRow {
    int id;
    const char* batchName;
    const wchar_t* menuLabel;
    int slots;
    const wchar_t* firstLabel;
    double minValue, maxValue;
    CommandScope scope;
};

// The test looks rows up by name, so their order here does not matter. The "kernel" row has no
// slots although its label ends in dots: its values come through a dialog of its own.
const ExpectedRow kRows[] = {
    {40200, "gauss", L"ガウスぼかし(&G)...", 1, L"シグマ (0.1～30.0)", 0.1, 30,
     CommandScope::kNeighbourhood},
    {40201, "box", L"平均(&A)...", 1, L"半径 (1～100)", 1, 100, CommandScope::kNeighbourhood},
    {40202, "median-r", L"メディアン(&M)...", 1, L"半径 (1～50)", 1, 50,
     CommandScope::kNeighbourhood},
    {40203, "min", L"最小値(収縮)(&N)...", 1, L"半径 (1～100)", 1, 100,
     CommandScope::kNeighbourhood},
    {40204, "max", L"最大値(膨張)(&X)...", 1, L"半径 (1～100)", 1, 100,
     CommandScope::kNeighbourhood},
    {40205, "open", L"オープニング(&O)...", 1, L"半径 (1～100)", 1, 100,
     CommandScope::kNeighbourhood},
    {40206, "close", L"クロージング(&C)...", 1, L"半径 (1～100)", 1, 100,
     CommandScope::kNeighbourhood},
    {40207, "unsharp", L"アンシャープマスク(&U)...", 2, L"シグマ (0.1～30.0)", 0.1, 30,
     CommandScope::kNeighbourhood},
    {40208, "kernel", L"カスタムフィルタ(&K)...", 0, L"使用しません", 0, 0,
     CommandScope::kNeighbourhood},
    {40124, "otsu", L"自動(大津)(&O)", 0, L"使用しません", 0, 0, CommandScope::kPointwise},
    {40125, "triangle", L"自動(三角法)(&A)", 0, L"使用しません", 0, 0, CommandScope::kPointwise},
};

TEST(LargeFilterCommands, RowsMatchTheMenu) {
    for (const ExpectedRow& expected : kRows) {
        SCOPED_TRACE(expected.batchName);
        const ProcessingCommand* row = FindCommandByName(expected.batchName);
        ASSERT_NE(row, nullptr);
        // Both lookups must return the same pointer, which shows that the id and the name belong
        // to one row and not to two similar ones.
        EXPECT_EQ(FindCommandById(expected.id), row);
        EXPECT_EQ(std::wstring(MenuLabel(*row)), expected.menuLabel);
        EXPECT_EQ(row->kind, CommandKind::kOperation);
        EXPECT_EQ(EnabledSlotCount(*row), expected.slots);
        // The general parameter question follows from the slots alone, so it is off for "kernel",
        // which is the one row here with ownDialog set.
        EXPECT_EQ(row->asksForParams, expected.slots > 0);
        EXPECT_EQ(std::wstring(SlotLabel(row->slots[0])), expected.firstLabel);
        EXPECT_EQ(row->slots[0].minValue, expected.minValue);
        EXPECT_EQ(row->slots[0].maxValue, expected.maxValue);
        EXPECT_EQ(row->scope, expected.scope);
        // Rows that look at neighbours must say how far, and pointwise rows must leave reach null;
        // a new row has to set scope and reach together.
        EXPECT_EQ(row->reach != nullptr, expected.scope == CommandScope::kNeighbourhood);
        EXPECT_EQ(row->ownDialog, expected.id == 40208);
        EXPECT_FALSE(row->usesSeed);
    }
    // No null check is needed: "unsharp" is in kRows, and a failed ASSERT in the loop would have
    // left the test already.
    const ProcessingCommand* unsharp = FindCommandByName("unsharp");
    EXPECT_EQ(std::wstring(SlotLabel(unsharp->slots[1])), L"適用量 (0.1～5.0)");
    EXPECT_EQ(unsharp->slots[1].minValue, 0.1);
    EXPECT_EQ(unsharp->slots[1].maxValue, 5);
}

// Fills the first two value slots, leaves the third at 0 and sets the seed to 1, which none of
// these rows uses. The second value matters to "unsharp" alone.
CommandArgs Values(double a, double b = 0) {
    return {{a, b, 0}, 1};
}

TEST(LargeFilterCommands, ReachIsWhatEachFilterReads) {
    struct Case {
        const char* name;
        CommandArgs args;
        int32_t reach;
    };
    CommandArgs kernel = Values(0);
    KernelToArgs({5, 3, std::vector<double>(15, 1), 15, 0}, kernel);
    // The Gaussian reads three sigmas, rounded up: 1.5 gives 4.5, so 5, and 0.1 gives 0.3, so 1.
    // Values are clamped first, so 99 counts as 30 and reaches 90. Radii lose their fraction, 7.9
    // becoming 7. Opening and closing run two passes and reach twice the radius. The 5 x 3 kernel
    // reaches 2, half of its longer side without the centre.
    const Case cases[] = {
        {"gauss", Values(2), 6},        {"gauss", Values(0.1), 1}, {"gauss", Values(99), 90},
        {"unsharp", Values(1.5, 2), 5}, {"box", Values(7.9), 7},   {"median-r", Values(80), 50},
        {"min", Values(3), 3},          {"max", Values(0), 1},     {"open", Values(4), 8},
        {"close", Values(100), 200},    {"kernel", kernel, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCommandByName(c.name)->reach(c.args), c.reach) << c.name;
}

// Each row against the filter it names, called directly with the values the
// row must pass on: the integer part of a radius, values clamped.
TEST(LargeFilterCommands, EachRowRunsItsFilter) {
    struct Case {
        const char* name;
        CommandArgs args;
        std::function<void(ImageRecord&)> direct;
    };
    CommandArgs kernel = Values(0);
    // The coefficients change sign from top to bottom, so a kernel turned upside down or
    // transposed on its way through the arguments would give other pixels. The divisor and the
    // offset are passed along too.
    const CustomKernel sobel = {3, 3, {1, 2, 1, 0, 0, 0, -1, -2, -1}, 1, 128};
    KernelToArgs(sobel, kernel);
    // The direct calls spell out what the row must make of its values: sigma keeps its fraction
    // but is raised from 0 to 0.1, a radius of 2.9 runs as 2, 70 runs as 50, and the amount 9 of
    // "unsharp" runs as 5. At radius 50 the window is larger than the whole 41 x 23 image, so the
    // borders are covered as well.
    const Case cases[] = {
        {"gauss", Values(1.3), [](ImageRecord& i) { GaussianBlur(i, 1.3); }},
        {"gauss", Values(0), [](ImageRecord& i) { GaussianBlur(i, 0.1); }},
        {"box", Values(2.9), [](ImageRecord& i) { BoxMean(i, 2); }},
        {"median-r", Values(3.5), [](ImageRecord& i) { MedianFilter(i, 3); }},
        {"median-r", Values(70), [](ImageRecord& i) { MedianFilter(i, 50); }},
        {"min", Values(1), [](ImageRecord& i) { MinimumFilter(i, 1); }},
        {"max", Values(2), [](ImageRecord& i) { MaximumFilter(i, 2); }},
        {"open", Values(2), [](ImageRecord& i) { OpeningFilter(i, 2); }},
        {"close", Values(2), [](ImageRecord& i) { ClosingFilter(i, 2); }},
        {"unsharp", Values(1, 9), [](ImageRecord& i) { UnsharpMask(i, 1, 5); }},
        {"kernel", kernel, [sobel](ImageRecord& i) { CustomKernelFilter(i, sobel); }},
        {"otsu", Values(0), [](ImageRecord& i) { OtsuThreshold(i); }},
        {"triangle", Values(0), [](ImageRecord& i) { TriangleThreshold(i); }},
    };
    for (const Case& c : cases) {
        TestImage image(41, 23);
        FillRandom(image, 3, Content::kAnyByte);
        // The copy must be taken after the random fill and before the row runs, so that both
        // filters start from the same pixels.
        TestImage expected(image);
        RunCommand(*FindCommandByName(c.name), image.record(), c.args);
        c.direct(expected.record());
        EXPECT_EQ(DescribeDifference(image, expected), "") << c.name;
    }
}

TEST(KernelSyntax, ReadsTheWordAndWritesItBack) {
    struct Case {
        const wchar_t* text;
        int width, height;
        std::vector<double> coefficients;
        double divisor, offset;
        const wchar_t* written;
    };
    // Without div= the divisor is the sum of the coefficients, or 1 if that sum is 0. The writer
    // leaves out a divisor equal to this default and an offset of 0: for fifteen ones the default
    // is 15, so div=1 is written. It also puts div= before off= and tidies numbers, "-.25"
    // becoming "-0.25" and "1." becoming "1".
    const Case cases[] = {
        {L"3x3:1,2,1,2,4,2,1,2,1,div=16",
         3,
         3,
         {1, 2, 1, 2, 4, 2, 1, 2, 1},
         16,
         0,
         L"3x3:1,2,1,2,4,2,1,2,1"},  // 16 is the sum: not written
        {L"3x1:-1,0,1,off=128", 3, 1, {-1, 0, 1}, 1, 128, L"3x1:-1,0,1,off=128"},
        {L"1x3:0.5,-.25,1.,off=-2.5,div=-3",
         1,
         3,
         {0.5, -0.25, 1},
         -3,
         -2.5,
         L"1x3:0.5,-0.25,1,div=-3,off=-2.5"},
        {L"1x1:2", 1, 1, {2}, 2, 0, L"1x1:2"},
        {L"1X1:0", 1, 1, {0}, 1, 0, L"1x1:0"},  // a sum of 0 divides by 1
        {L"15x1:1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,div=1", 15, 1, std::vector<double>(15, 1), 1, 0,
         L"15x1:1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,div=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        CustomKernel kernel;
        ASSERT_EQ(ParseKernelText(c.text, kernel), "");
        EXPECT_EQ(kernel.width, c.width);
        EXPECT_EQ(kernel.height, c.height);
        EXPECT_EQ(kernel.coefficients, c.coefficients);
        EXPECT_EQ(kernel.divisor, c.divisor);
        EXPECT_EQ(kernel.offset, c.offset);
        EXPECT_EQ(FormatKernelText(kernel), c.written);
        CustomKernel again;
        // Reading the written text again shows that a divisor left out is worked out to the same
        // value.
        ASSERT_EQ(ParseKernelText(FormatKernelText(kernel), again), "");
        EXPECT_EQ(again.coefficients, kernel.coefficients);
        EXPECT_EQ(again.divisor, kernel.divisor);
        EXPECT_EQ(again.offset, kernel.offset);
    }
}

TEST(KernelSyntax, RefusesWhatIsNotAKernel) {
    SetLanguage(Language::kEnglish);  // the problems are read in English
    struct Case {
        const wchar_t* text;
        const char* problem;
    };
    // Each side must be odd and at most 15. Numbers are plain decimals, so an exponent or a plus
    // sign is refused, and a comma at the end leaves an empty coefficient. A divisor of -0.0
    // counts as 0. Once div= or off= has appeared, no coefficient may follow, even if the count
    // would then be right.
    const Case cases[] = {
        {L"", "takes a kernel"},
        {L"3x3", "takes a kernel"},
        {L"2x1:1,1", "the size '2x1'"},
        {L"3x4:1,1,1,1,1,1,1,1,1,1,1,1", "the size '3x4'"},
        {L"17x1:1", "the size '17x1'"},
        {L"0x1:", "the size '0x1'"},
        {L"3*1:1,2,3", "the size '3*1'"},
        {L"3x1:1,2", "takes 3 coefficients, not 2"},
        {L"3x1:1,2,3,4", "takes 3 coefficients, not 4"},
        {L"3x1:1,2,a", "'a' is not a decimal number"},
        {L"3x1:1,2,1e3", "'1e3'"},
        {L"3x1:1,2,+3", "'+3'"},
        {L"3x1:1,2,1.2.3", "'1.2.3'"},
        {L"3x1:1,2,", "'' is not a decimal number"},
        {L"3x1:1,2,3,div=0", "must not be 0"},
        {L"3x1:1,2,3,div=-0.0", "must not be 0"},
        {L"3x1:1,2,3,off=256", "within -255..255"},
        {L"3x1:1,2,3,off=-255.5", "within -255..255"},
        {L"3x1:1,2,3,div=1,div=2", "div= is given twice"},
        {L"3x1:1,2,3,off=1,off=1", "off= is given twice"},
        {L"3x1:1,2,3,div=x", "'div=x' does not end in a decimal number"},
        {L"3x1:1,2,div=2,3", "come before div= and off="},
        {L"3x1:1,2,3,scale=2", "'scale=2' is not a decimal number"},
    };
    for (const Case& c : cases) {
        CustomKernel kernel;
        const std::string problem = ParseKernelText(c.text, kernel);
        // The problem must quote the offending piece or name the rule; an accepted text returns an
        // empty problem and fails here.
        EXPECT_NE(problem.find(c.problem), std::string::npos)
            << std::string(c.text, c.text + wcslen(c.text)) << ": " << problem;
    }
    // Through the row: no "=" at all is refused too.
    CommandArgs args = Values(0);
    EXPECT_NE(FindCommandByName("kernel")->parseValues(L"", false, args), "");
}

TEST(KernelSyntax, DialogRowsNameTheRowThatDoesNotParse) {
    struct Case {
        const wchar_t* text;
        KernelRowsProblem problem;
        int row, width, height;
    };
    // Rows count from 1, and 0 means that the problem belongs to the whole grid or that there is
    // none. Blank lines are skipped, and tabs and ideographic spaces separate numbers as spaces
    // do. A comma does not, so "1,2,3" is a single word that is not a number.
    const Case cases[] = {
        {L"1 2 1\r\n2 4 2\r\n1 2 1", KernelRowsProblem::kNone, 0, 3, 3},
        {L"\r\n  -1\t0  1 \r\n\r\n", KernelRowsProblem::kNone, 0, 3, 1},
        {L"1\u30002\u30001", KernelRowsProblem::kNone, 0, 3, 1},  // ideographic spaces
        {L"", KernelRowsProblem::kEmpty, 0, 0, 0},
        {L"1 2 1\n2 x 2\n1 2 1", KernelRowsProblem::kNotANumber, 2, 3, 0},
        {L"1 2 1\n2 4\n1 2 1", KernelRowsProblem::kUnevenRow, 2, 3, 0},
        {L"1 2\n3 4\n5 6", KernelRowsProblem::kWidth, 0, 2, 3},
        {L"1 2 3\n4 5 6", KernelRowsProblem::kHeight, 0, 3, 2},
        {L"1,2,3", KernelRowsProblem::kNotANumber, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const KernelRows rows = ParseKernelRows(c.text);
        EXPECT_EQ(rows.problem, c.problem) << rows.row;
        EXPECT_EQ(rows.row, c.row);
        // The size is compared for good grids only; the widths and heights in the failing cases
        // are not checked.
        if (c.problem == KernelRowsProblem::kNone) {
            EXPECT_EQ(rows.width, c.width);
            EXPECT_EQ(rows.height, c.height);
            EXPECT_EQ(rows.coefficients.size(), static_cast<std::size_t>(c.width * c.height));
        }
    }
    // Lines ending in \n alone are read, but the rows are written back with \r\n between them and
    // none after the last.
    const KernelRows rows = ParseKernelRows(L"1 -2.5 3\n4 5 6\n7 8 9");
    EXPECT_EQ(FormatKernelRows(rows.width, rows.coefficients), L"1 -2.5 3\r\n4 5 6\r\n7 8 9");
}

}  // namespace
