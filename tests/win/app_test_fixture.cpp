// The fixture of the main window tests.
#include "tests/win/app_test_fixture.h"

#include <span>

#include "app/dialogs/dialog_memory.h"
#include "app/language_menu.h"
#include "app/operation/operation_run.h"
#include "app/settings/app_settings.h"
#include "image/wide_text.h"
#include "text/main_menu.h"
#include "text/menu_ids.h"
#include "view/panel.h"

// Supplies the main window tests with reference drawings, menu checks and the fixture that runs a
// window through its life. The Expected functions draw a part of the panel with plain GDI in a
// bitmap of the same size as the crop that the matching Actual function takes from the canvas, so
// the two can be compared pixel by pixel. The fixture's SetUp only resets state kept between
// windows; a test then calls Create or CreateShown before it drops files, moves the mouse or sends
// commands. TearDown discards the document and closes the window.
HFONT CreateInfoFont() {
    return CreateFontW(12, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                       FIXED_PITCH | FF_MODERN, L"ＭＳ Ｐゴシック");
}

// Smaller than the info font, in another face and antialiased. The caller owns the returned font
// and deletes it after selecting it out of its device context.
HFONT CreateReadoutFont() {
    return CreateFontW(10, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       FIXED_PITCH | FF_MODERN, L"ＭＳ ゴシック");
}

namespace {

// The right and bottom edges are exclusive, as in FillRect, so 1, 1, 34, 34 fills 33 by 33 pixels.
void Fill(HDC dc, COLORREF colour, int left, int top, int right, int bottom) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT box = {left, top, right, bottom};
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

void Text(HDC dc, int x, int y, const std::wstring& text) {
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// The panel's text area: inside the frame, down to below the fifth line.
constexpr int kInfoAreaLeft = 4, kInfoAreaTop = 4, kInfoAreaRight = 261, kInfoAreaBottom = 130;

}  // namespace

Pixels ExpectedInfoLines(const Canvas&, const std::vector<std::wstring>& lines) {
    // The bitmap covers just the text area, 257 by 126 pixels, so panel positions are shifted by
    // the area's left and top. The fifth line, i = 4, stands at 20 + 80 = 100 in the panel and at
    // 96 here.
    return DrawReference(kInfoAreaRight - kInfoAreaLeft, kInfoAreaBottom - kInfoAreaTop,
                         [&](HDC dc) {
                             // Larger than the bitmap on purpose; GDI clips the rest.
                             Fill(dc, RGB(197, 193, 178), 0, 0, 1000, 1000);
                             HFONT font = CreateInfoFont();
                             HGDIOBJ previous = SelectObject(dc, font);
                             SetBkMode(dc, TRANSPARENT);
                             SetTextColor(dc, RGB(0, 0, 0));
                             for (std::size_t i = 0; i < lines.size(); ++i)
                                 Text(dc, 20 - kInfoAreaLeft,
                                      20 + 20 * static_cast<int>(i) - kInfoAreaTop, lines[i]);
                             // A font must not be deleted while it is selected into a device
                             // context, so the previous one goes back first.
                             SelectObject(dc, previous);
                             DeleteObject(font);
                         });
}

// The panel begins right of the view, at x = viewWidth, and the crop is offset by the same area
// constants that ExpectedInfoLines subtracts.
Pixels ActualInfoLines(const Canvas& canvas) {
    const int v = canvas.viewWidth;
    return ReadCanvas(canvas).Crop(v + kInfoAreaLeft, kInfoAreaTop, v + kInfoAreaRight,
                                   kInfoAreaBottom);
}

// Draws one 35 by 35 cell: a white frame one pixel wide around the fill colour, then three lines
// of text at y = 1, 10 and 19. A null texts gives a cell without text.
Pixels ExpectedCell(uint32_t fill, const std::wstring (*texts)[3], COLORREF textColour) {
    return DrawReference(35, 35, [&](HDC dc) {
        Fill(dc, RGB(255, 255, 255), 0, 0, 35, 35);
        // The fill holds red in bits 16 to 23, while a COLORREF keeps red in its lowest byte, so
        // the channels are taken apart and put together again.
        Fill(dc, RGB(fill >> 16, (fill >> 8) & 0xFF, fill & 0xFF), 1, 1, 34, 34);
        if (texts == nullptr) return;
        HFONT font = CreateReadoutFont();
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, textColour);
        for (int i = 0; i < 3; ++i) Text(dc, 3, 1 + 9 * i, (*texts)[i]);
        SelectObject(dc, previous);
        DeleteObject(font);
    });
}

