// The live preview as the window shows it: while the parameter dialog is
// open the canvas shows, at 100 % and at 50 %, with and without a selection,
// the very pixels that OK then gives; it follows each typed value; a text
// that is no value is drawn in red and keeps the last good preview; Cancel
// brings the image back with the history as it was; the check box turns the
// preview off and is remembered.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_memory.h"
#include "app/display/view_commands.h"
#include "app/document/document.h"
#include "app/settings/app_settings.h"
#include "commands/command_table.h"
#include "geometry/geometry.h"
#include "tests/win/app_test_fixture.h"

namespace {

// Written out rather than taken from the code under test.
constexpr int kGammaItem = 40133;
constexpr int kBoxMeanItem = 40201;
constexpr int kGaussianNoiseItem = 40108;
constexpr int kSaltAndPepperItem = 40114;
constexpr int kFirstField = 1001;
constexpr int kSecondField = 1002;

uint32_t Pattern(int x, int y) {
    return Rgb((x * 7 + y * 3) % 256, (x * y) % 256, (255 - x * 5 + y) % 256);
}

// Runs the dialog's messages (the preview's worker posts when it is done)
// until done() holds, for at most a few seconds.
bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 800 && !done(); ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    return done();
}

// Runs the dialog's messages for a while: time for a preview that must not come.
void Pump(int milliseconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    PumpUntil([end] { return static_cast<int32_t>(GetTickCount() - end) >= 0; });
}

// The view's pixels, the panel left out.
Pixels ViewPixels() {
    return ReadCanvas(app.canvas).Crop(0, 0, app.canvas.viewWidth, app.canvas.viewHeight);
}

class PreviewWindowTest : public MainWindowTest {
  protected:
    void Load(int width, int height) {
        CreateShown();
        Drop({WriteFixture(L"pattern.bmp", width, height, Pattern)});
    }

    void SetZoom(Zoom zoom) {
        app.canvas.viewport.zoom = zoom;
        app.canvas.viewport.fitsView = false;
        app.canvas.viewport.scrollX = 0;
        app.canvas.viewport.scrollY = 0;
        RECT client{};
        GetClientRect(window, &client);
        SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }

    // Types text into the field and waits until the canvas shows its preview.
    static bool TypeAndWait(HWND dialog, int field, const wchar_t* text) {
        const ImageRecord* before = app.canvas.preview;
        const Pixels old = ViewPixels();
        SetDlgItemTextW(dialog, field, text);
        // The first preview makes the canvas's picture; a later one changes its pixels.
        return PumpUntil([&] {
            return app.canvas.preview != nullptr &&
                   (before == nullptr || ViewPixels().values != old.values);
        });
    }
};

