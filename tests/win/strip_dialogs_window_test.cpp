// The threshold and levels dialogs in the real window: their buttons put in
// the values that the automatic steps pick on the picture (or the selection),
// OK leaves the very bytes that lumarin-batch writes for the same step, and
// every parameter dialog opens with the values last taken for its operation
// in the session.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialog_memory.h"
#include "app/document/document.h"
#include "codecs/bmp.h"
#include "ops/auto_threshold.h"
#include "ops/levels.h"
#include "tests/win/app_test_fixture.h"

namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 32;

// Grey, in two uneven groups of values, so that Otsu's method and the
// triangle method choose different thresholds; on a grey picture the three
// planes' histogram is each plane's three times over, so binarize=t+1 and the
// automatic steps make the same picture.
uint32_t TwoGroups(int x, int y) {
    // The 30 left columns get values from 30 to 70, the 18 right ones from 160 to 226. Nothing
    // lies between, and the left group is the larger.
    const int v = x < 30 ? 30 + (x * 7 + y * 3) % 41 : 160 + (x * 5 + y) % 67;
    return Rgb(v, v, v);
}

// Colours spread unevenly over the values, for levels.
uint32_t Spread(int x, int y) {
    // Red stays within 20 to 161, green within 60 to 175 and blue within 35 to 113, so there is
    // unused room at both ends for levels to stretch into.
    return Rgb(20 + (x * 3) % 150, 60 + (y * 5) % 120, 35 + (x + y) % 90);
}

// A click on the dialog's button, handled before this returns.
void Click(HWND dialog, int id) {
    // The same message that a button sends its parent: the id in the low word, the notification in
    // the high word and the button's handle in lParam.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::wstring FieldOf(HWND dialog, int id) {
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

// The three planes' counts of rect of image, counted here pixel by pixel.
void CountByHand(const ImageRecord& image, const PixelRect& rect, uint64_t (&counts)[256]) {
    // All three planes are counted into one table, so its sum is three times the number of pixels:
    // 48 * 32 * 3 = 4608 for the whole picture. The rectangle must lie inside the image.
    for (auto& count : counts) count = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const uint32_t pixel = ImagePixel(image, x, y);
            ++counts[pixel >> 16 & 255];
            ++counts[pixel >> 8 & 255];
            ++counts[pixel & 255];
        }
}

// Runs lumarin-batch apply IN OUT step and reads OUT back; false when it
// did not run or wrote nothing readable.
bool BatchResult(const std::wstring& in, const std::wstring& out, const std::wstring& step,
                 ImageRecord& result) {
    // The paths are quoted but the step is not, so a step must not contain spaces.
    std::wstring commandLine = L"\"" + WindowsPathOf(LUMARIN_BATCH_EXE) + L"\" apply \"" + in +
                               L"\" \"" + out + L"\" " + step;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process))
        return false;
    // If the program is still running after a minute, the code read next is STILL_ACTIVE, which is
    // not 0, and the result is false.
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ResetImage(result);
    return code == 0 && LoadBmp(result, out.c_str()) == kBmpDecoded;
}

// Sets the window's picture against what lumarin-batch makes of the same file. The batch program
// starts from the file every time, so a comparison holds only when the window's picture is exactly
// one step away from it.
class StripDialogsWindowTest : public MainWindowTest {
  protected:
    void Open(const wchar_t* name, uint32_t (*colour)(int, int)) {
        CreateShown();
        path_ = WriteFixture(name, kWidth, kHeight, colour);
        Drop({path_});
        ASSERT_NE(app.document.current.red, nullptr);
    }
    // The window's picture against what lumarin-batch makes of the file.
    void ExpectBatchBytes(const std::wstring& step) {
        ImageRecord expected;
        // batch.bmp is written again at each call, so several steps can be checked in one test.
        ASSERT_TRUE(BatchResult(path_, temp.File(L"batch.bmp"), step, expected)) << Narrow(step);
        EXPECT_TRUE(SamePlanes(app.document.current, expected)) << Narrow(step);
        ClearImage(expected);
    }
    // Cuts each wide character down to a char, which is enough for the plain ASCII step names in
    // the failure messages.
    static std::string Narrow(const std::wstring& text) {
        return std::string(text.begin(), text.end());
    }

    // Set by Open and read by ExpectBatchBytes, so Open has to come first.
    std::wstring path_;
};

