// The main window with pictures of any size: placement inside the work area,
// the client-size minimum, the panel and readout in a larger window, zoom and
// its title, the scroll bars, each key and the wheel, commands that keep the
// view, and images far larger than any GDI bitmap.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/display/view_commands.h"
#include "app/message_loop.h"
#include "app/resources/menu_ids.h"
#include "tests/win/app_test_fixture.h"
#include "view/panel.h"

namespace {

// Drives the main window from outside, with dropped files, menu commands and key, wheel and scroll
// messages, and then compares the viewport, the bars, the title and the canvas pixels with values
// worked out in the test. Most pictures are filled by Gradient, a function of the pixel's
// position, so a pixel read from the canvas can be compared with the image pixel that should stand
// there. Each test creates the window first and then loads its picture, which also places the
// window and sets the zoom. Many sizes depend on the monitor's work area, so expectations are
// derived from the current client size unless the test has set that size itself.
constexpr uint32_t kBackground = Rgb(164, 164, 175);

// Helpers around the window and the app object of the base fixture. They read the live state at
// each call, so a value taken before a command or a resize has to be read again afterwards.
class ViewWindowTest : public MainWindowTest {
  protected:
    RECT WorkArea() const {
        MONITORINFO monitor{};
        // GetMonitorInfoW fails unless cbSize holds the size of the structure beforehand.
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        return monitor.rcWork;
    }
    RECT WindowRect() const {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }
    // Resizes the window so that its client area is width x height.
    void SetClientSize(int width, int height) {
        // SetWindowPos takes the outer size, so the frame's share is measured as outer minus
        // client and added to the request. With an outer width of 1016 and a client width of 1000,
        // the frame is 16 and a request for 900 asks for 916. The client rectangle starts at 0, so
        // its right and bottom are its width and height.
        RECT outer = WindowRect();
        RECT client{};
        GetClientRect(window, &client);
        SetWindowPos(window, nullptr, 0, 0, (outer.right - outer.left) - client.right + width,
                     (outer.bottom - outer.top) - client.bottom + height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    // A sent WM_KEYDOWN does not change the thread's key state, so Ctrl is written into the state
    // table for the length of the call and the old value put back. The high bit, 0x80, means that
    // the key is down. SendMessageW returns after the window has handled the key, so the result
    // can be checked at once.
    void Key(WPARAM key, bool control = false) {
        BYTE keys[256];
        GetKeyboardState(keys);
        const BYTE saved = keys[VK_CONTROL];
        keys[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageW(window, WM_KEYDOWN, key, 1);
        keys[VK_CONTROL] = saved;
        SetKeyboardState(keys);
    }
    // Wheel messages carry screen coordinates, unlike the other mouse messages, hence the
    // conversion. The delta goes into the high word as a signed 16-bit value, and a negative one
    // turns the wheel towards the user.
    void Wheel(int delta, WORD keys, POINT client, UINT message = WM_MOUSEWHEEL) {
        ClientToScreen(window, &client);
        SendMessageW(window, message, MAKEWPARAM(keys, static_cast<WORD>(delta)),
                     MAKELPARAM(client.x, client.y));
    }
    int64_t ScrollX() const { return app.canvas.viewport.scrollX; }
    int64_t ScrollY() const { return app.canvas.viewport.scrollY; }
    Zoom CurrentZoom() const { return app.canvas.viewport.zoom; }
    HWND Bar(int id) const { return GetDlgItem(window, id); }
    // Shown as a child, whether or not the main window itself is shown.
    bool BarShown(int id) const { return (GetWindowLongW(Bar(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    // The bar's rectangle in client coordinates.
    RECT BarRect(int id) const {
        RECT r{};
        GetWindowRect(Bar(id), &r);
        // A null source window means screen coordinates. The rectangle is passed as its two corner
        // points, which is why the count is 2.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    SCROLLINFO BarInfo(int id) const {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        // SB_CTL is needed because the bars are controls of their own and not the window's
        // built-in scroll bars.
        GetScrollInfo(Bar(id), SB_CTL, &info);
        return info;
    }
    // A gradient image of width x height, loaded by a drop; at 100 % the
    // window is placed and the view scrolled to the top-left corner.
    void LoadGradient(const std::wstring& name, int width, int height) {
        Drop({WriteFixture(name, width, height, Gradient)});
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(app.document.current.Width(), width);
    }
};

TEST_F(ViewWindowTest, ASmallImageKeepsTheClientSizeTheTitleAndNoScrollBars) {
    Create();
    LoadGradient(L"small.bmp", 100, 50);
    // 565 is the minimum view width of 300 plus the panel's 265; the picture's 100 x 50 is below
    // the minimum on both sides.
    EXPECT_EQ(ClientSize().cx, 565);
    EXPECT_EQ(ClientSize().cy, 400);
    EXPECT_EQ(CurrentZoom(), kActualSize);
    EXPECT_EQ(Title(), L"Lumarin - small.bmp");
    EXPECT_FALSE(BarShown(kHorizontalBarId));
    EXPECT_FALSE(BarShown(kVerticalBarId));
    const Pixels canvas = ReadCanvas(app.canvas);
    EXPECT_EQ(canvas.width, 565);
    EXPECT_EQ(canvas.height, 400);
    // The last picture pixel and its neighbours to the right and below pin down the picture's edge
    // to the pixel.
    EXPECT_EQ(canvas.At(99, 49), Gradient(99, 49));
    EXPECT_EQ(canvas.At(100, 49), kBackground);
    EXPECT_EQ(canvas.At(99, 50), kBackground);
}

TEST_F(ViewWindowTest, AnImageLargerThanTheWorkAreaOpensInsideItAtTheFitZoom) {
    Create();
    // Starting away from the work area's corner makes the load move the window as well as enlarge
    // it. SWP_NOSIZE makes the two zero sizes count for nothing.
    SetWindowPos(window, nullptr, WorkArea().left + 200, WorkArea().top + 150, 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    const RECT work = WorkArea();
    LoadGradient(L"big.bmp", 3000, 2200);
    const RECT outer = WindowRect();
    EXPECT_GE(outer.left, work.left);
    EXPECT_GE(outer.top, work.top);
    EXPECT_LE(outer.right, work.right);
    EXPECT_LE(outer.bottom, work.bottom);
    // It grew to the work area's full width or height, as far as it could.
    EXPECT_TRUE(outer.right - outer.left == work.right - work.left ||
                outer.bottom - outer.top == work.bottom - work.top);
    // The canvas is the client area, not the image.
    EXPECT_EQ(app.canvas.totalWidth, ClientSize().cx);
    EXPECT_EQ(app.canvas.totalHeight, ClientSize().cy);
    BITMAP bitmap{};
    GetObjectW(app.canvas.bitmap, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, ClientSize().cx);
    EXPECT_EQ(bitmap.bmHeight, ClientSize().cy);
    // The fit zoom: the whole image in the view, one side filled.
    const int viewWidth = ClientSize().cx - 265;
    const int viewHeight = ClientSize().cy;
    // The smaller ratio is the one at which both sides fit. For a view of 1000 x 700 these are
    // 0.333 and 0.318, so the height decides. The zoom itself is a fraction, so it is compared as
    // a double with a small tolerance.
    const double fit = std::min(viewWidth / 3000.0, viewHeight / 2200.0);
    EXPECT_NEAR(static_cast<double>(CurrentZoom().num) / CurrentZoom().den, fit, 1e-12);
    EXPECT_FALSE(BarShown(kHorizontalBarId));
    EXPECT_FALSE(BarShown(kVerticalBarId));
    wchar_t title[64];
    // The percentage is cut and not rounded: 0.318 gives 31. Whole numbers are enough here,
    // because even the narrowest view of 300 pixels gives 300 / 3000, or 10 %, and the title shows
    // a decimal only below that.
    std::swprintf(title, 64, L"Lumarin - big.bmp (%d%%)", static_cast<int>(fit * 100));
    EXPECT_EQ(Title(), title);
}

TEST_F(ViewWindowTest, AWindowThatFitsOnlyWhenMovedMovesUpAndLeftAndKeepsItsClientSize) {
    Create();
    const RECT work = WorkArea();
    // Only 300 x 200 pixels are left to the right of and below this corner, too few for a client
    // area of 1065 x 600. The window should move just far enough for its right and bottom edges to
    // meet those of the work area, which the size has to fit into for this test to hold.
    SetWindowPos(window, nullptr, work.right - 300, work.bottom - 200, 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    LoadGradient(L"medium.bmp", 800, 600);
    EXPECT_EQ(ClientSize().cx, 1065);
    EXPECT_EQ(ClientSize().cy, 600);
    const RECT outer = WindowRect();
    EXPECT_EQ(outer.right, work.right);
    EXPECT_EQ(outer.bottom, work.bottom);
    EXPECT_EQ(CurrentZoom(), kActualSize);
    EXPECT_EQ(Title(), L"Lumarin - medium.bmp");
}

TEST_F(ViewWindowTest, TheClientAreaIsNeverSmallerThan565By400) {
    Create();
    LoadGradient(L"small.bmp", 100, 50);
    SetWindowPos(window, nullptr, 0, 0, 120, 90, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    EXPECT_EQ(ClientSize().cx, 565);
    EXPECT_EQ(ClientSize().cy, 400);
    MINMAXINFO limits{};
    // The minimum track size is given in outer pixels. The window stands at its minimum after the
    // resize above, so its own outer size is the expected answer.
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT outer = WindowRect();
    EXPECT_EQ(limits.ptMinTrackSize.x, outer.right - outer.left);
    EXPECT_EQ(limits.ptMinTrackSize.y, outer.bottom - outer.top);
}

TEST_F(ViewWindowTest, InALargerWindowThePanelStandsAtTheRightAndTheReadoutAtTheBottom) {
    Create();
    LoadGradient(L"small.bmp", 100, 50);
    SetClientSize(1000, 700);
    ASSERT_EQ(ClientSize().cx, 1000);
    ASSERT_EQ(ClientSize().cy, 700);
    EXPECT_EQ(app.canvas.totalWidth, 1000);
    EXPECT_EQ(app.canvas.totalHeight, 700);
    EXPECT_EQ(app.canvas.viewWidth, 735);
    const Pixels canvas = ReadCanvas(app.canvas);
    // The view is 1000 - 265 = 735 wide: column 734 is its last and 735 the first of the panel's
    // frame. Row 600 below lies under the 400 rows of the window before the resize, so it shows
    // that the background was painted there as well.
    EXPECT_EQ(canvas.At(734, 350), kBackground);
    EXPECT_EQ(canvas.At(735, 350), Rgb(67, 63, 48));
    EXPECT_EQ(canvas.At(999, 699), Rgb(67, 63, 48));
    EXPECT_EQ(canvas.At(800, 300), Rgb(197, 193, 178));
    EXPECT_EQ(canvas.At(99, 49), Gradient(99, 49));
    EXPECT_EQ(canvas.At(500, 600), kBackground);
    // The file information stays at the panel's top.
    EXPECT_TRUE(ActualInfoLines(app.canvas).values ==
                ExpectedInfoLines(
                    app.canvas, {L"ファイル名： small.bmp", L"サイズ： 15,054 バイト",
                                 L"幅： 100 ピクセル", L"高さ： 50 ピクセル", L"ビットの深さ： 24"})
                    .values);

    MoveMouse(10, 10);
    // Gradient packs red into the high byte, green into the middle and blue into the low one; the
    // shifts below take them apart for the readout text.
    const uint32_t c = Gradient(10, 10);
    const std::wstring texts[3] = {L"R " + std::to_wstring(c >> 16),
                                   L"G " + std::to_wstring((c >> 8) & 0xFF),
                                   L"B " + std::to_wstring(c & 0xFF)};
    const Pixels want =
        ExpectedCell(c, &texts, ReadoutTextColour(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
    // The centre cell, 255 - 3 x 35 pixels above the bottom, 10 + 3 x 35 into the panel.
    const Pixels got = ReadCanvas(app.canvas).Crop(735 + 115, 700 - 150, 735 + 150, 700 - 115);
    EXPECT_TRUE(got.values == want.values);
    // Each number is padded on the right to five places, so the spaces are part of the comparison.
    EXPECT_TRUE(ActualCoordinates(app.canvas).values ==
                ExpectedCoordinates(L"X = 10     Y = 10   ").values);
    // A resize keeps the readout for the same point.
    SetClientSize(900, 650);
    // The view is now 900 - 265 = 635 wide, so the cell moves from (850, 550) to (750, 500). The
    // picture has not scrolled and the colour under the mouse is the same, so the old expectation
    // still applies.
    EXPECT_TRUE(ReadCanvas(app.canvas).Crop(635 + 115, 650 - 150, 635 + 150, 650 - 115).values ==
                want.values);
}

TEST_F(ViewWindowTest, MaximizingGrowsTheCanvasAndTheFitZoomFollowsTheView) {
    CreateShown();
    LoadGradient(L"big.bmp", 3000, 2200);
    SetClientSize(1000, 600);
    ASSERT_TRUE(app.canvas.viewport.fitsView);
    // The view is 735 x 600. 735 / 3000 is 0.245 and 600 / 2200 is 0.273, so the width decides.
    EXPECT_EQ(CurrentZoom(), MakeZoom(735, 3000));
    ShowWindow(window, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(window));
    const SIZE client = ClientSize();
    EXPECT_GT(client.cx, 1000);
    EXPECT_EQ(app.canvas.totalWidth, client.cx);
    EXPECT_EQ(app.canvas.totalHeight, client.cy);
    EXPECT_EQ(CurrentZoom(), FitZoom(3000, 2200, client.cx - 265, client.cy));
    // A load keeps the window maximized.
    LoadGradient(L"small.bmp", 100, 50);
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(ClientSize().cx, client.cx);
    EXPECT_EQ(CurrentZoom(), kActualSize);
    EXPECT_EQ(ReadCanvas(app.canvas).At(99, 49), Gradient(99, 49));
    EXPECT_EQ(ReadCanvas(app.canvas).At(100, 49), kBackground);
    ShowWindow(window, SW_RESTORE);
}

TEST_F(ViewWindowTest, AtActualSizeTheScrollBarsSpanTheImageBesideThePanel) {
    Create();
    LoadGradient(L"big.bmp", 3000, 2200);
    Command(IDM_VIEW_ACTUAL_SIZE);
    EXPECT_EQ(CurrentZoom(), kActualSize);
    EXPECT_EQ(Title(), L"Lumarin - big.bmp");
    ASSERT_TRUE(BarShown(kHorizontalBarId));
    ASSERT_TRUE(BarShown(kVerticalBarId));
    // One system metric serves for the thickness of both bars. Each bar stops that far short of
    // the view's corner, leaving a square there that neither covers.
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int viewWidth = ClientSize().cx - 265;
    const int viewHeight = ClientSize().cy;
    const RECT vertical = BarRect(kVerticalBarId);
    const RECT horizontal = BarRect(kHorizontalBarId);
    EXPECT_EQ(vertical.right, viewWidth);
    EXPECT_EQ(vertical.left, viewWidth - bar);
    EXPECT_EQ(vertical.top, 0);
    EXPECT_EQ(vertical.bottom, viewHeight - bar);
    EXPECT_EQ(horizontal.left, 0);
    EXPECT_EQ(horizontal.right, viewWidth - bar);
    EXPECT_EQ(horizontal.bottom, viewHeight);
    const SCROLLINFO h = BarInfo(kHorizontalBarId);
    const SCROLLINFO v = BarInfo(kVerticalBarId);
    EXPECT_EQ(h.nMin, 0);
    // The range counts pixels from 0, so its end is 3000 - 1. A bar's largest position is nMax -
    // nPage + 1, which comes to 3000 less the visible width, the same as maxScrollX below.
    EXPECT_EQ(h.nMax, 2999);
    EXPECT_EQ(static_cast<int>(h.nPage), viewWidth - bar);
    EXPECT_EQ(v.nMax, 2199);
    EXPECT_EQ(static_cast<int>(v.nPage), viewHeight - bar);
    EXPECT_EQ(app.canvas.layout.maxScrollX, 3000 - (viewWidth - bar));
    EXPECT_EQ(app.canvas.layout.maxScrollY, 2200 - (viewHeight - bar));

    // The bars' own requests.
    Key(VK_HOME, true);
    // The control's handle in lParam marks the message as coming from a bar control. The vertical
    // names SB_LINEDOWN and SB_TOP have the same values as SB_LINERIGHT and SB_LEFT.
    SendMessageW(window, WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(Bar(kHorizontalBarId)));
    EXPECT_EQ(ScrollX(), kScrollStep);
    SendMessageW(window, WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(Bar(kVerticalBarId)));
    EXPECT_EQ(ScrollY(), app.canvas.layout.maxScrollY);
    EXPECT_EQ(BarInfo(kVerticalBarId).nPos, app.canvas.layout.maxScrollY);
    SendMessageW(window, WM_VSCROLL, SB_PAGEUP, reinterpret_cast<LPARAM>(Bar(kVerticalBarId)));
    // A page is the visible height less one step, so a strip of the old view stays in sight. With
    // 683 rows visible and a step of 32, a page is 651 and the largest scroll 1517, so one page up
    // lands on 866. The lower limit matters on a tall screen, where one page may pass the top.
    EXPECT_EQ(ScrollY(), std::max<int64_t>(
                             0, app.canvas.layout.maxScrollY - (viewHeight - bar - kScrollStep)));
    SendMessageW(window, WM_HSCROLL, SB_TOP, reinterpret_cast<LPARAM>(Bar(kHorizontalBarId)));
    EXPECT_EQ(ScrollX(), 0);
    // What the canvas shows follows.
    EXPECT_EQ(ReadCanvas(app.canvas).At(0, 0), Gradient(0, static_cast<int>(ScrollY())));
}

TEST_F(ViewWindowTest, EachKeyScrollsTheViewAndTheCanvasFollows) {
    Create();
    LoadGradient(L"big.bmp", 3000, 2200);
    Command(IDM_VIEW_ACTUAL_SIZE);
    Key(VK_HOME, true);
    // The reference follows later changes to the layout, while the limits on the next line are
    // copies of the current values.
    const ViewLayout& layout = app.canvas.layout;
    const int64_t maxX = layout.maxScrollX, maxY = layout.maxScrollY;
    const int64_t page = layout.visibleHeight - kScrollStep;
    // On a tall work area one or two pages can already reach the end of the image, so both
    // expectations are capped at the largest scroll.
    const int64_t page1 = std::min(page, maxY), page2 = std::min(2 * page, maxY);
    struct Case {
        WPARAM key;
        bool control;
        int64_t x, y;
    };
    // The rows run in sequence and each expects the position that the row before it left, so their
    // order matters. The second Up at 0 and the Right after Ctrl+End check that a key stops at the
    // limits. Home and End without Ctrl move only vertically: x stays at 32.
    const Case cases[] = {
        {VK_RIGHT, false, 32, 0},
        {VK_DOWN, false, 32, 32},
        {VK_LEFT, false, 0, 32},
        {VK_UP, false, 0, 0},
        {VK_UP, false, 0, 0},
        {VK_NEXT, false, 0, page1},
        {VK_NEXT, false, 0, page2},
        {VK_PRIOR, false, 0, std::max<int64_t>(0, page2 - page)},
        {VK_RIGHT, false, 32, std::max<int64_t>(0, page2 - page)},
        {VK_END, false, 32, maxY},
        {VK_HOME, false, 32, 0},
        {VK_END, true, maxX, maxY},
        {VK_RIGHT, false, maxX, maxY},
        {VK_HOME, true, 0, 0},
    };
    for (const Case& c : cases) {
        Key(c.key, c.control);
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.control ? " with Ctrl" : ""));
        EXPECT_EQ(ScrollX(), c.x);
        EXPECT_EQ(ScrollY(), c.y);
        EXPECT_EQ(BarInfo(kHorizontalBarId).nPos, c.x);
        EXPECT_EQ(BarInfo(kVerticalBarId).nPos, c.y);
        const Pixels canvas = ReadCanvas(app.canvas);
        ASSERT_EQ(canvas.At(0, 0), Gradient(static_cast<int>(c.x), static_cast<int>(c.y)));
    }
    // Ctrl+End shows the bottom-right corner pixel in the view's corner.
    Key(VK_END, true);
    // The bars cover part of the view, so the corner is that of the visible area and not of the
    // whole view.
    const Pixels canvas = ReadCanvas(app.canvas);
    EXPECT_EQ(canvas.At(layout.visibleWidth - 1, layout.visibleHeight - 1), Gradient(2999, 2199));
}

TEST_F(ViewWindowTest, TheZoomKeysOfTheAcceleratorTableRunTheViewCommands) {
    Create();
    LoadGradient(L"big.bmp", 3000, 2200);
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    struct Case {
        WPARAM key;
        bool shift;
        Zoom from, to;
    };
    const Case cases[] = {
        {VK_OEM_PLUS, false, kActualSize, MakeZoom(2, 1)},   // Ctrl+=
        {VK_OEM_PLUS, true, kActualSize, MakeZoom(2, 1)},    // Ctrl++
        {VK_ADD, false, kActualSize, MakeZoom(2, 1)},        // Ctrl and the keypad's plus
        {VK_OEM_MINUS, false, kActualSize, MakeZoom(1, 2)},  // Ctrl+-
        {VK_SUBTRACT, false, kActualSize, MakeZoom(1, 2)},
        {'1', false, MakeZoom(1, 4), kActualSize},
        {'0', false, kActualSize, kActualSize},  // the fit zoom, checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.shift ? " with Shift" : ""));
        // Each case sets its starting zoom directly, so the result of one key does not carry over
        // into the next. Clearing fitsView also lets the '0' case prove that the command sets it.
        app.canvas.viewport.zoom = c.from;
        app.canvas.viewport.fitsView = false;
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        keys[VK_SHIFT] = c.shift ? 0x80 : 0;
        SetKeyboardState(keys);
        // The message is handed straight to the translation and not posted. Accelerators are
        // matched against the thread's key state, which is why Ctrl and Shift were written there
        // first. A true result means that the key was taken as a command.
        MSG message{window, WM_KEYDOWN, c.key, 1, 0, {0, 0}};
        EXPECT_TRUE(TranslateMainWindowKeys(window, table, message));
        keys[VK_CONTROL] = 0;
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        if (c.key == '0') {
            EXPECT_TRUE(app.canvas.viewport.fitsView);
            // The fit zoom depends on the size of the screen, so only its side of 100 % is
            // checked; 3000 x 2200 is taken to be larger than the view.
            EXPECT_LT(CompareZoom(CurrentZoom(), kActualSize), 0);
        } else {
            EXPECT_EQ(CurrentZoom(), c.to);
        }
    }
    DestroyAcceleratorTable(table);
}

TEST_F(ViewWindowTest, TheTitleShowsTheZoomAtEveryStep) {
    Create();
    LoadGradient(L"big.bmp", 3000, 2200);
    Command(IDM_VIEW_ACTUAL_SIZE);
    EXPECT_EQ(Title(), L"Lumarin - big.bmp");
    // Each suffix is one step further down from 100 %, which itself has no suffix. Below 10 % the
    // title keeps one decimal, again cut and not rounded.
    const wchar_t* out[] = {L" (50%)",  L" (33%)",  L" (25%)",  L" (16%)", L" (12%)",
                            L" (8.3%)", L" (6.2%)", L" (4.1%)", L" (3.1%)"};
    for (const wchar_t* suffix : out) {
        Command(IDM_VIEW_ZOOM_OUT);
        EXPECT_EQ(Title(), std::wstring(L"Lumarin - big.bmp") + suffix);
    }
    Command(IDM_VIEW_ZOOM_OUT);  // the end of the list
    EXPECT_EQ(Title(), L"Lumarin - big.bmp (3.1%)");
    // Back to 100 %, so that the steps in start from the middle of the list and not from its lower
    // end.
    Command(IDM_VIEW_ACTUAL_SIZE);
    const wchar_t* in[] = {L" (200%)",  L" (300%)",  L" (400%)",  L" (600%)", L" (800%)",
                           L" (1200%)", L" (1600%)", L" (2400%)", L" (3200%)"};
    for (const wchar_t* suffix : in) {
        Command(IDM_VIEW_ZOOM_IN);
        EXPECT_EQ(Title(), std::wstring(L"Lumarin - big.bmp") + suffix);
    }
    // A view of 1000 x 700 fits the image at 700 / 2200, 31 %.
    SetClientSize(1265, 700);
    Command(IDM_VIEW_FIT);
    EXPECT_TRUE(app.canvas.viewport.fitsView);
    // Neither scroll goes below 0, so a sum of 0 means that both are 0.
    EXPECT_EQ(ScrollX() + ScrollY(), 0);
    // 700 / 2200 in lowest terms. The width would allow 1000 / 3000, or 0.333, so the height
    // decides.
    EXPECT_EQ(CurrentZoom(), MakeZoom(7, 22));
    EXPECT_EQ(Title(), L"Lumarin - big.bmp (31%)");
    // From the fit zoom one step goes to the next listed value on that side.
    Command(IDM_VIEW_ZOOM_IN);
    EXPECT_EQ(Title(), L"Lumarin - big.bmp (33%)");
    Command(IDM_VIEW_FIT);
    Command(IDM_VIEW_ZOOM_OUT);
    EXPECT_EQ(Title(), L"Lumarin - big.bmp (25%)");
}

TEST_F(ViewWindowTest, AboveActualSizeEachPixelIsABlockAndTheReadoutShowsImageCoordinates) {
    Create();
    LoadGradient(L"big.bmp", 3000, 2200);
    Command(IDM_VIEW_ACTUAL_SIZE);
    Key(VK_HOME, true);
    Command(IDM_VIEW_ZOOM_IN);
    ASSERT_EQ(CurrentZoom(), MakeZoom(2, 1));
    // The zoom step may leave the view scrolled, so the expectations start from the actual offsets
    // and do not assume 0.
    const int64_t sx = ScrollX(), sy = ScrollY();
    const Pixels canvas = ReadCanvas(app.canvas);
    // At 200 % view column x shows image column (sx + x) / 2, rounded down. With sx = 101, columns
    // 0, 1 and 2 show 50, 51 and 51: an odd offset begins in the middle of a block, and the
    // formula covers that too.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(canvas.At(x, y),
                      Gradient(static_cast<int>((sx + x) / 2), static_cast<int>((sy + y) / 2)))
                << x << "," << y;
    MoveMouse(21, 11);
    const int ix = static_cast<int>((sx + 21) / 2), iy = static_cast<int>((sy + 11) / 2);
    wchar_t text[64];
    std::swprintf(text, 64, L"X = %-5d  Y = %-5d", ix, iy);
    EXPECT_TRUE(ActualCoordinates(app.canvas).values == ExpectedCoordinates(text).values) << text;
    // Scrolling under a still mouse: the readout follows what is under it.
    Key(VK_RIGHT);
    std::swprintf(text, 64, L"X = %-5d  Y = %-5d", static_cast<int>((sx + 32 + 21) / 2), iy);
    EXPECT_TRUE(ActualCoordinates(app.canvas).values == ExpectedCoordinates(text).values) << text;
}

TEST_F(ViewWindowTest, TheWheelScrollsShiftWheelScrollsSidewaysAndCtrlWheelZoomsAboutTheCursor) {
    Create();
    LoadGradient(L"big.bmp", 3000, 2200);
    Command(IDM_VIEW_ACTUAL_SIZE);
    Key(VK_HOME, true);
    Wheel(-WHEEL_DELTA, 0, {100, 100});
    // One notch is three steps, here 3 x 32 = 96 pixels, and a negative delta scrolls down.
    EXPECT_EQ(ScrollY(), 3 * kScrollStep);
    Wheel(WHEEL_DELTA, 0, {100, 100});
    EXPECT_EQ(ScrollY(), 0);
    Wheel(-2 * WHEEL_DELTA, MK_SHIFT, {100, 100});
    EXPECT_EQ(ScrollX(), 6 * kScrollStep);
    // The horizontal wheel has the opposite sense to Shift and wheel: a negative delta goes left,
    // taking the scroll from six steps back to three.
    Wheel(-WHEEL_DELTA, 0, {100, 100}, WM_MOUSEHWHEEL);
    EXPECT_EQ(ScrollX(), 3 * kScrollStep);
    // Two steps down make both offsets non-zero, 96 and 64, so the zoom below has to allow for an
    // existing scroll on each axis. The cursor at (300, 200) is then over image pixel (396, 264).
    Key(VK_DOWN);
    Key(VK_DOWN);

    // Ctrl + wheel: the image pixel under the cursor stays under it.
    const POINT cursor{300, 200};
    const ImagePoint before = ViewToImage(app.canvas.viewport, 3000, 2200, cursor.x, cursor.y);
    Wheel(WHEEL_DELTA, MK_CONTROL, cursor);
    EXPECT_EQ(CurrentZoom(), MakeZoom(2, 1));
    ImagePoint after = ViewToImage(app.canvas.viewport, 3000, 2200, cursor.x, cursor.y);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(ReadCanvas(app.canvas).At(cursor.x, cursor.y),
              Gradient(static_cast<int>(before.x), static_cast<int>(before.y)));
    Wheel(-WHEEL_DELTA, MK_CONTROL, cursor);
    EXPECT_EQ(CurrentZoom(), kActualSize);
    after = ViewToImage(app.canvas.viewport, 3000, 2200, cursor.x, cursor.y);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(Title(), L"Lumarin - big.bmp");
}

TEST_F(ViewWindowTest, CommandsShowOriginalAndTheHistogramKeepTheZoomAndTheScroll) {
    CreateShown();
    LoadGradient(L"big.bmp", 3000, 2200);
    Command(IDM_VIEW_ACTUAL_SIZE);
    Command(IDM_VIEW_ZOOM_IN);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    // A copy and not a reference, as it has to keep the values from before the commands.
    const Viewport kept = app.canvas.viewport;
    const auto expectKept = [&](const char* after) {
        EXPECT_EQ(app.canvas.viewport.zoom, kept.zoom) << after;
        EXPECT_EQ(app.canvas.viewport.scrollX, kept.scrollX) << after;
        EXPECT_EQ(app.canvas.viewport.scrollY, kept.scrollY) << after;
    };
    // View pixel (7, 9) at 200 %, traced back to the image through the scroll offsets. The same
    // pixel serves before and after the inversion.
    const int ix = static_cast<int>((kept.scrollX + 7) / 2);
    const int iy = static_cast<int>((kept.scrollY + 9) / 2);
    Command(40030);  // invert
    expectKept("invert");
    // Flipping all 24 bits turns each channel value v into 255 - v.
    EXPECT_EQ(ReadCanvas(app.canvas).At(7, 9), Gradient(ix, iy) ^ 0xFFFFFF);
    Command(IDM_EDIT_SHOW_ORIGINAL);
    expectKept("show original");
    EXPECT_EQ(ReadCanvas(app.canvas).At(7, 9), Gradient(ix, iy));
    DialogAnswerer answers;
    // The answer has to be in place before the command brings up its dialog. The count of dialogs
    // seen then shows that exactly one opened.
    answers.Then(PressButton(IDOK));
    Command(40129);
    EXPECT_EQ(answers.seen().size(), 1u);
    expectKept("histogram");
    EXPECT_EQ(Title(), L"Lumarin - big.bmp (200%)");
}

TEST_F(ViewWindowTest, ZoomCommandsDoNothingWithoutAnImage) {
    Create();
    for (int id : {IDM_VIEW_ZOOM_IN, IDM_VIEW_ZOOM_OUT, IDM_VIEW_ACTUAL_SIZE, IDM_VIEW_FIT})
        Command(id);
    Key(VK_END, true);
    EXPECT_EQ(CurrentZoom(), kActualSize);
    EXPECT_EQ(Title(), L"Lumarin");
    // The start canvas has a 400-pixel view beside the panel, 665 in all, and none of the commands
    // may change that.
    EXPECT_EQ(ClientSize().cx, 665);
    EXPECT_EQ(ReadCanvas(app.canvas).At(200, 200), kBackground);
}

// An 8-bit gray BMP of width x height whose pixel (x, y) from the top-left
// is ((x / 64) * 16 + (y / 64) * 4) & 0xFF, written row by row so that the
// test never holds the whole picture twice.
void WriteBlocksBmp(const std::wstring& path, int width, int height) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 8, while 16000 needs no
    // padding.
    const uint32_t stride = (static_cast<uint32_t>(width) + 3) & ~3u;
    // File header, info header and a palette of 256 entries of 4 bytes each, 1078 bytes in all.
    const uint32_t offset = 14 + 40 + 1024;
    const uint32_t fileSize = offset + stride * static_cast<uint32_t>(height);
    std::vector<uint8_t> head(offset, 0);
    // BMP fields are little-endian, so the low byte goes first; put32 builds on this with the low
    // half first.
    auto put16 = [&](std::size_t at, uint32_t v) {
        head[at] = static_cast<uint8_t>(v);
        head[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](std::size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    head[0] = 'B';
    head[1] = 'M';
    put32(2, fileSize);
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // A positive height means that the rows are stored from the bottom up, which the row loop
    // below has to follow.
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, 8);
    put32(46, 256);
    // Palette entry i is the gray (i, i, i), so an index in the pixel data is also its brightness.
    // The fourth byte of each entry stays 0.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) head[54 + 4 * i + c] = static_cast<uint8_t>(i);
    FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(head.data(), 1, head.size(), file);
    std::vector<uint8_t> row(stride, 0);
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        // The first row in the file is the bottom one: for a height of 12000, file row 0 is
        // picture row 11999.
        const int y = height - 1 - fileRow;
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<uint8_t>(((x / 64) * 16 + (y / 64) * 4) & 0xFF);
        std::fwrite(row.data(), 1, row.size(), file);
    }
    std::fclose(file);
}

// Has to match the formula in WriteBlocksBmp. For (15999, 11999) the block is (249, 187), and 249
// x 16 + 187 x 4 = 4732 leaves 124 in the low byte.
uint32_t BlockGray(int64_t x, int64_t y) {
    const uint32_t v = static_cast<uint32_t>(((x / 64) * 16 + (y / 64) * 4) & 0xFF);
    return Rgb(v, v, v);
}

TEST_F(ViewWindowTest, A16000By12000ImageOpensAndShowsWithoutABitmapOfItsSize) {
    Create();
    const std::wstring path = temp.File(L"huge.bmp");
    WriteBlocksBmp(path, 16000, 12000);
    Drop({path});
    ASSERT_EQ(app.document.current.Width(), 16000);
    EXPECT_EQ(app.canvas.totalWidth, ClientSize().cx);
    BITMAP bitmap{};
    GetObjectW(app.canvas.bitmap, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, ClientSize().cx);
    EXPECT_EQ(bitmap.bmHeight, ClientSize().cy);
    // The bracket shows that a zoom other than 100 % is in the title; the number itself depends on
    // the screen.
    EXPECT_NE(Title().find(L"huge.bmp ("), std::wstring::npos);
    // At the fit zoom every view pixel whose box lies inside one 64-pixel
    // block shows that block's gray.
    const Zoom zoom = CurrentZoom();
    const Pixels canvas = ReadCanvas(app.canvas);
    int checked = 0;
    for (int y = 0; y < app.canvas.layout.visibleHeight; y += 7)
        for (int x = 0; x < app.canvas.layout.visibleWidth; x += 5) {
            // A view pixel covers the image columns from left to right, both included. At a zoom
            // of 1/10, column 5 covers 50 to 59, inside block 0, and is checked; column 6 covers
            // 60 to 69, crosses the block edge at 64 and is skipped, as its gray would depend on
            // how the two blocks are combined.
            const int64_t left = x * zoom.den / zoom.num;
            const int64_t right = ((x + 1) * zoom.den - 1) / zoom.num;
            const int64_t top = y * zoom.den / zoom.num;
            const int64_t bottom = ((y + 1) * zoom.den - 1) / zoom.num;
            if (right >= 16000 || bottom >= 12000) continue;
            if (left / 64 != right / 64 || top / 64 != bottom / 64) continue;
            ASSERT_EQ(canvas.At(x, y), BlockGray(left, top)) << x << "," << y;
            ++checked;
        }
    // Guards against a run in which nearly all samples were skipped and the loop proved little.
    EXPECT_GT(checked, 1000);
    // At 100 %, Ctrl+End shows the last pixel in the view's bottom-right corner.
    Command(IDM_VIEW_ACTUAL_SIZE);
    Key(VK_END, true);
    const Pixels corner = ReadCanvas(app.canvas);
    EXPECT_EQ(corner.At(app.canvas.layout.visibleWidth - 1, app.canvas.layout.visibleHeight - 1),
              BlockGray(15999, 11999));
    EXPECT_EQ(BarInfo(kHorizontalBarId).nMax, 15999);
}

TEST_F(ViewWindowTest, ImagesOnePixelThinAndVeryLongOpenAndShowTheirEnds) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "200000 x 1" : "1 x 200000");
        // Each pass opens a window of its own and closes it at the end of the loop body.
        Create();
        const int w = wide ? 200000 : 1, h = wide ? 1 : 200000;
        Drop({WriteFixture(L"thin.bmp", w, h, Gradient)});
        ASSERT_EQ(app.document.current.Width(), w);
        EXPECT_LT(CompareZoom(CurrentZoom(), kActualSize), 0);
        EXPECT_NE(Title().find(L"thin.bmp ("), std::wstring::npos);
        Command(IDM_VIEW_ACTUAL_SIZE);
        Key(VK_END, true);
        const ViewLayout& layout = app.canvas.layout;
        const Pixels canvas = ReadCanvas(app.canvas);
        if (wide) {
            EXPECT_EQ(canvas.At(layout.visibleWidth - 1, 0), Gradient(w - 1, 0));
            // The picture is one row high, so the row beneath its last pixel must already be
            // background.
            EXPECT_EQ(canvas.At(layout.visibleWidth - 1, 1), kBackground);
        } else {
            EXPECT_EQ(canvas.At(0, layout.visibleHeight - 1), Gradient(0, h - 1));
            EXPECT_EQ(canvas.At(1, layout.visibleHeight - 1), kBackground);
        }
        SendMessageW(window, WM_CLOSE, 0, 0);
        // Closing the main window leaves a quit message in the thread's queue; it is taken out
        // here so that the next pass does not meet it.
        DrainQuitMessage();
    }
}

}  // namespace
