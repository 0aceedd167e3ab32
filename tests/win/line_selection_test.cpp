// The line selection in the real window: Alt and a drag draw it from the
// press pixel to the release pixel (Shift snaps it), dashed on the view; the
// panel's line says where it runs and how long it is; the release of Alt
// after it does not enter the menu bar; a click and Esc clear it; and the
// operations on a rectangle take the whole picture meanwhile.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/document/document.h"
#include "app/resources/menu_ids.h"
#include "app/selection/selection_commands.h"
#include "commands/command_table.h"
#include "tests/win/app_test_fixture.h"
#include "view/panel_layout.h"
#include "view/selection_view.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 90;

uint32_t Grey(int, int) {
    return Rgb(128, 128, 128);
}

class LineSelectionTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CreateShown();
        Drop({WriteFixture(L"grey.bmp", kWidth, kHeight, Grey)});
        ASSERT_NE(app.document.current.red, nullptr);
        ASSERT_EQ(app.canvas.viewport.scrollX, 0);
    }
    void TearDown() override {
        HoldAlt(false);
        MainWindowTest::TearDown();
    }

    // The thread's key state, which the window reads with GetKeyState.
    static void HoldAlt(bool down) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_MENU] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    void AltDrag(int x0, int y0, int x1, int y1, WPARAM keys = 0) {
        HoldAlt(true);
        SendMessageW(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(x0, y0));
        SendMessageW(window, WM_MOUSEMOVE, keys | MK_LBUTTON,
                     MAKELPARAM((x0 + x1) / 2, (y0 + y1) / 2));
        SendMessageW(window, WM_MOUSEMOVE, keys | MK_LBUTTON, MAKELPARAM(x1, y1));
        SendMessageW(window, WM_LBUTTONUP, keys, MAKELPARAM(x1, y1));
    }
    // The panel's selection line as the canvas holds it, and as it must read.
    Pixels SelectionLine() const {
        const int top = SelectionLineTop(app.canvas.totalHeight);
        return ReadCanvas(app.canvas)
            .Crop(app.canvas.viewWidth + kPanelFrameWidth, top,
                  app.canvas.totalWidth - kPanelFrameWidth, top + 14);
    }
    Pixels ExpectedSelectionLine(const std::wstring& text) const {
        const int width = app.canvas.totalWidth - 2 * kPanelFrameWidth - app.canvas.viewWidth;
        return DrawReference(width, 14, [&](HDC dc) {
            HBRUSH fill = CreateSolidBrush(kPanelFillColour);
            RECT box{0, 0, width, 14};
            FillRect(dc, &box, fill);
            DeleteObject(fill);
            HFONT font = CreateInfoFont();
            HGDIOBJ previous = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            TextOutW(dc, kInfoTextX - kPanelFrameWidth, 0, text.c_str(),
                     static_cast<int>(text.size()));
            SelectObject(dc, previous);
            DeleteObject(font);
        });
    }
};

TEST_F(LineSelectionTest, AltAndADragDrawADashedLineThatThePanelDescribes) {
    AltDrag(10, 20, 50, 50);
    ASSERT_TRUE(CurrentLine().has_value());
    EXPECT_TRUE(*CurrentLine() == (PixelLine{10, 20, 50, 50}));
    EXPECT_FALSE(CurrentSelection().has_value());
    const Pixels line = SelectionLine();
    EXPECT_TRUE(line.values == ExpectedSelectionLine(L"線： 10, 20 - 50, 50 (長さ 50.0)").values);

    // On the view: black and white dashes along the line at 100 %, the grey
    // picture elsewhere.
    const Pixels canvas = ReadCanvas(app.canvas);
    int black = 0, white = 0;
    for (int i = 0; i <= 40; ++i) {
        const uint32_t c = canvas.At(10 + i, 20 + (i * 30 * 2 + 40) / 80);
        black += c == Rgb(0, 0, 0);
        white += c == Rgb(255, 255, 255);
    }
    EXPECT_EQ(black + white, 41);
    EXPECT_GE(black, 16);
    EXPECT_GE(white, 16);
    EXPECT_EQ(canvas.At(50, 20), Rgb(128, 128, 128));

    // The release of Alt is answered, so the menu bar stays out of keyboard
    // mode; a second release (no drag before it) goes on as usual.
    HoldAlt(false);
    EXPECT_EQ(SendMessageW(window, WM_SYSKEYUP, VK_MENU, 0xC0380001), 0);
    EXPECT_FALSE(OnSelectionAltRelease(VK_MENU));

    // Shift snaps to the nearest of horizontal, vertical and diagonal.
    AltDrag(10, 20, 60, 28, MK_SHIFT);
    EXPECT_TRUE(*CurrentLine() == (PixelLine{10, 20, 60, 20}));
    AltDrag(10, 20, 40, 47, MK_SHIFT);
    EXPECT_TRUE(*CurrentLine() == (PixelLine{10, 20, 40, 50}));
    HoldAlt(false);

    // A click clears it, as it clears a rectangle; so does Esc.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
    EXPECT_FALSE(CurrentLine().has_value());
    EXPECT_TRUE(SelectionLine().values == ExpectedSelectionLine(L"").values);
    AltDrag(5, 5, 30, 5);
    HoldAlt(false);
    ASSERT_TRUE(CurrentLine().has_value());
    SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(CurrentLine().has_value());
    // A rectangle drawn after it takes its place.
    AltDrag(5, 5, 30, 5);
    HoldAlt(false);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
    EXPECT_FALSE(CurrentLine().has_value());
    EXPECT_TRUE(CurrentSelection().has_value());
}

TEST_F(LineSelectionTest, AnOperationOnARectangleTakesTheWholePictureWhileALineIsSelected) {
    AltDrag(10, 10, 30, 30);
    HoldAlt(false);
    Command(FindCommandByName("invert")->id);
    for (int y : {0, 45, 89})
        for (int x : {0, 60, 119})
            EXPECT_EQ(ImagePixel(app.document.current, x, y), Rgb(127, 127, 127)) << x << "," << y;
    // The line stays on the picture of the same size.
    EXPECT_TRUE(CurrentLine().has_value());
}

}  // namespace