TEST_F(StripDialogsWindowTest, OtsuAndTriangleButtonsPutInTheAutomaticThresholdPlusOne) {
    Open(L"groups.bmp", TwoGroups);
    uint64_t counts[256];
    // Counted before a dialog changes the picture; the thresholds expected below are those of the
    // untouched one.
    CountByHand(app.document.current, {0, 0, kWidth, kHeight}, counts);
    struct Case {
        int button;
        const wchar_t* step;
        int32_t t;
    };
    const Case cases[] = {{IDC_THRESHOLD_OTSU, L"otsu", OtsuThresholdOf(counts)},
                          {IDC_THRESHOLD_TRIANGLE, L"triangle", TriangleThresholdOf(counts)}};
    ASSERT_NE(cases[0].t, cases[1].t) << "the fixture does not tell the methods apart";
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.step));
        Command(40012);
        std::wstring shown;
        DialogAnswerer answers;
        // The answer has to be waiting before the command opens the dialog, since Command returns
        // only after the dialog has closed. The field is read after the click and before OK, while
        // the dialog still exists.
        answers.Then(InspectThenPress(
            [&](HWND dialog) {
                Click(dialog, c.button);
                shown = FieldOf(dialog, IDC_PARAM_EDIT0);
            },
            IDOK));
        Command(40122);
        ASSERT_EQ(answers.seen().size(), 1u);
        // The field holds the first value of the upper side: a t of 100 shows as 101.
        EXPECT_EQ(shown, std::to_wstring(c.t + 1));
        EXPECT_EQ(app.params.value[0], c.t + 1);
        ExpectBatchBytes(c.step);
        // The window's one picture must match two batch steps, the automatic one and the explicit
        // threshold, which also ties those two to each other.
        ExpectBatchBytes(L"binarize=" + std::to_wstring(c.t + 1));
    }
}

TEST_F(StripDialogsWindowTest, TheRangesOtsuSetsItsMinimumAndMaximum) {
    Open(L"groups.bmp", TwoGroups);
    uint64_t counts[256];
    CountByHand(app.document.current, {0, 0, kWidth, kHeight}, counts);
    std::wstring low, high;
    DialogAnswerer answers;
    answers.Then(InspectThenPress(
        [&](HWND dialog) {
            Click(dialog, IDC_THRESHOLD_OTSU);
            low = FieldOf(dialog, IDC_PARAM_EDIT0);
            high = FieldOf(dialog, IDC_PARAM_EDIT1);
        },
        IDOK));
    Command(40123);
    ASSERT_EQ(answers.seen().size(), 1u);
    // From t + 1 to 255 is just the upper side of Otsu's threshold, so the range makes the same
    // picture as the plain otsu step.
    EXPECT_EQ(low, std::to_wstring(OtsuThresholdOf(counts) + 1));
    EXPECT_EQ(high, L"255");
    ExpectBatchBytes(L"otsu");
}

TEST_F(StripDialogsWindowTest, AutoPutsInTheLowAndHighOfLevelsAutoOnThePictureOrTheSelection) {
    Open(L"spread.bmp", Spread);
    // The whole picture comes first, because the first opening has to show the starting values; by
    // the second, the dialog already holds those taken in the first.
    const std::optional<PixelRect> places[] = {std::nullopt, PixelRect{5, 3, 17, 11}};
    for (const std::optional<PixelRect>& place : places) {
        SCOPED_TRACE(place.has_value() ? "selection" : "picture");
        Command(40012);
        SetSelection(window, place);
        const PixelRect rect = place.value_or(PixelRect{0, 0, kWidth, kHeight});
        uint64_t counts[256];
        CountByHand(app.document.current, rect, counts);
        // The 0.35 must be the same share that the Auto button uses, because the fields are
        // compared with this range.
        const LevelsRange range = AutoLevelsRange(counts, 0.35);
        ASSERT_LT(range.low, range.high);
        std::wstring first[3], low, high;
        DialogAnswerer answers;
        answers.Then(InspectThenPress(
            [&](HWND dialog) {
                // Read before the click, which overwrites the low and the high.
                for (int i = 0; i < 3; ++i) first[i] = FieldOf(dialog, kParamEditIds[i]);
                Click(dialog, IDC_LEVELS_AUTO);
                low = FieldOf(dialog, IDC_PARAM_EDIT0);
                high = FieldOf(dialog, IDC_PARAM_EDIT1);
                // A gamma from an earlier opening goes back to 1 for levels=auto's bytes.
                SetDlgItemTextW(dialog, IDC_PARAM_EDIT2, L"1");
            },
            IDOK));
        Command(40230);
        ASSERT_EQ(answers.seen().size(), 1u);
        if (!place.has_value()) {
            EXPECT_EQ(first[0], L"0") << "the first use leaves the picture as it is";
            EXPECT_EQ(first[1], L"255");
            EXPECT_EQ(first[2], L"1");
        }
        EXPECT_EQ(low, std::to_wstring(range.low));
        EXPECT_EQ(high, std::to_wstring(range.high));
        std::wstring step = L"levels=auto";
        // For the selection the step reads levels=auto@region=5,3,17,11, so the batch program also
        // takes its counts from the rectangle and changes only that part.
        if (place.has_value())
            step += L"@region=" + std::to_wstring(rect.x) + L"," + std::to_wstring(rect.y) + L"," +
                    std::to_wstring(rect.width) + L"," + std::to_wstring(rect.height);
        ExpectBatchBytes(step);
    }
}