TEST_F(PreviewWindowTest, TheCanvasShowsWhatOkGivesAtEachZoomWithAndWithoutASelection) {
    struct Case {
        int item;
        const wchar_t* first;
        const wchar_t* second;
        Zoom zoom;
        std::optional<PixelRect> selection;
    };
    const Case cases[] = {
        {kGammaItem, L"2.2", L"", {1, 1}, std::nullopt},
        {kGammaItem, L"0.5", L"", {1, 2}, std::nullopt},
        {kBoxMeanItem, L"5", L"", {1, 1}, std::nullopt},
        {kBoxMeanItem, L"5", L"", {1, 2}, std::nullopt},
        {kBoxMeanItem, L"5", L"", {1, 2}, PixelRect{40, 30, 90, 70}},
        {kGammaItem, L"3", L"", {1, 1}, PixelRect{0, 10, 60, 50}},
        // The noises: the preview draws with the seed that OK then uses.
        {kGaussianNoiseItem, L"400", L"50", {1, 1}, std::nullopt},
        {kSaltAndPepperItem, L"20", L"", {1, 2}, PixelRect{40, 30, 90, 70}},
    };
    Load(301, 203);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.item << " " << c.first << " at " << c.zoom.num << "/" << c.zoom.den);
        Command(40012);  // back to the original image, so each case starts alike
        // The dialog would open with the last case's values, so that typing
        // the same value again would change nothing to preview.
        ForgetDialogValues();
        SetZoom(c.zoom);
        if (c.selection.has_value()) SetSelection(window, c.selection);
        const std::size_t stepsBefore = app.document.history.done;
        Pixels previewed;
        bool shown = false;
        DialogAnswerer answers;
        answers.Then([&](HWND dialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, kPreviewCheckId), BST_CHECKED);
            SetDlgItemTextW(dialog, kSecondField, c.second);
            shown = TypeAndWait(dialog, kFirstField, c.first);
            previewed = ViewPixels();
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        Command(c.item);
        ASSERT_TRUE(shown);
        EXPECT_EQ(app.canvas.preview, nullptr);
        EXPECT_EQ(app.document.history.done, stepsBefore + 1);
        // What OK gave, drawn by the view at the same zoom and scroll.
        InvalidateRect(window, nullptr, FALSE);
        EXPECT_TRUE(ViewPixels().values == previewed.values);
        // And OK's result is the command's own, as lumarin-batch runs it.
        CommandArgs args{};
        args.values[0] = _wtof(c.first);
        args.values[1] = _wtof(c.second);
        args.region = c.selection;
        args.seed = app.document.history.entries[app.document.history.done - 1].step.args.seed;
        ImageRecord expected;
        ResetImage(expected);
        CopyImage(expected, app.document.original);
        RunCommand(*FindCommandById(c.item), expected, args);
        EXPECT_TRUE(SamePlanes(app.document.current, expected));
        ClearImage(expected);
        SetSelection(window, std::nullopt);
    }
}

TEST_F(PreviewWindowTest, ThePreviewFollowsTheValueAndCancelRestoresTheImage) {
    Load(120, 90);
    const Pixels original = ViewPixels();
    const std::size_t stepsBefore = app.document.history.done;
    std::vector<Pixels> seen;
    DialogAnswerer answers;
    answers.Then([&](HWND dialog) {
        for (const wchar_t* value : {L"0.4", L"2.5", L"1.7"}) {
            EXPECT_TRUE(TypeAndWait(dialog, kFirstField, value)) << value;
            seen.push_back(ViewPixels());
        }
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(kGammaItem);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0].values, seen[1].values);
    EXPECT_NE(seen[1].values, seen[2].values);
    EXPECT_NE(seen[2].values, original.values);
    EXPECT_EQ(app.canvas.preview, nullptr);
    EXPECT_EQ(ViewPixels().values, original.values);
    EXPECT_EQ(app.document.history.done, stepsBefore);
}

