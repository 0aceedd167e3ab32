// The selection in the real window: dragging at 100 %, 33 % and 400 %, square
// with Shift, a click, Esc and the Edit items, the outline on the view that
// leaves the planes alone, the panel's line clear of the readout in the
// smallest window, processing inside the selection with undo and redo, crop,
// copy of the selection, the histogram of the selection, and the results
// window's rows and their tab-separated copy.
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/display/view_commands.h"
#include "app/document/edit_commands.h"
#include "app/message_loop.h"
#include "app/resources/menu_ids.h"
#include "app/selection/selection_commands.h"
#include "app/side_windows/results_window.h"
#include "clipboard/dib_bytes.h"
#include "codecs/bmp.h"
#include "commands/command_table.h"
#include "ops/region_stats.h"
#include "tests/win/app_test_fixture.h"
#include "view/panel.h"
#include "view/selection_view.h"

namespace {

// Expected values below depend on this size. A drag from (150, 100) past the corner can take only
// 200 - 150 = 50 columns and 150 - 100 = 50 rows, and at 400 % the picture must stay wider than
// the view.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

// Every test starts with the picture dropped into the shown window and drives it with sent
// messages. SendMessageW returns only after the window has handled the message, so the selection,
// the canvas and the menu can be read on the next line.
class SelectionTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CreateShown();
        Drop({WriteFixture(L"colours.bmp", kWidth, kHeight, Gradient)});
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // planes without checking them again.
        ASSERT_NE(app.document.current.red, nullptr);
    }

    // Sets the zoom directly, without the window's zoom commands. Fitting is turned off so that
    // the given zoom holds, and with the scroll at 0 view pixel (0, 0) shows the image's first
    // pixel, which the expected rectangles count from.
    void SetZoom(Zoom zoom) {
        app.canvas.viewport.zoom = zoom;
        app.canvas.viewport.fitsView = false;
        app.canvas.viewport.scrollX = app.canvas.viewport.scrollY = 0;
        RenderImage(app.canvas, app.document.current, app.document.selection.rect);
    }

    void Press(int x, int y, WPARAM keys = 0) {
        SendMessageW(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(x, y));
    }
    void DragTo(int x, int y, WPARAM keys = 0) {
        SendMessageW(window, WM_MOUSEMOVE, keys | MK_LBUTTON, MAKELPARAM(x, y));
    }
    void Release(int x, int y, WPARAM keys = 0) {
        SendMessageW(window, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
    }
    // Sends a whole drag, with one move halfway and one at the end. Drag(10, 20, 49, 59) moves
    // through (29, 39). The keys go with every message, so Shift counts as held from the press to
    // the release.
    void Drag(int x0, int y0, int x1, int y1, WPARAM keys = 0) {
        Press(x0, y0, keys);
        DragTo((x0 + x1) / 2, (y0 + y1) / 2, keys);
        DragTo(x1, y1, keys);
        Release(x1, y1, keys);
    }
    bool Grayed(UINT id) const {
        // GetMenuState returns several flags in one value, so the grayed bit is masked out instead
        // of comparing the whole.
        return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    // The panel's selection line, as the canvas holds it.
    Pixels SelectionLine() const {
        // The strip is 14 pixels high and leaves out the panel's frame on both sides, since frame
        // pixels would keep Uniform from being true on an empty line.
        const int top = SelectionLineTop(app.canvas.totalHeight);
        return ReadCanvas(app.canvas)
            .Crop(app.canvas.viewWidth + kPanelFrameWidth, top,
                  app.canvas.totalWidth - kPanelFrameWidth, top + 14);
    }
    // True when every pixel equals the first one, whatever that colour is: a line without text
    // passes on any plain background.
    static bool Uniform(const Pixels& pixels) {
        for (uint32_t v : pixels.values)
            if (v != pixels.values[0]) return false;
        return true;
    }
    // The copy has planes of its own, so later commands on the document do not change it. The
    // caller gives them back with ClearImage.
    ImageRecord CopyOfCurrent() const {
        ImageRecord copy;
        ResetImage(copy);
        CopyImage(copy, app.document.current);
        return copy;
    }
};

// Returns an empty vector when the clipboard does not open or does not hold the format. The handle
// stays the clipboard's, so the bytes are copied before it is closed. GlobalSize may be larger
// than the data, so bytes can follow the end of a text.
std::vector<uint8_t> ClipboardBytes(HWND owner, UINT format) {
    std::vector<uint8_t> bytes;
    if (!OpenClipboard(owner)) return bytes;
    HANDLE data = GetClipboardData(format);
    if (data != nullptr) {
        const auto* start = static_cast<const uint8_t*>(GlobalLock(data));
        bytes.assign(start, start + GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return bytes;
}

TEST_F(SelectionTest, ADragSelectsFromThePressPixelToTheReleasePixelAtAnyZoom) {
    struct Case {
        const char* what;
        Zoom zoom;
        int x0, y0, x1, y1;
        PixelRect expected;
    };
    // Both end pixels belong to the selection: 10 to 49 gives 49 - 10 + 1 = 40. At 400 %, x runs
    // from 10 / 4 = 2 to 49 / 4 = 12, 11 columns, and y from 5 to 14, 10 rows. At 33 %, x runs
    // from 31 to 3 * 49 + 1 = 148, 118 columns, and y from 61 to 121, 61 rows.
    const Case cases[] = {
        {"100 %", kActualSize, 10, 20, 49, 59, {10, 20, 40, 40}},
        {"100 %, up and left", kActualSize, 49, 59, 10, 20, {10, 20, 40, 40}},
        // 400 %: view pixels 4k .. 4k + 3 show pixel k.
        {"400 %", MakeZoom(4, 1), 10, 20, 49, 59, {2, 5, 11, 10}},
        // 1/3: view pixel p shows pixel 3p + 1.
        {"33 %", MakeZoom(1, 3), 10, 20, 49, 40, {31, 61, 118, 61}},
        // Past the image's right and bottom edge at 100 %: to its last pixels.
        {"past the image", kActualSize, 150, 100, 290, 390, {150, 100, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetZoom(c.zoom);
        // The selection of the case before is still there, so each drag must also replace an older
        // one.
        Drag(c.x0, c.y0, c.x1, c.y1);
        ASSERT_TRUE(CurrentSelection().has_value());
        EXPECT_EQ(*CurrentSelection(), c.expected);
    }
}

TEST_F(SelectionTest, ADragPastTheViewsEdgeScrollsItAndTakesTheNewPixels) {
    SetZoom(MakeZoom(4, 1));  // 800 x 600 view pixels: the view scrolls
    // The first client column right of the view; the last visible one is right - 1.
    const int right = app.canvas.layout.visibleWidth;
    ASSERT_GT(app.canvas.layout.maxScrollX, 0);
    Press(100, 100);
    DragTo(right + 40, 100);  // 40 view pixels past the right edge
    POINT screen{right + 40, 100};
    ClientToScreen(window, &screen);
    // WM_TIMER carries no pointer position, unlike the mouse messages, so the real cursor is put
    // where the last move said it was.
    SetCursorPos(screen.x, screen.y);
    // The ticks are sent by hand, which makes their number exact and needs no waiting.
    for (int tick = 0; tick < 3; ++tick) SendMessageW(window, WM_TIMER, kDragScrollTimer, 0);
    // Each tick scrolls by the distance past the edge.
    EXPECT_EQ(app.canvas.viewport.scrollX, 3 * 41);
    Release(right + 40, 100);
    ASSERT_TRUE(CurrentSelection().has_value());
    // The pixel under the pointer is past the image's edge at the end: the last column.
    const int64_t under = (3 * 41 + right + 40) / 4;
    // The press at (100, 100) with no scroll is pixel (25, 25). If right were 500, under would be
    // (123 + 540) / 4 = 165 and the width 165 - 25 + 1 = 141. The pointer never leaves row 100, so
    // the height is 1.
    EXPECT_EQ(*CurrentSelection(),
              (PixelRect{25, 25,
                         static_cast<int32_t>(std::min<int64_t>(under, kWidth - 1) - 25 + 1), 1}));
}

TEST_F(SelectionTest, ShiftKeepsTheDragSquare) {
    Drag(10, 10, 40, 20, MK_SHIFT);
    ASSERT_TRUE(CurrentSelection().has_value());
    // The drag covers 31 columns and 11 rows; the longer side sets both, so the square ends at row
    // 40 although the pointer stopped at 20.
    EXPECT_EQ(*CurrentSelection(), (PixelRect{10, 10, 31, 31}));
}

TEST_F(SelectionTest, AClickEscAndDeselectClearItAndSelectAllTakesTheWholeImage) {
    Drag(10, 10, 40, 20);
    ASSERT_TRUE(CurrentSelection().has_value());
    // A press and a release on one pixel with no move between them is a click, and not a selection
    // of one pixel.
    Press(30, 30);
    Release(30, 30);
    EXPECT_FALSE(CurrentSelection().has_value()) << "a click";

    Drag(10, 10, 40, 20);
    SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(CurrentSelection().has_value()) << "Esc";

    // Ctrl+A through the accelerator table, as the message loop translates it.
    HACCEL keys = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
    // An accelerator's Ctrl is checked against the thread's key state, not against the message.
    // The high bit, 0x80, marks the key as down; without it the 'A' message would match no Ctrl+A
    // entry.
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    MSG message{window, WM_KEYDOWN, 'A', 1, 0, {}};
    EXPECT_TRUE(TranslateMainWindowKeys(window, keys, message));
    // Ctrl is let go again, or the thread would go on seeing it held for the rest of the test.
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
    ASSERT_TRUE(CurrentSelection().has_value());
    EXPECT_EQ(*CurrentSelection(), (PixelRect{0, 0, kWidth, kHeight}));
    // The menu is not opened here, so the item has to follow the selection as it changes, not just
    // when the menu drops down.
    EXPECT_FALSE(Grayed(IDM_EDIT_CROP));

    Command(IDM_EDIT_DESELECT);
    EXPECT_FALSE(CurrentSelection().has_value());
    EXPECT_TRUE(Grayed(IDM_EDIT_CROP));
}

TEST_F(SelectionTest, TheOutlineIsDrawnOnTheViewAndThePlanesStayAsTheyWere) {
    // Taken before the drag, so that an outline written into the planes instead of the canvas
    // would show as a difference at the end.
    const ImageRecord before = CopyOfCurrent();
    Drag(10, 20, 49, 59);
    const Pixels canvas = ReadCanvas(app.canvas);
    constexpr uint32_t kBlack = Rgb(0, 0, 0), kWhite = Rgb(255, 255, 255);
    // Dashes of kSelectionDash pixels, black and white by turns, on the edge
    // pixels; the pixels just inside and outside show the image.
    // The corners belong to the vertical edges.
    for (int x = 11; x < 49; ++x) {
        // The colour depends on the view coordinate, not on the distance from the corner. With a
        // dash of d pixels, x from 0 to d - 1 is black, d to 2d - 1 white, and so on.
        const uint32_t dash = (x / kSelectionDash) % 2 == 0 ? kBlack : kWhite;
        ASSERT_EQ(canvas.At(x, 20), dash) << x;
        ASSERT_EQ(canvas.At(x, 59), dash) << x;
        ASSERT_EQ(canvas.At(x, 21), ImagePixel(app.document.current, x, 21)) << x;
        ASSERT_EQ(canvas.At(x, 19), ImagePixel(app.document.current, x, 19)) << x;
    }
    for (int y = 20; y < 60; ++y) {
        const uint32_t dash = (y / kSelectionDash) % 2 == 0 ? kBlack : kWhite;
        ASSERT_EQ(canvas.At(10, y), dash) << y;
        ASSERT_EQ(canvas.At(49, y), dash) << y;
        // In rows 20 and 59 column 11 is part of the horizontal edges, so only the rows between
        // them show the image there.
        if (y > 20 && y < 59) {
            ASSERT_EQ(canvas.At(11, y), ImagePixel(app.document.current, 11, y)) << y;
        }
    }
    EXPECT_TRUE(SamePlanes(app.document.current, before));
    ClearImage(const_cast<ImageRecord&>(before));
}

TEST_F(SelectionTest, ThePanelLineShowsTheRectangleClearOfTheReadoutInTheSmallestWindow) {
    // The smallest client area.
    RECT outer{0, 0, kMinClientWidth, kMinClientHeight};
    // Grows the client area to the outer size with caption, borders and one menu row. Left and top
    // become negative, which is why the size is taken as a difference. The assertion below checks
    // that the client area came out as asked.
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, TRUE);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(app.canvas.totalHeight, kMinClientHeight);
    MoveMouse(5, 5);
    // Read with the pointer at (5, 5) before there is a selection, and compared with a second
    // reading at the same point, so that only the selection's line could make them differ.
    const Pixels readout = ActualCoordinates(app.canvas);
    EXPECT_TRUE(Uniform(SelectionLine()));
    Drag(10, 20, 49, 59);
    EXPECT_FALSE(Uniform(SelectionLine())) << "no text on the selection's line";
    // Under the fifth file line, above the coordinate line.
    EXPECT_GE(SelectionLineTop(kMinClientHeight), kInfoFirstLineY + 4 * kInfoLineSpacing + 12);
    EXPECT_LE(SelectionLineTop(kMinClientHeight) + 14, kMinClientHeight - kCoordinateTop);
    MoveMouse(5, 5);
    EXPECT_EQ(ActualCoordinates(app.canvas).values, readout.values);
    Command(IDM_EDIT_DESELECT);
    EXPECT_TRUE(Uniform(SelectionLine())) << "the line stays after the selection";
}

TEST_F(SelectionTest, ACommandChangesOnlyTheSelectionAndUndoAndRedoBringItBack) {
    const ImageRecord before = CopyOfCurrent();
    Drag(10, 20, 49, 59);
    const PixelRect rect{10, 20, 40, 40};
    Command(FindCommandByName("median")->id);
    // The expected picture is made without the window: a copy put back to the state before, then
    // the same command run on it directly, with the rectangle as its region.
    ImageRecord expected = CopyOfCurrent();
    RestoreOriginal(expected, before);
    CommandArgs args{};
    args.region = rect;
    RunCommand(*FindCommandByName("median"), expected, args);
    EXPECT_TRUE(SamePlanes(app.document.current, expected));

    // Deselecting first means that the selection found after the undo was brought back by it and
    // not just left over. The undo still reverts the median, so deselecting is no step of its own.
    // The same holds for the redo below.
    Command(IDM_EDIT_DESELECT);
    Command(IDM_EDIT_UNDO);
    EXPECT_TRUE(SamePlanes(app.document.current, before));
    ASSERT_TRUE(CurrentSelection().has_value());
    EXPECT_EQ(*CurrentSelection(), rect);
    Command(IDM_EDIT_DESELECT);
    Command(IDM_EDIT_REDO);
    EXPECT_TRUE(SamePlanes(app.document.current, expected));
    ASSERT_TRUE(CurrentSelection().has_value());
    EXPECT_EQ(*CurrentSelection(), rect);
    ClearImage(expected);
    ClearImage(const_cast<ImageRecord&>(before));
}

TEST_F(SelectionTest, CropKeepsTheSelectionAsAStepWithUndo) {
    EXPECT_TRUE(Grayed(IDM_EDIT_CROP));
    const ImageRecord before = CopyOfCurrent();
    Drag(10, 20, 49, 39);
    // Columns 10 to 49 and rows 20 to 39 give 40 x 20. Pixel (0, 0) of the result is (10, 20) of
    // the picture before, and (39, 19) is (49, 39).
    Command(IDM_EDIT_CROP);
    ASSERT_EQ(app.document.current.Width(), 40);
    ASSERT_EQ(app.document.current.Height(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(ImagePixel(app.document.current, x, y), ImagePixel(before, 10 + x, 20 + y));
    EXPECT_FALSE(CurrentSelection().has_value());
    EXPECT_TRUE(Grayed(IDM_EDIT_CROP));

    Command(IDM_EDIT_UNDO);
    EXPECT_TRUE(SamePlanes(app.document.current, before));
    // Undoing the crop returns both the old size and the rectangle that was cut out, in the old
    // picture's coordinates.
    ASSERT_TRUE(CurrentSelection().has_value());
    EXPECT_EQ(*CurrentSelection(), (PixelRect{10, 20, 40, 20}));
    Command(IDM_EDIT_REDO);
    EXPECT_EQ(app.document.current.Width(), 40);
    EXPECT_FALSE(CurrentSelection().has_value()) << "none after a change of size";
    // Show original brings back the whole picture, which ends a selection
    // made on the cropped one.
    Command(IDM_EDIT_SELECT_ALL);
    Command(IDM_EDIT_SHOW_ORIGINAL);
    EXPECT_TRUE(SamePlanes(app.document.current, before));
    EXPECT_FALSE(CurrentSelection().has_value());
    ClearImage(const_cast<ImageRecord&>(before));
}

TEST_F(SelectionTest, CopyPutsTheSelectionOnTheClipboard) {
    Drag(10, 20, 49, 39);
    Command(IDM_EDIT_COPY);
    const std::vector<uint8_t> dib = ClipboardBytes(window, CF_DIB);
    ImageRecord copied;
    ResetImage(copied);
    // CF_DIB data starts at the bitmap's info header, without the file header of a .bmp, so it
    // goes through DecodeDib and not the file loader.
    ASSERT_EQ(DecodeDib(copied, dib.data(), dib.size()), kBmpDecoded);
    ASSERT_EQ(copied.Width(), 40);
    ASSERT_EQ(copied.Height(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(ImagePixel(copied, x, y), ImagePixel(app.document.current, 10 + x, 20 + y));
    ClearImage(copied);
}

TEST_F(SelectionTest, TheHistogramIsTheSelectionsAndItsTitleSaysSo) {
    Drag(10, 20, 49, 39);
    std::wstring title;
    {
        DialogAnswerer answers;
        // The answer is queued before the command, because a modal dialog keeps Command from
        // returning until it is closed.
        answers.Then(InspectThenPress(
            [&](HWND dialog) {
                wchar_t text[128] = {};
                GetWindowTextW(dialog, text, 128);
                title = text;
            },
            IDOK));
        Command(FindCommandByName("histogram")->id);
    }
    EXPECT_EQ(title, L"ヒストグラム - 選択範囲： 10, 20, 40 x 20");
    // 40 x 20 pixels; the whole picture would count 30000.
    EXPECT_EQ(app.histogram.pixelCount, 800);
}

TEST_F(SelectionTest, MeasureAddsRowsToTheResultsWindowWhichCopiesThemAsText) {
    // Rows and numbers outlive a single measurement, so the results are dropped here and at the
    // end; the numbers expected below start at 1.
    ReleaseResults();
    Command(IDM_IMAGE_MEASURE);  // the whole image
    Drag(10, 20, 49, 39);
    Command(IDM_IMAGE_MEASURE);
    Drag(0, 0, 0 + 9, 0 + 9);
    Command(IDM_IMAGE_MEASURE);
    HWND results = FindResultsWindow();
    ASSERT_NE(results, nullptr);
    HWND list = FindWindowExW(results, nullptr, WC_LISTVIEWW, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);

    const std::vector<PixelRect> rects = {
        {0, 0, kWidth, kHeight}, {10, 20, 40, 20}, {0, 0, 10, 10}};
    // The header comes first, then a line for each measurement in the order taken, and the last
    // line ends with CR LF too.
    std::wstring expected = TabSeparated(MeasureColumns()) + L"\r\n";
    for (std::size_t i = 0; i < rects.size(); ++i)
        expected += TabSeparated(MeasureRow(static_cast<int>(i + 1), L"colours.bmp",
                                            MeasureRegion(app.document.current, rects[i]))) +
                    L"\r\n";
    // No row is selected yet, so the copy holds them all.
    SendMessageW(results, WM_COMMAND, kResultsCopyId, 0);
    std::vector<uint8_t> bytes = ClipboardBytes(window, CF_UNICODETEXT);
    ASSERT_GE(bytes.size(), sizeof(wchar_t));
    // Building the string from a pointer stops at the terminating null, which leaves out spare
    // bytes that the clipboard block may have after it.
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data())), expected);

    // One row selected: only it, after the header.
    LVITEMW item{};
    // The mask names the state bits that the message may change; with a mask of 0 the row would
    // stay unselected.
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    // List rows count from 0, so index 1 is the row numbered 2, the 40 x 20 measurement.
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
    SendMessageW(results, WM_COMMAND, kResultsCopyId, 0);
    bytes = ClipboardBytes(window, CF_UNICODETEXT);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data())),
              TabSeparated(MeasureColumns()) + L"\r\n" +
                  TabSeparated(MeasureRow(2, L"colours.bmp",
                                          MeasureRegion(app.document.current, rects[1]))) +
                  L"\r\n");

    SendMessageW(results, WM_COMMAND, kResultsClearId, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
    // Clearing also starts the numbers again, so the next measurement would be row 1.
    EXPECT_EQ(NextResultNumber(), 1);
    ReleaseResults();
}

}  // namespace