TEST_F(StripDialogsWindowTest, AutoOnAPictureOfOneValueLeavesItAsItIs) {
    Open(L"blue.bmp", Blue);
    std::wstring low, high;
    DialogAnswerer answers;
    answers.Then(InspectThenPress(
        [&](HWND dialog) {
            // The 40 shows that the 0 found below was put in by the button and was not just the
            // value the dialog opened with.
            SetDlgItemTextW(dialog, IDC_PARAM_EDIT0, L"40");
            Click(dialog, IDC_LEVELS_AUTO);
            low = FieldOf(dialog, IDC_PARAM_EDIT0);
            high = FieldOf(dialog, IDC_PARAM_EDIT1);
        },
        IDOK));
    Command(40230);
    EXPECT_EQ(low, L"0");
    EXPECT_EQ(high, L"255");
    // From 0 to 255 maps each value to itself, so taking the dialog with OK must leave the planes
    // equal to the original.
    EXPECT_TRUE(SamePlanes(app.document.current, app.document.original));
}

// Each row: the command, what its fields show on the first use, the texts
// typed then, and what the next opening shows (the values taken, clamped as
// OK clamps them).
struct Remembered {
    int command;
    // The ids of the fields; first, typed and shown hold one text for each of them in the same
    // order, as the test pairs them by index.
    std::vector<int> fields;
    std::vector<std::wstring> first;
    std::vector<std::wstring> typed;
    std::vector<std::wstring> shown;
};

TEST_F(StripDialogsWindowTest, EachDialogOpensWithTheValuesLastTakenForItsOperation) {
    Open(L"spread.bmp", Spread);
    // The typed texts try the reading as well as the memory: 300 is clamped to 255, "200x" gives
    // 200, and " 2.5abc" gives 2.5. The fraction in 77.5 must come back too.
    const Remembered rows[] = {
        {40122, {IDC_PARAM_EDIT0}, {L""}, {L"77.5"}, {L"77.5"}},
        {40123, {IDC_PARAM_EDIT0, IDC_PARAM_EDIT1}, {L"", L""}, {L"10", L"300"}, {L"10", L"255"}},
        {40230,
         {IDC_PARAM_EDIT0, IDC_PARAM_EDIT1, IDC_PARAM_EDIT2},
         {L"0", L"255", L"1"},
         {L"20", L"200x", L"0.5"},
         {L"20", L"200", L"0.5"}},
        {40133, {IDC_PARAM_EDIT0}, {L""}, {L" 2.5abc"}, {L"2.5"}},
        {40108, {IDC_PARAM_EDIT0, IDC_PARAM_EDIT1}, {L"", L""}, {L"40", L"3"}, {L"40", L"3"}},
        {40193, {IDC_ROTATE_ANGLE, IDC_ROTATE_RED}, {L"0", L"255"}, {L"30", L"7"}, {L"30", L"7"}},
    };
    for (const Remembered& row : rows) {
        SCOPED_TRACE(row.command);
        std::vector<std::wstring> first, second, third;
        // Makes a handler that adds the fields' texts to the given vector. The vector's address is
        // copied into the handler, because the parameter itself is gone by the time a dialog
        // opens.
        const auto read = [&](std::vector<std::wstring>& into) {
            return [&, into = &into](HWND dialog) {
                for (int id : row.fields) into->push_back(FieldOf(dialog, id));
            };
        };
        DialogAnswerer answers;
        // First opening: the fields are read before typing, then filled and taken with OK.
        answers.Then([&](HWND dialog) {
            read(first)(dialog);
            std::vector<std::pair<int, std::wstring>> fill;
            for (std::size_t i = 0; i < row.fields.size(); ++i)
                fill.emplace_back(row.fields[i], row.typed[i]);
            FillAndOk(fill)(dialog);
        });
        // A second opening cancelled after typing: Cancel keeps nothing.
        answers.Then([&](HWND dialog) {
            read(second)(dialog);
            for (int id : row.fields) SetDlgItemTextW(dialog, id, L"9");
            PressButton(IDCANCEL)(dialog);
        });
        // The third opening shows whether the 9s typed into the second were dropped; it is
        // cancelled too, so the picture changes once for each row.
        answers.Then(InspectThenPress(read(third), IDCANCEL));
        // One opening for each queued answer, in the order they were added.
        for (int i = 0; i < 3; ++i) Command(row.command);
        ASSERT_EQ(answers.seen().size(), 3u);
        EXPECT_EQ(first, row.first);
        EXPECT_EQ(second, row.shown);
        EXPECT_EQ(third, row.shown);
    }
}