// Cells are 35 pixels apart and counted from the bottom of the canvas. Row 2, column 3 begins at
// viewWidth + 10 + 105 = viewWidth + 115 and at totalHeight - 255 + 70 = totalHeight - 185.
Pixels ActualCell(const Canvas& canvas, int row, int column) {
    const int left = canvas.viewWidth + 10 + 35 * column;
    const int top = canvas.totalHeight - 255 + 35 * row;
    return ReadCanvas(canvas).Crop(left, top, left + 35, top + 35);
}

// An empty text yields the bare background, as expected when no coordinates are shown.
Pixels ExpectedCoordinates(const std::wstring& text) {
    return DrawReference(175, 13, [&](HDC dc) {
        Fill(dc, RGB(197, 193, 178), 0, 0, 175, 13);
        if (text.empty()) return;
        HFONT font = CreateInfoFont();
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        Text(dc, 2, 0, text);
        SelectObject(dc, previous);
        DeleteObject(font);
    });
}

Pixels ActualCoordinates(const Canvas& canvas) {
    const int v = canvas.viewWidth;
    const int t = canvas.totalHeight;
    // Gives 175 by 13 pixels, the size ExpectedCoordinates draws; both have to change together.
    return ReadCanvas(canvas).Crop(v + 10, t - 270, v + 185, t - 257);
}

// Walks the menu and its submenus, adding to labels and grayed without clearing them, so the
// caller starts with an empty map and zero. Despite its name, grayed also counts checked items,
// and it includes popups. Only plain items enter the map, keyed by their command id; a repeated id
// fails the test and the later label replaces the earlier one.
void CollectLabels(HMENU menu, std::map<UINT, std::wstring>& labels, int& grayed) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t label[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STATE;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        // Separators are disabled by nature.
        if (!(info.fType & MFT_SEPARATOR) && (info.fState & (MFS_GRAYED | MFS_CHECKED))) ++grayed;
        if (info.hSubMenu != nullptr) {
            CollectLabels(info.hSubMenu, labels, grayed);
        } else if (!(info.fType & MFT_SEPARATOR)) {
            GetMenuStringW(menu, static_cast<UINT>(i), label, 256, MF_BYPOSITION);
            EXPECT_EQ(labels.count(info.wID), 0u) << "id " << info.wID << " stands twice";
            labels[info.wID] = label;
        }
    }
}

