// The turns, the rotation and the resize as the window runs them: the menu
// items and the keys R, L and Ctrl+R; both dialogs with good values (the
// image changes as the command table computes) and with bad ones (a warning,
// the dialog stays, nothing runs); and after a change of size the view, the
// panel's lines and the title follow, the window stays where it was, and undo
// and redo cross the change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "app/message_loop.h"
#include "app/resources/menu_ids.h"
#include "commands/command_table.h"
#include "commands/geometry_args.h"
#include "geometry/geometry.h"
#include "image/wide_text.h"
#include "tests/win/app_test_fixture.h"

namespace {

// The window and the image are left to each test, since one of them needs a larger picture than
// Load gives. Expected results are built from loaded_ through the command table and compared with
// what the menus, keys and dialogs made.
class GeometryWindowTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A null module means the running program, so the accelerator table has to be among the
        // test program's own resources.
        keys_ = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
        ASSERT_NE(keys_, nullptr);
    }
    void TearDown() override {
        // Expected copies loaded_ and never hands it out, so its planes are released in this one
        // place.
        ClearImage(loaded_);
        MainWindowTest::TearDown();
    }

    // A key pressed with the main window focused, as the message loop sees it.
    bool PressKey(UINT key, bool control) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        // The accelerator lookup reads Control from the thread's key state, not from the message;
        // the high bit, 0x80, means held down. Without it Ctrl+R would be taken for R and turn the
        // image.
        state[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(state);
        MSG message{window, WM_KEYDOWN, key, 1, 0, {}};
        // A command started by the key runs inside this call, so a dialog that it opens has been
        // answered and closed when the call returns. The result tells whether the key was taken.
        const bool translated = TranslateMainWindowKeys(window, keys_, message);
        // Control is released afterwards whatever was asked for, so that a later key or dialog
        // does not find it held.
        state[VK_CONTROL] = 0;
        SetKeyboardState(state);
        return translated;
    }

    // The 37 x 23 gradient, kept as loaded_ for the expected results.
    void Load() {
        Drop({WriteFixture(L"colours.bmp", 37, 23, Gradient)});
        ASSERT_NE(app.document.current.red, nullptr);
        // The copy is taken from the document after loading, so later comparisons start from the
        // pixels the program really holds.
        ResetImage(loaded_);
        CopyImage(loaded_, app.document.current);
    }

    // A copy of what was loaded with the steps run on it as the table runs them.
    ImageRecord Expected(std::vector<std::pair<const char*, const wchar_t*>> steps) const {
        ImageRecord image;
        ResetImage(image);
        CopyImage(image, loaded_);
        // Each step works on the result of the one before. An empty list gives the loaded image
        // itself, which is how turns that cancel out are expressed.
        for (const auto& [name, values] : steps) {
            const ProcessingCommand& command = *FindCommandByName(name);
            CommandArgs args{};
            // Null is for commands without values, such as the quarter turns. The others go
            // through their parser, which answers with an empty string when it accepts them.
            if (values != nullptr) {
                EXPECT_EQ(command.parseValues(values, true, args), "");
            }
            RunCommand(command, image, args);
        }
        return image;
    }

    // Canvas pixel (x, y) is compared with image pixel (x, y) directly. That holds only at 100 %,
    // with no scrolling and with the whole image inside the view, so this suits the small fixture
    // and not the 3000-pixel one.
    void ExpectViewShows(const ImageRecord& image, const std::string& what) const {
        const Pixels canvas = ReadCanvas(app.canvas);
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                ASSERT_EQ(canvas.At(x, y), ImagePixel(image, x, y))
                    << what << " at " << x << "," << y;
    }

    // The panel's five lines for the fixture at width x height.
    void ExpectPanelSays(int width, int height, const std::string& what) const {
        // The size is worked out from the file: 37 pixels take 111 bytes, padded to 112 a row, and
        // 23 rows with 54 bytes of headers make 2,630. The panel keeps showing it after a turn or
        // a resize.
        const std::vector<std::wstring> lines = {
            L"ファイル名： colours.bmp",
            L"サイズ： 2,630 バイト",  // the file's, which a command does not change
            L"幅： " + std::to_wstring(width) + L" ピクセル",
            L"高さ： " + std::to_wstring(height) + L" ピクセル",
            L"ビットの深さ： 24",
        };
        EXPECT_TRUE(ActualInfoLines(app.canvas).values ==
                    ExpectedInfoLines(app.canvas, lines).values)
            << what;
    }

    RECT WindowRect() const {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }

    // The system frees a table loaded from resources when the program ends, so TearDown has
    // nothing to do for it.
    HACCEL keys_ = nullptr;
    // The image as it was loaded. It stays unchanged during a test, because every expected result
    // starts from it.
    ImageRecord loaded_{};
};

