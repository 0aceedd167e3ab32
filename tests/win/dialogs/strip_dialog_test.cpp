// The threshold and levels dialogs opened for real: the strip shows the
// picture's histogram with a line at each value of the fields, the line
// follows a typed value (clamped as OK clamps it), and OK gives the values
// that the parameter dialog gives for the same texts.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialog_memory.h"
#include "app/dialogs/histogram_strip.h"
#include "app/dialogs/levels_dialog.h"
#include "app/dialogs/threshold_dialog.h"
#include "commands/command_table.h"
#include "image/image_record.h"
#include "image/memory.h"
#include "ops/plane_histogram.h"
#include "tests/win/dialogs/dialog_test_support.h"

namespace {

// The strip's colours are COLORREFs, while captured pixels compare as Rgb() values, so the
// channels are taken apart and packed again. A changed strip colour then needs no change here.
constexpr uint32_t kLine =
    Rgb(GetRValue(kStripLineColour), GetGValue(kStripLineColour), GetBValue(kStripLineColour));
// Found at the foot of a column wherever the histogram has samples and no line covers them.
constexpr uint32_t kBar =
    Rgb(GetRValue(kStripBarColour), GetGValue(kStripBarColour), GetBValue(kStripBarColour));

// A picture of two values only, 50 and 200, in every plane.
class StripDialogTest : public testing::Test {
  protected:
    // Dialog values are forgotten both before and after a test, so that what one test types cannot
    // be the starting text of the next.
    void SetUp() override {
        ForgetDialogValues();
        owner = CreateOwnerWindow();
        ASSERT_NE(owner, nullptr);
        ResetImage(image);
        SetImageSize(image, 20, 10);
        const std::size_t n = PixelCount(image);
        image.red = AllocateZeroedBytes(n);
        image.green = AllocateZeroedBytes(n);
        image.blue = AllocateZeroedBytes(n);
        // Of the 200 samples, every third from index 0 is 200: 67 samples against 133 of value 50.
        // All other bins stay empty, which the tests use to tell a bar from the background.
        for (std::size_t i = 0; i < n; ++i)
            image.red[i] = image.green[i] = image.blue[i] = i % 3 == 0 ? 200 : 50;
    }
    void TearDown() override {
        ClearImage(image);
        DestroyWindow(owner);
        ForgetDialogValues();
    }

    bool RunThreshold(const char* name, std::function<void(HWND)> answer) {
        // The dialog is modal, so its answer has to be queued before the call that opens it;
        // nothing after that call runs until the dialog has closed.
        AnswerNextDialog(std::move(answer));
        const bool ok = RunThresholdDialog(GetModuleHandleW(nullptr), owner,
                                           *FindCommandByName(name), image, std::nullopt, args);
        // Checked even when the dialog returned false, so that an unanswered dialog is told apart
        // from a cancelled one.
        EXPECT_TRUE(FinishAnswering()) << "the dialog was not answered";
        return ok;
    }