TEST_F(StripDialogsWindowTest, TheResizeDialogComesBackInTheUnitSizesAndFilterLastTaken) {
    Open(L"spread.bmp", Spread);
    DialogAnswerer answers;
    answers.Then(InspectThenPress(
        [](HWND dialog) {
            // The unit is chosen before the width is typed, so that 50 means per cent, and the
            // filter is clicked after the size, which can choose a filter itself.
            SendDlgItemMessageW(dialog, IDC_RESIZE_PERCENT, BM_CLICK, 0, 0);
            SetDlgItemTextW(dialog, IDC_RESIZE_WIDTH, L"50");
            SendDlgItemMessageW(dialog, IDC_RESIZE_BOX, BM_CLICK, 0, 0);
        },
        IDOK));
    Command(40194);
    // 50 % of 48 columns is 24; the second OK below makes 12 of them.
    ASSERT_EQ(app.document.current.Width(), kWidth / 2);
    std::wstring width, height;
    bool percent = false, box = false;
    answers.Then(InspectThenPress(
        [&](HWND dialog) {
            width = FieldOf(dialog, IDC_RESIZE_WIDTH);
            height = FieldOf(dialog, IDC_RESIZE_HEIGHT);
            percent = IsDlgButtonChecked(dialog, IDC_RESIZE_PERCENT) == BST_CHECKED;
            box = IsDlgButtonChecked(dialog, IDC_RESIZE_BOX) == BST_CHECKED;
        },
        IDOK));
    Command(40194);
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(width, L"50");
    // No height was typed in the first dialog, so 50 here means that it followed the width and was
    // remembered with it.
    EXPECT_EQ(height, L"50");
    EXPECT_TRUE(percent);
    EXPECT_TRUE(box) << "the filter taken last, not the one the size would choose";
    // OK with the values shown halves the picture again.
    EXPECT_EQ(app.document.current.Width(), kWidth / 4);
}

TEST_F(StripDialogsWindowTest, TheValuesOfOneOperationAreNotAnothersAndANewSessionForgetsThem) {
    Open(L"spread.bmp", Spread);
    DialogAnswerer answers;
    // Each answer is added just before the command that uses it, and the answers are taken in that
    // order.
    answers.Then(FillAndOk({{IDC_PARAM_EDIT0, L"1.7"}}));
    Command(40133);  // gamma
    std::wstring noise, gamma;
    answers.Then(
        InspectThenPress([&](HWND dialog) { noise = FieldOf(dialog, IDC_PARAM_EDIT0); }, IDCANCEL));
    Command(40112);  // impulse noise, the same dialog
    answers.Then(
        InspectThenPress([&](HWND dialog) { gamma = FieldOf(dialog, IDC_PARAM_EDIT0); }, IDCANCEL));
    // Stands for the start of a new session. The gamma of 1.7 was taken above, so without this
    // call the last opening would show it.
    ForgetDialogValues();
    Command(40133);
    ASSERT_EQ(answers.seen().size(), 3u);
    // Empty although 1.7 had just been taken in the same dialog: the values are kept for each
    // operation, not for each dialog.
    EXPECT_EQ(noise, L"");
    EXPECT_EQ(gamma, L"");
}

}  // namespace