// The controls that Tab visits from first, in order, back to first.
void ExpectTabOrder(HWND dialog, std::vector<int> ids) {
    // The list must not be empty: its first control is the starting point and also the place where
    // the round has to end.
    HWND at = GetDlgItem(dialog, ids[0]);
    // The loop makes as many steps as there are ids, and the remainder turns the last one back to
    // the start: with 7 ids, step 7 is expected at ids[0]. This also catches an extra tab stop
    // after the last control.
    for (std::size_t i = 1; i <= ids.size(); ++i) {
        at = GetNextDlgTabItem(dialog, at, FALSE);
        EXPECT_EQ(GetDlgCtrlID(at), ids[i % ids.size()]) << "tab stop " << i;
    }
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The cases form one chain, with each action working on the image that the previous one left.
TEST_F(GeometryWindowTest, TheMenuItemsAndTheKeysRAndLTurnTheImage) {
    CreateShown();
    Load();
    EXPECT_FALSE(ImageMenusGrayed());
    struct Case {
        const char* what;
        std::function<void()> act;
        // The net effect of all the actions so far, not the action of this case alone.
        std::vector<std::pair<const char*, const wchar_t*>> steps;  // from the loaded image
    };
    // The net turns run 90, 0, 180, 0 for the menu and then 90, 180, 90, 0 for the keys: L after
    // two R leaves 90, and the second L gives back the loaded image. Exact equality can be asked
    // for because these turns only move pixels.
    const Case cases[] = {
        {"menu 40190", [&] { Command(IDM_ROTATE_90); }, {{"rotate90", nullptr}}},
        {"menu 40191", [&] { Command(IDM_ROTATE_270); }, {}},
        {"menu 40192", [&] { Command(IDM_ROTATE_180); }, {{"rotate180", nullptr}}},
        {"menu 40192 again", [&] { Command(IDM_ROTATE_180); }, {}},
        {"key R", [&] { EXPECT_TRUE(PressKey('R', false)); }, {{"rotate90", nullptr}}},
        {"key R twice", [&] { EXPECT_TRUE(PressKey('R', false)); }, {{"rotate180", nullptr}}},
        {"key L", [&] { EXPECT_TRUE(PressKey('L', false)); }, {{"rotate90", nullptr}}},
        {"key L twice", [&] { EXPECT_TRUE(PressKey('L', false)); }, {}},
    };
    for (const Case& c : cases) {
        c.act();
        ImageRecord expected = Expected(c.steps);
        EXPECT_TRUE(SamePlanes(app.document.current, expected)) << c.what;
        // A quarter turn makes the 37 x 23 image 23 x 37, so a swap of the sides that was left out
        // shows here.
        EXPECT_EQ(app.document.current.Width(), expected.Width()) << c.what;
        ExpectViewShows(expected, c.what);
        ExpectPanelSays(expected.Width(), expected.Height(), c.what);
        ClearImage(expected);
    }
}

// The picture is far wider than it is high, so a quarter turn changes the zoom needed to fit it as
// well as its size, while the window's own rectangle has to stay the same.
TEST_F(GeometryWindowTest, AChangeOfSizeRedrawsViewPanelAndTitleAndLeavesTheWindowWhereItIs) {
    CreateShown();
    Drop({WriteFixture(L"big.bmp", 3000, 400, Gradient)});
    ASSERT_NE(app.document.current.red, nullptr);
    ResetImage(loaded_);
    CopyImage(loaded_, app.document.current);
    // Taken after loading, so that only what the turn itself does to the window and the title is
    // compared.
    const RECT before = WindowRect();
    const std::wstring titleBefore = Title();
    // Wider than the work area: the view fits the window, below 100 %.
    ASSERT_NE(titleBefore, L"Lumarin - big.bmp") << "the fixture should need the fit zoom";
    Command(IDM_ROTATE_90);  // 400 x 3000: the fit zoom changes, and with it the title
    EXPECT_TRUE(SameRect(WindowRect(), before)) << "the window moved or changed size";
    EXPECT_EQ(app.document.current.Width(), 400);
    EXPECT_EQ(app.document.current.Height(), 3000);
    EXPECT_NE(Title(), titleBefore);
    // rfind with position 0 can only match at the very start, so this asks whether the title
    // begins with the name and an opening bracket. The percentage is left open, as it depends on
    // the screen.
    EXPECT_EQ(Title().rfind(L"Lumarin - big.bmp (", 0), 0u) << ToUtf8(Title());
    // The old and the new picture cover different parts of the view, so a partial repaint would
    // leave remains of the old one.
    EXPECT_TRUE(WholeClientInvalid());
    EXPECT_EQ(ErasesOnPaint(), 0);
    // The panel names the new size.
    const std::vector<std::wstring> lines = {L"ファイル名： big.bmp", L"サイズ： 3,600,054 バイト",
                                             L"幅： 400 ピクセル", L"高さ： 3000 ピクセル",
                                             L"ビットの深さ： 24"};
    // The file size is still that of the 3000 x 400 file: 400 rows of 9,000 bytes and 54 bytes of
    // headers give 3,600,054. Only the width and height lines follow the turn.
    EXPECT_TRUE(ActualInfoLines(app.canvas).values == ExpectedInfoLines(app.canvas, lines).values);
    // At 100 % the view shows the turned picture from its scroll position.
    Command(IDM_VIEW_ACTUAL_SIZE);
    ImageRecord expected = Expected({{"rotate90", nullptr}});
    const Pixels canvas = ReadCanvas(app.canvas);
    // At 3,000 pixels high the picture can be scrolled, so the view's top left corner shows image
    // pixel (sx, sy) and not (0, 0).
    const int sx = static_cast<int>(app.canvas.viewport.scrollX);
    const int sy = static_cast<int>(app.canvas.viewport.scrollY);
    // A corner of 50 x 50 is enough to show that the turned pixels are drawn, and at the right
    // offset.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(canvas.At(x, y), ImagePixel(expected, x + sx, y + sy)) << x << "," << y;
    ClearImage(expected);
}

TEST_F(GeometryWindowTest, UndoAndRedoCrossTheChangesOfSize) {
    CreateShown();
    Load();
    Command(IDM_ROTATE_90);
    DialogAnswerer answers;
    answers.Then(FillAndOk({{IDC_RESIZE_WIDTH, L"11"}}));  // the height follows: 37 * 11 / 23
    Command(IDM_RESIZE);
    ASSERT_EQ(answers.seen().size(), 1u);
    // Only the width was typed. The dialog works out 37 * 11 / 23 = 17.7, rounded to 18, and picks
    // Lanczos because the image gets smaller; the word has to spell out both.
    ImageRecord resized = Expected({{"rotate90", nullptr}, {"resize", L"11,18,lanczos"}});
    ASSERT_TRUE(SamePlanes(app.document.current, resized));
    ExpectPanelSays(11, 18, "resized");

    Command(IDM_EDIT_UNDO);
    // The first undo takes back the resize alone, so the image is 23 x 37 and still turned.
    ImageRecord turned = Expected({{"rotate90", nullptr}});
    EXPECT_TRUE(SamePlanes(app.document.current, turned));
    ExpectViewShows(turned, "undone once");
    ExpectPanelSays(23, 37, "undone once");
    Command(IDM_EDIT_UNDO);
    EXPECT_TRUE(SamePlanes(app.document.current, loaded_));
    ExpectViewShows(loaded_, "undone twice");
    ExpectPanelSays(37, 23, "undone twice");
    // Two redos in a row run across both changes of size. The result has to equal the bytes from
    // before the undos, not merely have the same dimensions.
    Command(IDM_EDIT_REDO);
    Command(IDM_EDIT_REDO);
    EXPECT_TRUE(SamePlanes(app.document.current, resized));
    ExpectViewShows(resized, "redone");
    ExpectPanelSays(11, 18, "redone");
    // Show-original brings back the loaded size too.
    Command(IDM_EDIT_SHOW_ORIGINAL);
    // Two steps are in force at this point, so this has to go back past both of them, from 11 x 18
    // to 37 x 23.
    EXPECT_TRUE(SamePlanes(app.document.current, loaded_));
    ExpectPanelSays(37, 23, "original");
    ClearImage(turned);
    ClearImage(resized);
}

// A good run comes first, and the bad values are then tried on its result, so the image to be kept
// is no longer the loaded one.
TEST_F(GeometryWindowTest, TheRotationDialogRunsWithItsValuesAndRefusesBadOnes) {
    CreateShown();
    Load();
    DialogAnswerer answers;
    answers.Then(InspectThenPress(
        [](HWND dialog) {
            // The defaults: 0 degrees, bilinear, a grown canvas, white.
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ROTATE_BILINEAR), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ROTATE_GROW), BST_CHECKED);
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_ROTATE_ANGLE));
            // Tab: the angle, the checked interpolation, the checked canvas, R, G, B, OK,
            // Cancel, the preview's check box.
            ExpectTabOrder(dialog,
                           {IDC_ROTATE_ANGLE, IDC_ROTATE_BILINEAR, IDC_ROTATE_GROW, IDC_ROTATE_RED,
                            IDC_ROTATE_GREEN, IDC_ROTATE_BLUE, IDOK, IDCANCEL, kPreviewCheckId});
            // The angle, the interpolation, the canvas and the colour all leave their defaults, so
            // a control that the dialog failed to read would show in the pixels.
            SetDlgItemTextW(dialog, IDC_ROTATE_ANGLE, L"-15.5");
            // The ids from the first to the last given must be consecutive, since every button in
            // that range is cleared before one is checked. No click is reported to the dialog, so
            // it has to read the buttons when OK is pressed.
            CheckRadioButton(dialog, IDC_ROTATE_NEAREST, IDC_ROTATE_BICUBIC, IDC_ROTATE_BICUBIC);
            CheckRadioButton(dialog, IDC_ROTATE_GROW, IDC_ROTATE_KEEP, IDC_ROTATE_KEEP);
            SetDlgItemTextW(dialog, IDC_ROTATE_RED, L"16");
            SetDlgItemTextW(dialog, IDC_ROTATE_GREEN, L"32");
            SetDlgItemTextW(dialog, IDC_ROTATE_BLUE, L"64");
        },
        IDOK));
    Command(IDM_ROTATE_ANGLE);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"回転(角度を指定)");
    // The colour is written in hexadecimal, in the order red, green, blue: 16, 32 and 64 become
    // 10, 20 and 40.
    ImageRecord expected = Expected({{"rotate", L"-15.5,bicubic,keep,102040"}});
    EXPECT_TRUE(SamePlanes(app.document.current, expected));
    ExpectViewShows(expected, "rotated");
    ClearImage(expected);

    // Bad values: each is refused with a warning; the dialog stays until Cancel.
    struct Bad {
        int id;
        const wchar_t* text;
    };
    // The colours fail just outside 0 to 255 or for not being whole numbers, the angles for being
    // too large, not a number or empty.
    const Bad bad[] = {{IDC_ROTATE_ANGLE, L"400"}, {IDC_ROTATE_ANGLE, L"abc"},
                       {IDC_ROTATE_ANGLE, L""},    {IDC_ROTATE_RED, L"256"},
                       {IDC_ROTATE_GREEN, L"-1"},  {IDC_ROTATE_BLUE, L"1.5"}};
    for (const Bad& b : bad) {
        // The red plane stands for the image here. Comparing whole vectors also catches a changed
        // number of pixels, which a rotation with a grown canvas would bring.
        const std::vector<uint8_t> before(
            app.document.current.red, app.document.current.red + PixelCount(app.document.current));
        DialogAnswerer refusals;
        bool stayed = false;
        refusals.Then([&](HWND dialog) {
            // A valid angle goes in first, so that in the colour cases the colour is the only
            // reason for a refusal. In the angle cases the next line overwrites it.
            SetDlgItemTextW(dialog, IDC_ROTATE_ANGLE, L"10");
            SetDlgItemTextW(dialog, b.id, b.text);
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);  // the warning comes and goes inside
            stayed = IsWindow(dialog) != FALSE;
            // Posted, so that the refused dialog closes only once this action has finished.
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        refusals.Then(PressButton(IDOK));  // the warning
        Command(IDM_ROTATE_ANGLE);
        ASSERT_EQ(refusals.seen().size(), 2u) << ToUtf8(b.text);
        EXPECT_EQ(refusals.seen()[1].caption, L"Lumarin");
        // The warning has to name the kind of value at fault; the three colour boxes share one
        // word.
        EXPECT_NE(refusals.seen()[1].text.find(b.id == IDC_ROTATE_ANGLE ? L"角度" : L"背景色"),
                  std::wstring::npos)
            << ToUtf8(refusals.seen()[1].text);
        EXPECT_TRUE(stayed) << ToUtf8(b.text);
        EXPECT_TRUE(std::vector<uint8_t>(
                        app.document.current.red,
                        app.document.current.red + PixelCount(app.document.current)) == before)
            << "the image changed after " << ToUtf8(b.text);
    }
}