    HWND owner = nullptr;
    ImageRecord image;
    CommandArgs args{};
};

// The strip as painted now: its inside (without the frame) and the columns'
// colours from top to bottom.
struct StripView {
    // Pixels of the whole client area, so inside is kept in client coordinates and its left edge
    // is added to each column.
    PixelImage pixels;
    RECT inside;
    int Width() const { return inside.right - inside.left; }
    // Every pixel of the column of value from the top of the inside to its bottom.
    bool ColumnIs(int value, uint32_t colour) const {
        const int x = inside.left + StripColumnOfValue(value, Width());
        // A line must fill the full height: one pixel of another colour, such as a bar or the
        // background, makes the answer false.
        for (int y = inside.top; y < inside.bottom; ++y)
            if (pixels.At(x, y) != colour) return false;
        return true;
    }
    uint32_t Bottom(int value) const {
        // RECT's bottom is exclusive, so the lowest row inside the frame is bottom - 1.
        return pixels.At(inside.left + StripColumnOfValue(value, Width()), inside.bottom - 1);
    }
};

StripView ViewStrip(HWND dialog) {
    // Carries out the pending repaint at once; otherwise the capture could still show the strip
    // from before the last change of text.
    UpdateWindow(dialog);
    const RECT box = HistogramStripBox(dialog, IDC_STRIP_BOX);
    // One pixel comes off each side, because the box includes the strip's frame.
    return {CaptureClientArea(dialog), {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}};
}

TEST_F(StripDialogTest, TheStripShowsTheHistogramAndALineThatFollowsTheTypedThreshold) {
    StripView first, second;
    const bool ok = RunThreshold("binarize", [&](HWND dialog) {
        // The first text goes in through TypeText, the second is set whole; the line has to follow
        // both.
        TypeText(GetDlgItem(dialog, IDC_PARAM_EDIT0), L"128");
        first = ViewStrip(dialog);
        SetDlgItemTextW(dialog, IDC_PARAM_EDIT0, L"300");
        // Both views are captured while the dialog is open and examined after it has closed, as
        // the window no longer exists by then.
        second = ViewStrip(dialog);
        ClickButton(dialog, IDOK);
    });
    ASSERT_TRUE(ok);
    // In a very narrow strip several values could share a column, and the checks below could not
    // tell 100 from 128.
    ASSERT_GT(first.Width(), 100) << "the strip has no room";
    EXPECT_TRUE(first.ColumnIs(128, kLine));
    EXPECT_EQ(first.Bottom(50), kBar);
    EXPECT_EQ(first.Bottom(200), kBar);
    EXPECT_EQ(first.Bottom(100), kWhite) << "an empty bin draws no bar";
    // 300 is read as 255, as OK reads it; the line left 128.
    EXPECT_TRUE(second.ColumnIs(255, kLine));
    EXPECT_FALSE(second.ColumnIs(128, kLine));
    // OK must store the same clamped value that the line showed, not the 300 in the field.
    EXPECT_EQ(args.values[0], 255);
}

TEST_F(StripDialogTest, ARangeDrawsBothEndsAndOkReadsItsTextsAsTheParameterDialogDoes) {
    StripView view;
    const bool ok = RunThreshold("binarize-range", [&](HWND dialog) {
        // Leading blanks are skipped and reading stops at the first character that is no part of
        // the number, which leaves 40.5.
        SetDlgItemTextW(dialog, IDC_PARAM_EDIT0, L"  40.5xyz");
        SetDlgItemTextW(dialog, IDC_PARAM_EDIT1, L"-7");
        view = ViewStrip(dialog);
        // Changed after the capture, so one run covers two cases: the view shows -7 drawn at 0,
        // and OK reads the overflowing 1e999 as 255.
        SetDlgItemTextW(dialog, IDC_PARAM_EDIT1, L"1e999");
        ClickButton(dialog, IDOK);
    });
    ASSERT_TRUE(ok);
    EXPECT_TRUE(view.ColumnIs(40, kLine));
    EXPECT_TRUE(view.ColumnIs(0, kLine));
    // The fraction survives in the args; it is dropped only for the line, drawn at 40.
    EXPECT_EQ(args.values[0], 40.5);
    EXPECT_EQ(args.values[1], 255);
}

TEST_F(StripDialogTest, TheButtonsOfAPictureWithoutSpreadStayWithinTheRange) {
    // Every sample 255: the automatic methods' t may lie at the end, and
    // T = t + 1 is kept within 0..255.
    for (std::size_t i = 0; i < PixelCount(image); ++i)
        image.red[i] = image.green[i] = image.blue[i] = 255;
    for (int button : {IDC_THRESHOLD_OTSU, IDC_THRESHOLD_TRIANGLE}) {
        SCOPED_TRACE(button);
        const bool ok = RunThreshold("binarize", [&](HWND dialog) {
            // Sent as the button itself would send it. SendMessageW returns after the click is
            // handled, so OK reads the value the button left.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
            ClickButton(dialog, IDOK);
        });
        ASSERT_TRUE(ok);
        EXPECT_GE(args.values[0], 0);
        EXPECT_LE(args.values[0], 255);
    }
    // T = t + 1 and then the clamp: 255 gives 256 and so 255, -1 gives 0, and 99 gives 100
    // untouched.
    EXPECT_EQ(ThresholdFromAutomatic(255), 255);
    EXPECT_EQ(ThresholdFromAutomatic(256), 255);
    EXPECT_EQ(ThresholdFromAutomatic(-1), 0);
    EXPECT_EQ(ThresholdFromAutomatic(99), 100);
}

TEST_F(StripDialogTest, LevelsDrawsLowAndHighAndOkGivesTheManualForm) {
    StripView view;
    // Must be gone after OK, or the fields' values would travel together with the leftover of an
    // automatic step.
    args.extra = {0.35};  // what an automatic step left in the args
    AnswerNextDialog([&](HWND dialog) {
        SetDlgItemTextW(dialog, IDC_PARAM_EDIT0, L"30");
        SetDlgItemTextW(dialog, IDC_PARAM_EDIT1, L"220");
        SetDlgItemTextW(dialog, IDC_PARAM_EDIT2, L"0");
        view = ViewStrip(dialog);
        ClickButton(dialog, IDOK);
    });
    const bool ok = RunLevelsDialog(GetModuleHandleW(nullptr), owner, *FindCommandByName("levels"),
                                    image, std::nullopt, args);
    EXPECT_TRUE(FinishAnswering());
    ASSERT_TRUE(ok);
    EXPECT_TRUE(view.ColumnIs(30, kLine));
    EXPECT_TRUE(view.ColumnIs(220, kLine));
    EXPECT_EQ(args.values[0], 30);
    EXPECT_EQ(args.values[1], 220);
    // An exact comparison: the typed 0 has to become the very double that the literal 0.1 is.
    EXPECT_EQ(args.values[2], 0.1) << "gamma clamps to its slot's range";
    EXPECT_TRUE(args.extra.empty());
}

// A page of the strip with nothing of its own, to ask for its preview's values.
class PlainStripPage : public StripFieldsPage {
  public:
    using StripFieldsPage::StripFieldsPage;