namespace {

// Walks menu along the description from position next on, one level.
void ExpectLevel(HMENU menu, std::span<const MenuEntry> entries, std::size_t& next,
                 Language language) {
    // Position counts the items of this level alone, while next is shared with the nested calls,
    // because the description is one flat list in which kEnd closes a popup.
    int position = 0;
    while (next < entries.size()) {
        const MenuEntry& entry = entries[next++];
        // The end entry has already been consumed by the increment above, so the calling level
        // goes on with the entry after it.
        if (entry.kind == MenuEntryKind::kEnd) break;
        const std::string where = "entry " + std::to_string(next - 1);
        // ASSERT leaves this level's call only; the levels above carry on with their own checks.
        ASSERT_LT(position, GetMenuItemCount(menu)) << where;
        wchar_t label[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
        GetMenuStringW(menu, static_cast<UINT>(position), label, 256, MF_BYPOSITION);
        ++position;
        switch (entry.kind) {
            case MenuEntryKind::kSeparator:
                EXPECT_TRUE(info.fType & MFT_SEPARATOR) << where;
                break;
            case MenuEntryKind::kItem:
                EXPECT_EQ(info.hSubMenu, nullptr) << where;
                EXPECT_EQ(info.wID, static_cast<UINT>(entry.id)) << where;
                // The recent files' placeholder is replaced at run time.
                if (entry.id != IDM_FILE_RECENT_NONE) {
                    std::wstring shown = label;
                    // Undo and redo name their step after " - " at run time.
                    const std::size_t step = shown.find(L" - ");
                    // Removes the part from " - " up to the tab before the shortcut: "Undo -
                    // Invert\tCtrl+Z" becomes "Undo\tCtrl+Z". Without a tab, everything from " - "
                    // on goes.
                    if ((entry.id == IDM_EDIT_UNDO || entry.id == IDM_EDIT_REDO) &&
                        step != std::wstring::npos)
                        shown.erase(step, shown.find(L'\t') - step);
                    EXPECT_EQ(shown, MenuItemText(entry, language)) << where;
                }
                break;
            case MenuEntryKind::kPopup:
                EXPECT_STREQ(label, Text(entry.text, language)) << where;
                ASSERT_NE(info.hSubMenu, nullptr) << where;
                // The recent files' submenu holds the files, not the description's items.
                if (entry.text == TextId::kMenuFileRecent) {
                    // Skips this popup's entries and then its kEnd, keeping next in step with the
                    // menu. It stops at the first kEnd, so the popup must not contain another one.
                    while (next < entries.size() && entries[next].kind != MenuEntryKind::kEnd)
                        ++next;
                    ++next;
                } else {
                    ExpectLevel(info.hSubMenu, entries, next, language);
                }
                break;
            case MenuEntryKind::kEnd:
                break;
        }
    }
    // Catches items in the real menu that the description does not have.
    EXPECT_EQ(position, GetMenuItemCount(menu));
}

}  // namespace

void ExpectMenuIsTheDescription(HMENU menu, Language language) {
    std::size_t next = 0;
    ExpectLevel(menu, MainMenu(), next, language);
    // The walk must also have used up the whole description; a kEnd too many would stop it early.
    EXPECT_EQ(next, MainMenu().size());
}

void MainWindowTest::SetUpTestSuite() {
    // The static makes the registration happen once per process. Each test suite derived from this
    // class runs this function, and registering the same class name again would fail.
    static const ATOM registered = RegisterMainWindowClass(GetModuleHandleW(nullptr));
    ASSERT_NE(registered, 0);
}

void MainWindowTest::SetUp() {
    // What an earlier window remembered (its placement, the recent files)
    // would otherwise come back in this one.
    ResetAppSettings();
    // Each test is a session of its own: no dialog shows an earlier test's values.
    ForgetDialogValues();
    // The display language decides, as at a start without Lumarin.ini.
    ChooseWindowLanguage();
    app.commandLinePath[0] = L'\0';
    app.hasCommandLineFile = false;
    app.lastJpegQuality = 0;  // the session's JPEG quality starts at its default
    app.instance = GetModuleHandleW(nullptr);
}

void MainWindowTest::TearDown() {
    // A test's steps are not saved; the question a close then asks has tests
    // of its own, so here the document is dropped first.
    if (window != nullptr && IsWindow(window)) {
        // A run left going would make the close ask first.
        CancelAndWaitForOperation();
        DropDocument();
        SendMessageW(window, WM_CLOSE, 0, 0);
    }
    window = nullptr;
    // A quit message left in the thread's queue would end the next message loop that meets it,
    // such as that of a dialog in a later test.
    DrainQuitMessage();
}

HWND MainWindowTest::Create() {
    window = CreateMainWindowHidden(GetModuleHandleW(nullptr));
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(window, nullptr);
    return window;
}

HWND MainWindowTest::CreateShown() {
    Create();
    // Shows the window without taking the focus; the UpdateWindow after it paints at once, so the
    // test starts with a drawn canvas.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    return window;
}

// Calls colour for the image's pixels, writes the result as a bitmap under the test's temporary
// folder and returns its full path. The image is released here; the test keeps just the file.
std::wstring MainWindowTest::WriteFixture(const std::wstring& name, int width, int height,
                                          uint32_t (*colour)(int, int)) {
    ImageRecord image = MakeImage(width, height, colour);
    const std::wstring path = temp.File(name);
    WriteBmpFile(path, image);
    ClearImage(image);
    return path;
}

void MainWindowTest::Drop(const std::vector<std::wstring>& paths) {
    // Sent, not posted, so the window has handled the drop when this returns.
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropHandle(paths)), 0);
}