TEST_F(GeometryWindowTest, TheResizeDialogKeepsTheAspectRatioChoosesTheFilterAndRefusesBadSizes) {
    CreateShown();
    Load();
    DialogAnswerer answers;
    answers.Then(InspectThenPress(
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_RESIZE_WIDTH));
            // A group of radio buttons is one tab stop, at its checked button. The unit and the
            // filter therefore appear once each, as pixels and bicubic.
            ExpectTabOrder(dialog, {IDC_RESIZE_WIDTH, IDC_RESIZE_HEIGHT, IDC_RESIZE_PIXELS,
                                    IDC_RESIZE_KEEP_ASPECT, IDC_RESIZE_BICUBIC, IDOK, IDCANCEL});
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RESIZE_PIXELS), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RESIZE_KEEP_ASPECT), BST_CHECKED);
            // The same size: bicubic; smaller: Lanczos 3.
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RESIZE_BICUBIC), BST_CHECKED);
            // Setting the text notifies the dialog as typing does, so the height follows at once:
            // 74 is twice 37, and 23 becomes 46.
            SetDlgItemTextW(dialog, IDC_RESIZE_WIDTH, L"74");
            wchar_t height[16] = {};
            GetDlgItemTextW(dialog, IDC_RESIZE_HEIGHT, height, 16);
            EXPECT_STREQ(height, L"46");
            // Enlarging keeps bicubic; only a smaller size changes the filter by itself.
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RESIZE_BICUBIC), BST_CHECKED);
            SetDlgItemTextW(dialog, IDC_RESIZE_WIDTH, L"20");
            GetDlgItemTextW(dialog, IDC_RESIZE_HEIGHT, height, 16);
            EXPECT_STREQ(height, L"12");  // 23 * 20 / 37 = 12.4
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RESIZE_LANCZOS), BST_CHECKED);
            // Percent: both boxes in the new unit.
            SendDlgItemMessageW(dialog, IDC_RESIZE_PERCENT, BM_CLICK, 0, 0);
            // In percent the kept aspect ratio simply means the same number in both boxes.
            SetDlgItemTextW(dialog, IDC_RESIZE_WIDTH, L"50");
            GetDlgItemTextW(dialog, IDC_RESIZE_HEIGHT, height, 16);
            EXPECT_STREQ(height, L"50");
            // A filter the user picks stays.
            SendDlgItemMessageW(dialog, IDC_RESIZE_BOX, BM_CLICK, 0, 0);
            // Enlarging to 200 % would select bicubic if the choice were still automatic, so a box
            // filter that stays checked shows that the user's pick has ended it.
            SetDlgItemTextW(dialog, IDC_RESIZE_WIDTH, L"200");
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RESIZE_BOX), BST_CHECKED);
            SetDlgItemTextW(dialog, IDC_RESIZE_WIDTH, L"50");
        },
        IDOK));
    Command(IDM_RESIZE);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"サイズ変更");
    // One percentage stands for both sides in the word.
    ImageRecord expected = Expected({{"resize", L"50%,box"}});
    EXPECT_TRUE(SamePlanes(app.document.current, expected));
    EXPECT_EQ(app.document.current.Width(), 19);  // 18.5 rounds up
    // 23 * 0.5 = 11.5, which also rounds up.
    EXPECT_EQ(app.document.current.Height(), 12);
    ClearImage(expected);

    // Ctrl+R opens it too; bad sizes are refused, and nothing runs.
    struct Bad {
        const wchar_t* width;
        const wchar_t* height;
        bool percent;
        // A part of the warning that tells the three reasons apart: a side out of range, too many
        // pixels in all, or a bad percentage.
        const wchar_t* mentioned;
    };
    // 0 and 65536 lie just outside the range for a side. 60000 x 60000 passes that check on each
    // side, but its 3,600,000,000 pixels are too many, so it needs a check of its own.
    const Bad bad[] = {
        {L"0", L"5", false, L"1 から 65535"},          {L"65536", L"5", false, L"1 から 65535"},
        {L"-3", L"5", false, L"1 から 65535"},         {L"abc", L"5", false, L"1 から 65535"},
        {L"60000", L"60000", false, L"大きすぎ"},      {L"0", L"0", true, L"パーセント"},
        {L"1000000", L"1000000", true, L"パーセント"},
    };
    for (const Bad& b : bad) {
        const int32_t width = app.document.current.Width();
        DialogAnswerer refusals;
        bool stayed = false;
        refusals.Then([&](HWND dialog) {
            // With the ratio kept, writing one box would rewrite the other, and the pair under
            // test would never be in the dialog together.
            CheckDlgButton(dialog, IDC_RESIZE_KEEP_ASPECT, BST_UNCHECKED);
            // The dialog opens with the unit last taken (percent, above).
            SendDlgItemMessageW(dialog, b.percent ? IDC_RESIZE_PERCENT : IDC_RESIZE_PIXELS,
                                BM_CLICK, 0, 0);
            // The sizes are typed after the unit is chosen, because switching the unit converts
            // what the boxes hold.
            SetDlgItemTextW(dialog, IDC_RESIZE_WIDTH, b.width);
            SetDlgItemTextW(dialog, IDC_RESIZE_HEIGHT, b.height);
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            stayed = IsWindow(dialog) != FALSE;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        refusals.Then(PressButton(IDOK));
        // The dialog and its warning are both answered inside this call. The Control state is what
        // makes R open the resize dialog and not turn the image.
        EXPECT_TRUE(PressKey('R', true));
        ASSERT_EQ(refusals.seen().size(), 2u) << ToUtf8(b.width);
        EXPECT_EQ(refusals.seen()[0].caption, L"サイズ変更");
        EXPECT_NE(refusals.seen()[1].text.find(b.mentioned), std::wstring::npos)
            << ToUtf8(refusals.seen()[1].text);
        EXPECT_TRUE(stayed);
        // Still 19 from the resize above. Every refused size would have given another width, so
        // this is enough to show that nothing ran.
        EXPECT_EQ(app.document.current.Width(), width);
    }
}

}  // namespace