  protected:
    // With no lines drawn and no button handled, the results come from the base class's reading of
    // the fields alone.
    std::vector<int32_t> Lines(const double (&)[kParamSlotCount]) const override { return {}; }
    bool OnButton(HWND, int) override { return false; }
};

TEST_F(StripDialogTest, ThePreviewTakesTheValuesOkWouldTakeButNoTextThatIsNotANumber) {
    struct Case {
        const wchar_t* low;
        const wchar_t* high;
        bool previewed;
        double values[2];
    };
    // A number at the start is enough, so "+300" previews as 255 and "-5" as 0. A field with no
    // number at its start, the empty one included, refuses the preview, whichever of the two it
    // is.
    const Case cases[] = {
        {L"12", L"200", true, {12, 200}}, {L" 40.5xyz", L"+300", true, {40.5, 255}},
        {L"-5", L".5", true, {0, 0.5}},   {L"abc", L"200", false, {}},
        {L"12", L"", false, {}},          {L"12", L"  x1", false, {}},
    };
    const ProcessingCommand& range = *FindCommandByName("binarize-range");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "texts '" << testing::PrintToString(std::wstring(c.low))
                                        << "', " << testing::PrintToString(std::wstring(c.high)));
        PlainStripPage page(range, image, std::nullopt, args);
        DialogFrame frame{IDD_THRESHOLD_DIALOG, &page};
        // Starts as the opposite of the expected answer, so a callback that did not run fails the
        // check.
        bool previewed = !c.previewed;
        // Values of -1 lie outside 0..255 and show whether the preview wrote them; the seed 7
        // shows that it left the rest alone.
        CommandArgs preview{{-1, -1, -1}, 7};
        AnswerNextDialog([&](HWND dialog) {
            SetDlgItemTextW(dialog, IDC_PARAM_EDIT0, c.low);
            SetDlgItemTextW(dialog, IDC_PARAM_EDIT1, c.high);
            // Called while the dialog is open, since the texts are read from its controls.
            // Cancelling afterwards means that the values checked are the preview's and not OK's.
            previewed = page.PreviewArgs(dialog, preview);
            ClickButton(dialog, IDCANCEL);
        });
        RunDialogFrame(GetModuleHandleW(nullptr), owner, frame);
        EXPECT_TRUE(FinishAnswering());
        EXPECT_EQ(previewed, c.previewed);
        if (c.previewed) {
            EXPECT_EQ(preview.values[0], c.values[0]);
            EXPECT_EQ(preview.values[1], c.values[1]);
            EXPECT_EQ(preview.seed, 7u) << "the seed is the caller's";
        }
    }
}

}  // namespace