void MainWindowTest::DropDiscarding(const std::vector<std::wstring>& paths) {
    // Use this when the document has unsaved steps: the question is answered with No, and the drop
    // goes on. An answer still pending afterwards means that no question came, which fails the
    // test.
    DialogAnswerer answers;
    answers.Then(PressButton(IDNO));
    Drop(paths);
    EXPECT_EQ(answers.pending(), 0u) << "no question before dropping the unsaved steps";
}

void MainWindowTest::MoveMouse(int x, int y) {
    // The position is in client coordinates, and the zero wParam says that no button or modifier
    // key is held.
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void MainWindowTest::Command(int id) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

std::wstring MainWindowTest::Title() const {
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    return title;
}

SIZE MainWindowTest::ClientSize() const {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// Returns true when the zoom item, the Image menu and the four listed items are all gray. It also
// fails the test if they disagree, so a false result without a failure means that all of them are
// enabled.
bool MainWindowTest::ImageMenusGrayed() const {
    HMENU menu = GetMenu(window);
    // The Edit menu itself stays open, for pasting; its items that act on
    // an image gray one by one, with the View and Image menus.
    EXPECT_FALSE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED);
    // The View menu stays open for its language submenu; its zoom items gray.
    EXPECT_FALSE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED);
    const bool view = GetMenuState(menu, 40150, MF_BYCOMMAND) & MF_GRAYED;
    const bool image = GetMenuState(menu, 3, MF_BYPOSITION) & MF_GRAYED;
    EXPECT_EQ(view, image);
    bool all = view && image;
    for (UINT id : {40009u, 40142u, 40144u, 40012u}) {
        const bool grayed = GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED;
        EXPECT_EQ(grayed, image) << "id " << id;
        all = all && grayed;
    }
    return all;
}

// True when the pending update region is a single rectangle equal to the client area. The region's
// kind is checked as well as its box: two separate strips at opposite edges can have the client as
// bounding box, but they form a complex region.
bool MainWindowTest::WholeClientInvalid() const {
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetUpdateRgn(window, update, FALSE);
    RECT box{};
    GetRgnBox(update, &box);
    DeleteObject(update);
    RECT client{};
    GetClientRect(window, &client);
    return kind == SIMPLEREGION && EqualRect(&box, &client);
}

bool MainWindowTest::AnythingInvalid() const {
    // With a null rectangle the call only reports whether an update region exists, and FALSE keeps
    // it from sending an erase message.
    return GetUpdateRect(window, nullptr, FALSE) != 0;
}

namespace {

// Shared by EraseSpy and ErasesOnPaint at file scope, since a window procedure has no parameter
// through which to reach the fixture.
int erases = 0;
WNDPROC spiedProcedure = nullptr;

LRESULT CALLBACK EraseSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) ++erases;
    // Each message goes on to the original procedure, so the window behaves as usual.
    // CallWindowProcW is required because the value stored for a window procedure may be a handle
    // and not a plain address.
    return CallWindowProcW(spiedProcedure, window, message, wParam, lParam);
}

}  // namespace

// Puts EraseSpy in front of the window's procedure for the length of one UpdateWindow, then
// restores it and returns the number of background erases. UpdateWindow paints only if something
// is invalid, so a test has to invalidate the window first or the result is 0.
int MainWindowTest::ErasesOnPaint() {
    erases = 0;
    spiedProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EraseSpy)));
    UpdateWindow(window);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(spiedProcedure));
    return erases;
}

// Each channel wraps at 256 and neighbouring pixels differ, so a shifted or swapped picture shows
// up. For (40, 60) red is 280 & 255 = 24, green 300 & 255 = 44 and blue 100.
uint32_t Gradient(int x, int y) {
    return Rgb(x * 7 & 0xFF, y * 5 & 0xFF, (x + y) & 0xFF);
}
uint32_t Blue(int, int) {
    return Rgb(0, 0, 255);
}
uint32_t Red(int, int) {
    return Rgb(255, 0, 0);
}