// A text that is no value is drawn in red and leaves the last good preview;
// a good one again clears the mark.
TEST_F(PreviewWindowTest, ATextThatIsNoValueIsMarkedAndKeepsTheLastPreview) {
    Load(120, 90);
    auto redText = [](HWND dialog, int field) {
        HDC dc = GetDC(dialog);
        SetTextColor(dc, RGB(0, 0, 0));
        SendMessageW(dialog, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, field)));
        const COLORREF colour = GetTextColor(dc);
        ReleaseDC(dialog, dc);
        return colour == RGB(204, 0, 0);
    };
    bool markedBad = false, keptPreview = false, markedGood = true, goodAgain = false;
    DialogAnswerer answers;
    answers.Then([&](HWND dialog) {
        ASSERT_TRUE(TypeAndWait(dialog, kFirstField, L"2.0"));
        const Pixels good = ViewPixels();
        SetDlgItemTextW(dialog, kFirstField, L" x2");
        Pump(300);
        markedBad = redText(dialog, kFirstField);
        keptPreview = app.canvas.preview != nullptr && ViewPixels().values == good.values;
        goodAgain = TypeAndWait(dialog, kFirstField, L"0.3");
        markedGood = redText(dialog, kFirstField);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(kGammaItem);
    EXPECT_TRUE(markedBad);
    EXPECT_TRUE(keptPreview);
    EXPECT_TRUE(goodAgain);
    EXPECT_FALSE(markedGood);
}

TEST_F(PreviewWindowTest, TheCheckBoxTurnsThePreviewOffAndIsRemembered) {
    Load(120, 90);
    const Pixels original = ViewPixels();
    bool hidden = false;
    DialogAnswerer answers;
    answers.Then([&](HWND dialog) {
        ASSERT_TRUE(TypeAndWait(dialog, kFirstField, L"2.0"));
        SendDlgItemMessageW(dialog, kPreviewCheckId, BM_CLICK, 0, 0);
        SetDlgItemTextW(dialog, kFirstField, L"3.0");
        Pump(300);
        hidden = app.canvas.preview == nullptr && ViewPixels().values == original.values;
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(kGammaItem);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(AppSettings().preview);
    // The next dialog opens with the box off and shows no preview.
    bool offAgain = false;
    answers.Then([&](HWND dialog) {
        offAgain = IsDlgButtonChecked(dialog, kPreviewCheckId) == BST_UNCHECKED;
        SetDlgItemTextW(dialog, kFirstField, L"2.0");
        Pump(300);
        offAgain = offAgain && app.canvas.preview == nullptr;
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(kGammaItem);
    EXPECT_TRUE(offAgain);
    AppSettings().preview = true;
}

// While the dialog is open the canvas zooms (Ctrl and the wheel) and the
// preview follows it, exact at the new zoom; the menus are grayed, and the
// mouse's buttons on the view (a selection) do not reach it; afterwards the
// menus are as before.
TEST_F(PreviewWindowTest, TheCanvasZoomsUnderThePreviewWhileTheMenusAreGrayed) {
    Load(400, 300);
    SetZoom({1, 1});
    HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    const auto grayed = [bar] { return (GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED) != 0; };
    bool menusGrayed = false, zoomed = false, zoomedPreview = false;
    Pixels previewed;
    DialogAnswerer answers;
    answers.Then([&](HWND dialog) {
        menusGrayed = grayed();
        ASSERT_TRUE(TypeAndWait(dialog, kFirstField, L"2.2"));
        const Pixels before = ViewPixels();
        POINT point{40, 40};
        ClientToScreen(window, &point);
        SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-120)),
                     MAKELPARAM(point.x, point.y));
        zoomed = CompareZoom(app.canvas.viewport.zoom, kActualSize) < 0;
        zoomedPreview = PumpUntil(
            [&] { return app.canvas.preview != nullptr && ViewPixels().values != before.values; });
        Pump(200);
        previewed = ViewPixels();
        // A drag over the view, then OK, all through the dialog's own loop.
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 60));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(kGammaItem);
    EXPECT_TRUE(menusGrayed);
    EXPECT_FALSE(grayed());
    EXPECT_TRUE(zoomed);
    EXPECT_TRUE(zoomedPreview);
    EXPECT_FALSE(CurrentSelection().has_value());
    EXPECT_TRUE(ViewPixels().values == previewed.values);
}

// The rotation previews the whole turned picture fitted in the view, from a
// copy no larger than the view; Cancel gives back the view's zoom and scroll,
// and OK turns the picture itself.
TEST_F(PreviewWindowTest, TheRotationPreviewsTheTurnedPictureFittedInTheView) {
    constexpr int kRotateItem = 40193;
    constexpr int kAngleField = 1201;
    Load(2000, 1500);
    SetZoom({1, 1});
    app.canvas.viewport.scrollX = 300;
    ShowImageChange(window);
    const Viewport before = app.canvas.viewport;
    const SIZE view = DrawnSizeOf(app.canvas);
    int32_t shownWidth = 0, shownHeight = 0;
    bool fitted = false;
    for (int press : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(press);
        DialogAnswerer answers;
        answers.Then([&](HWND dialog) {
            SetDlgItemTextW(dialog, kAngleField, L"30");
            PumpUntil([] {
                return app.canvas.preview != nullptr &&
                       app.canvas.preview->Width() != app.document.current.Width();
            });
            if (app.canvas.preview != nullptr) {
                shownWidth = app.canvas.preview->Width();
                shownHeight = app.canvas.preview->Height();
            }
            fitted = app.canvas.viewport.fitsView;
            SendMessageW(dialog, WM_COMMAND, press, 0);
        });
        Command(kRotateItem);
        // The turned copy of a picture at most the view's size.
        EXPECT_GT(shownWidth, 0);
        EXPECT_LE(shownWidth, view.cx * 1.4);
        EXPECT_LE(shownHeight, view.cy * 1.4);
        EXPECT_TRUE(fitted);
        if (press == IDCANCEL) {
            EXPECT_TRUE(app.canvas.viewport.zoom == before.zoom);
            EXPECT_EQ(app.canvas.viewport.scrollX, before.scrollX);
            EXPECT_EQ(app.canvas.viewport.fitsView, before.fitsView);
            EXPECT_EQ(app.document.current.Width(), 2000);
        }
    }
    EXPECT_EQ(app.document.current.Width(), RotatedSize(2000, 1500, 30.0, false).width);
}

// The slider is next after its field in the Tab order; a typed value puts
// it at its place (at its end beyond its span), and its keys, as a standard
// trackbar's, write the value at their place into the field, which the
// preview follows. Gamma's scale is logarithmic, 100 positions a decade from
// 0.1: 1 lies at 100, and 10 positions up is 10^0.1 times as much.
TEST_F(PreviewWindowTest, TheSliderAndItsFieldFollowEachOther) {
    constexpr int kBinarizeItem = 40122;
    struct Case {
        int item;
        const wchar_t* typed;
        int position;  // after typing
        std::vector<WPARAM> keys;
        const wchar_t* text;  // after the keys
    };
    const Case cases[] = {
        {kBinarizeItem, L"100", 100, {VK_RIGHT, VK_DOWN, VK_NEXT}, L"112"},
        {kBinarizeItem, L"100", 100, {VK_LEFT, VK_UP, VK_PRIOR}, L"88"},
        {kBinarizeItem, L"300", 255, {VK_LEFT}, L"254"},
        {kGammaItem, L"1", 100, {VK_NEXT}, L"1.26"},
        {kGammaItem, L"1", 100, {VK_RIGHT, VK_RIGHT}, L"1.05"},
        {kGammaItem, L"0.01", 0, {VK_RIGHT}, L"0.102"},
        {kGammaItem, L"50", 200, {VK_PRIOR}, L"7.94"},
    };
    Load(120, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " " << c.typed);
        int position = -1;
        std::wstring text;
        bool previewMoved = false;
        DialogAnswerer answers;
        answers.Then([&](HWND dialog) {
            HWND field = GetDlgItem(dialog, kFirstField);
            HWND slider = GetNextDlgTabItem(dialog, field, FALSE);
            wchar_t className[32] = {};
            GetClassNameW(slider, className, 32);
            EXPECT_STREQ(className, TRACKBAR_CLASSW);
            SetDlgItemTextW(dialog, kFirstField, c.typed);
            Pump(200);
            position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
            const Pixels before = ViewPixels();
            for (WPARAM key : c.keys) {
                SendMessageW(slider, WM_KEYDOWN, key, 0);
                SendMessageW(slider, WM_KEYUP, key, 0);
            }
            wchar_t now[64] = {};
            GetDlgItemTextW(dialog, kFirstField, now, 64);
            text = now;
            previewMoved = PumpUntil([&] { return ViewPixels().values != before.values; });
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        Command(c.item);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(previewMoved);
    }
}

}  // namespace
