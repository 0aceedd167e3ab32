// The filters of any size and the automatic thresholds as the window runs
// them: each item of フィルタ(&L) asks in the parameter dialog and runs with
// its values (clamped, the radius truncated); the custom kernel asks in its
// own dialog, and a kernel that does not parse is refused with a message
// naming its row while the dialog stays open; 自動(大津) and 自動(三角法)
// run at once.
#include <gtest/gtest.h>

#include <string>

#include "commands/command_table.h"
#include "commands/kernel_syntax.h"
#include "filters/large_filters.h"
#include "ops/auto_threshold.h"
#include "tests/win/app_test_fixture.h"

namespace {

// The kernel dialog's controls, written out rather than taken from the code
// under test.
constexpr int kKernelText = 1401;
constexpr int kKernelDivisor = 1402;
constexpr int kKernelOffset = 1403;
constexpr int kKernelHelp = 1404;

std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[1024] = {};
    GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

class LargeFilterWindowTest : public MainWindowTest {
  protected:
    void Load() {
        Create();
        Drop({WriteFixture(L"colours.bmp", 37, 23, Gradient)});
    }
    ImageRecord Original() const {
        ImageRecord copy;
        ResetImage(copy);
        CopyImage(copy, app.document.original);
        return copy;
    }
};

TEST_F(LargeFilterWindowTest, EachFilterItemRunsWithTheValuesTypedInTheParameterDialog) {
    struct Case {
        int id;
        const wchar_t* first;
        const wchar_t* second;
        void (*expected)(ImageRecord&);
    };
    const Case cases[] = {
        {40200, L"1.5", L"", [](ImageRecord& i) { GaussianBlur(i, 1.5); }},
        {40200, L"99", L"", [](ImageRecord& i) { GaussianBlur(i, 30); }},
        {40201, L"2.9", L"", [](ImageRecord& i) { BoxMean(i, 2); }},
        {40202, L"3", L"", [](ImageRecord& i) { MedianFilter(i, 3); }},
        {40203, L"0", L"", [](ImageRecord& i) { MinimumFilter(i, 1); }},
        {40204, L"2", L"", [](ImageRecord& i) { MaximumFilter(i, 2); }},
        {40205, L"2", L"", [](ImageRecord& i) { OpeningFilter(i, 2); }},
        {40206, L"2", L"", [](ImageRecord& i) { ClosingFilter(i, 2); }},
        {40207, L"1", L"2.5", [](ImageRecord& i) { UnsharpMask(i, 1, 2.5); }},
    };
    Load();
    for (const Case& c : cases) {
        Command(40012);
        DialogAnswerer answers;
        answers.Then(FillAndOk({{1001, c.first}, {1002, c.second}}));
        Command(c.id);
        ASSERT_EQ(answers.seen().size(), 1u) << c.id;
        EXPECT_EQ(answers.seen()[0].caption, L"パラメータの入力") << c.id;
        ImageRecord expected = Original();
        c.expected(expected);
        EXPECT_TRUE(SamePlanes(app.document.current, expected)) << c.id;
        ClearImage(expected);
    }
}

TEST_F(LargeFilterWindowTest, AutomaticThresholdsRunWithoutADialog) {
    Load();
    for (int id : {40124, 40125}) {
        Command(40012);
        DialogAnswerer answers;
        Command(id);
        EXPECT_EQ(answers.seen().size(), 0u) << id;
        ImageRecord expected = Original();
        if (id == 40124)
            OtsuThreshold(expected);
        else
            TriangleThreshold(expected);
        EXPECT_TRUE(SamePlanes(app.document.current, expected)) << id;
        ClearImage(expected);
    }
}

// The first row of the text applies to the row above on screen: a kernel
// whose only 1 is in the top row moves the picture down by one pixel.
TEST_F(LargeFilterWindowTest, KernelDialogShowsItsFieldsAndRunsTheTypedKernel) {
    Load();
    std::wstring caption, rows, divisor, offset, help;
    DialogAnswerer answers;
    answers.Then([&](HWND dialog) {
        rows = ControlText(dialog, kKernelText);
        divisor = ControlText(dialog, kKernelDivisor);
        offset = ControlText(dialog, kKernelOffset);
        help = ControlText(dialog, kKernelHelp);
        FillAndOk({{kKernelText, L"0 1 0\r\n0 0 0\r\n0 0 0"},
                   {kKernelDivisor, L""},
                   {kKernelOffset, L"10"}})(dialog);
    });
    Command(40208);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"カスタムフィルタ");
    EXPECT_EQ(answers.seen()[0].owner, window);
    EXPECT_EQ(rows, L"1 2 1\r\n2 4 2\r\n1 2 1");
    EXPECT_EQ(divisor, L"");
    EXPECT_EQ(offset, L"0");
    EXPECT_NE(help.find(L"一番上の行"), std::wstring::npos) << help.c_str();

    ImageRecord expected = Original();
    CustomKernelFilter(expected, {3, 3, {0, 1, 0, 0, 0, 0, 0, 0, 0}, 1, 10});
    EXPECT_TRUE(SamePlanes(app.document.current, expected));
    // Screen row y shows screen row y - 1 of the original, plus 10: plane row
    // p shows plane row p + 1.
    const int w = expected.Width();
    EXPECT_EQ(app.document.current.red[5 * w + 3],
              std::min(255, app.document.original.red[6 * w + 3] + 10));
    ClearImage(expected);
}

TEST_F(LargeFilterWindowTest, AKernelThatDoesNotParseIsRefusedNamingItsRowAndTheDialogStays) {
    Load();
    HWND kernelDialog = nullptr;
    DialogAnswerer answers;
    answers.Then([&](HWND dialog) {
        kernelDialog = dialog;
        FillAndOk({{kKernelText, L"1 2 1\r\n2 x 2\r\n1 2 1"}})(dialog);
    });
    // The message, then a kernel that parses, in the dialog that is still open.
    answers.Then([&](HWND box) {
        PressButton(IDOK)(box);
        SetDlgItemTextW(kernelDialog, kKernelText, L"1 1 1");
        PressButton(IDOK)(kernelDialog);
    });
    Command(40208);
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(answers.seen()[1].caption, L"Lumarin");
    EXPECT_NE(answers.seen()[1].text.find(L"2行目"), std::wstring::npos);
    ImageRecord expected = Original();
    CustomKernelFilter(expected, {3, 1, {1, 1, 1}, 3, 0});
    EXPECT_TRUE(SamePlanes(app.document.current, expected));
    ClearImage(expected);
}

TEST_F(LargeFilterWindowTest, KernelDialogRefusesAZeroDivisorAndAnOffsetOutOfRange) {
    Load();
    for (const auto& [field, text, message] :
         {std::tuple{kKernelDivisor, L"0", L"除数に0は指定できません。"},
          std::tuple{kKernelDivisor, L"abc", L"除数が数値として読めません。"},
          std::tuple{kKernelOffset, L"256", L"オフセットは-255～255の数値にしてください。"}}) {
        HWND kernelDialog = nullptr;
        DialogAnswerer answers;
        answers.Then([&](HWND dialog) {
            kernelDialog = dialog;
            FillAndOk({{field, text}})(dialog);
        });
        answers.Then([&](HWND box) {
            PressButton(IDOK)(box);
            PressButton(IDCANCEL)(kernelDialog);
        });
        Command(40208);
        ASSERT_EQ(answers.seen().size(), 2u);
        EXPECT_EQ(answers.seen()[1].text, message);
        EXPECT_TRUE(SamePlanes(app.document.current, app.document.original));
    }
}

}  // namespace
