// The main window's class, creation and procedure, with one small handler per
// message. Everything the window shows lives in the canvas: the background is
// never erased by the program (invalidations pass FALSE) and each paint copies
// the whole canvas, so the window never flickers or shows half a change.
#include "app/main_window.h"

#include <shellapi.h>
#include <windowsx.h>

#include "app/display/view_commands.h"
#include "app/document/document.h"
#include "app/document/edit_commands.h"
#include "app/document/file_commands.h"
#include "app/document/folder_commands.h"
#include "app/language_menu.h"
#include "app/operation/operation_run.h"
#include "app/operation/processing.h"
#include "app/resources/menu_ids.h"
#include "app/selection/analysis_commands.h"
#include "app/selection/selection_commands.h"
#include "app/settings/app_settings.h"
#include "app/settings/recent_menu.h"
#include "app/settings/window_memory.h"
#include "app/side_windows/full_screen.h"
#include "app/side_windows/objects_window.h"
#include "app/side_windows/profile_window.h"
#include "app/side_windows/results_window.h"
#include "app/state/app_state.h"
#include "lumarin_version.h"
#include "text/text.h"
#include "view/canvas.h"
#include "view/panel.h"

namespace {

// The dispatch reads the command id from the low 16 bits of wParam.
static_assert(IDM_FILE_OPEN <= 0xFFFF && IDM_FILE_SAVE_AS <= 0xFFFF && IDM_FILE_EXIT <= 0xFFFF &&
              IDM_EDIT_SHOW_ORIGINAL <= 0xFFFF && IDM_HELP_IMAGE_PROCESSING <= 0xFFFF &&
              IDM_HELP_README <= 0xFFFF && IDM_HELP_ABOUT <= 0xFFFF && IDM_EDIT_UNDO <= 0xFFFF &&
              IDM_EDIT_COPY_COMMAND <= 0xFFFF);
static_assert(IDM_FILE_SAVE <= 0xFFFF);

// An ordinary resizable window; the scroll bars are children, which the
// canvas's block transfer must not paint over.
constexpr DWORD kMainWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

struct MousePosition {
    int x;
    int y;
};

// Each half of lParam taken as unsigned, 0 to 65535.
MousePosition ReadMousePosition(LPARAM lParam) {
    return {static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam))};
}

// Whatever the high 16 bits (notification code) hold.
int ReadCommandId(WPARAM wParam) {
    return static_cast<int>(LOWORD(wParam));
}

HDROP ReadDropHandle(WPARAM wParam) {
    return reinterpret_cast<HDROP>(wParam);
}

struct WheelTurn {
    int delta;    // signed, WHEEL_DELTA a notch
    WORD keys;    // MK_CONTROL, MK_SHIFT, ...
    POINT point;  // screen coordinates, which may be negative
};

WheelTurn ReadWheelTurn(WPARAM wParam, LPARAM lParam) {
    return {GET_WHEEL_DELTA_WPARAM(wParam),
            GET_KEYSTATE_WPARAM(wParam),
            {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}};
}

HWND ReadScrollBar(LPARAM lParam) {
    return reinterpret_cast<HWND>(lParam);
}

LRESULT OnCreate(HWND window) {
    StartEmptyDocument();
    InitCanvas(app.canvas, window);
    CreateViewScrollBars(window);
    DrawPanelBackground(app.canvas);
    DrawPixelReadout(app.canvas, app.document.current, 0, 0);
    FitWindowToCanvas(window, app.canvas.totalWidth, app.canvas.totalHeight);
    EnableImageMenus(window, false);
    RebuildRecentMenu(window);
    RestoreWindowPlacement(window, app.hasCommandLineFile);
    DragAcceptFiles(window, TRUE);
    // A file that does not open has told why; the start goes on as one without a file.
    if (app.hasCommandLineFile && !OpenChosenFile(window, app.commandLinePath, true)) {
        app.hasCommandLineFile = false;
        RestoreWindowPlacement(window, false);
    }
    return 0;
}

LRESULT OnPaint(HWND window) {
    UpdateFileNameTip(window, app.canvas);
    PaintCanvas(app.canvas, window);
    return 0;
}

LRESULT OnMouseMove(HWND window, WPARAM keys, LPARAM lParam) {
    OnSelectionMouseMove(window, keys, lParam);
    const MousePosition position = ReadMousePosition(lParam);
    DrawPixelReadout(app.canvas, app.document.current, position.x, position.y);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

// The left button selects on the view (selection_commands.h).
LRESULT OnLeftButton(HWND window, WPARAM keys, LPARAM lParam, bool down) {
    if (down)
        OnSelectionButtonDown(window, keys, lParam);
    else
        OnSelectionButtonUp(window, keys, lParam);
    return 0;
}

LRESULT OnCaptureChanged(HWND window) {
    OnSelectionCaptureLost(window);
    return 0;
}

LRESULT OnDropFiles(HWND window, HDROP drop) {
    wchar_t path[kPathCapacity] = L"";
    // Only the first file counts. A name too long for the path buffer stays
    // empty, and is refused, rather than truncated into another file's name.
    if (DragQueryFileW(drop, 0, nullptr, 0) < static_cast<UINT>(kPathCapacity))
        DragQueryFileW(drop, 0, path, kPathCapacity);
    DragFinish(drop);
    // Refused while an operation runs, as the commands that change the image are.
    if (OperationRunning()) return 0;
    if (ConfirmDropUnsavedSteps(window)) OpenChosenFile(window, path, false);
    return 0;
}

void OpenFromDialog(HWND window) {
    if (!ConfirmDropUnsavedSteps(window)) return;
    wchar_t path[kPathCapacity];
    if (!ChooseOpenPath(path, window)) return;
    OpenChosenFile(window, path, false);
}

void ShowAbout(HWND window) {
    const std::wstring text = FormatText(TextId::kAboutText, {LUMARIN_VERSION_WSTRING});
    MessageBoxW(window, text.c_str(), Text(TextId::kAboutTitle), MB_ICONINFORMATION);
}

LRESULT OnCommand(HWND window, int id, WPARAM wParam, LPARAM lParam) {
    if (RefusedWhileOperationRuns(id)) return 0;
    // clang-format off
    switch (id) {
        case IDM_FILE_OPEN:             OpenFromDialog(window); return 0;
        case IDM_FILE_SAVE:             SaveImage(window); return 0;
        case IDM_FILE_SAVE_AS:          if (ImageLoaded()) SaveImageAs(window); return 0;
        case IDM_FILE_EXIT:             SendMessageW(window, WM_CLOSE, 0, 0); return 0;
        case IDM_EDIT_UNDO:             UndoLastStep(window); return 0;
        case IDM_EDIT_REDO:             RedoNextStep(window); return 0;
        case IDM_EDIT_COPY:             CopyImageToClipboard(window); return 0;
        case IDM_EDIT_PASTE:            PasteImage(window); return 0;
        case IDM_EDIT_COPY_COMMAND:     CopySessionCommand(window); return 0;
        case IDM_EDIT_SHOW_ORIGINAL:    ShowOriginalImage(window); return 0;
        case IDM_HELP_IMAGE_PROCESSING: ShowHelpDocument(window, Text(TextId::kHelpImageProcessingFile)); return 0;
        case IDM_HELP_README:           ShowHelpDocument(window, Text(TextId::kHelpReadmeFile)); return 0;
        case IDM_HELP_ABOUT:            ShowAbout(window); return 0;
        case IDM_VIEW_FULL_SCREEN:      ToggleFullScreen(window); return 0;
    }
    // clang-format on
    if (RunLanguageCommand(window, id)) return 0;
    if (RunFolderCommand(window, id)) return 0;
    if (RunSelectionCommand(window, id)) return 0;
    if (RunAnalysisCommand(window, id)) return 0;
    if (RunViewCommand(window, id)) return 0;
    // Processing commands come from the command table; anything else is not ours.
    if (RunProcessingCommand(window, id)) return 0;
    return DefWindowProcW(window, WM_COMMAND, wParam, lParam);
}

// The clipboard may have changed since the Edit menu was last brought up to date.
LRESULT OnInitMenuPopup(HWND window) {
    UpdateEditMenu(window);
    return 0;
}

LRESULT OnSize(HWND window, WPARAM type) {
    OnViewSize(window, type);
    return 0;
}

LRESULT OnGetMinMaxInfo(HWND window, LPARAM lParam) {
    LimitWindowSize(window, reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
}

LRESULT OnScroll(HWND window, HWND bar, WPARAM wParam) {
    OnViewScroll(window, bar, LOWORD(wParam));
    return 0;
}

LRESULT OnWheel(HWND window, WheelTurn turn, bool horizontal) {
    OnViewWheel(window, turn.delta, turn.keys, turn.point, horizontal);
    return 0;
}

// The Esc press that closed a menu, and its repeats, belong to the menu: a
// menu that ends while Esc is down marks the press until its key-up, and such
// a press never reaches the running operation (or the selection). A press
// that begins after the menu ended is a new one, even if that key-up was lost.
bool escapeClosedMenu = false;
LONG menuEndTime = 0;

void OnExitMenuLoop() {
    escapeClosedMenu = GetKeyState(VK_ESCAPE) < 0;
    menuEndTime = GetMessageTime();
}

bool EscapeBelongsToMenu(WPARAM key, LPARAM lParam) {
    if (key != VK_ESCAPE || !escapeClosedMenu) return false;
    const bool repeat = (lParam & (1L << 30)) != 0;
    if (!repeat && GetMessageTime() - menuEndTime > 0) escapeClosedMenu = false;
    return escapeClosedMenu;
}

LRESULT OnKeyUp(HWND window, WPARAM key, LPARAM lParam) {
    if (key == VK_ESCAPE) escapeClosedMenu = false;
    return DefWindowProcW(window, WM_KEYUP, key, lParam);
}

LRESULT OnKeyDown(HWND window, WPARAM key, LPARAM lParam) {
    if (EscapeBelongsToMenu(key, lParam)) return 0;
    // Esc stops a running operation first, before anything else it does;
    // a selection comes next, then full screen.
    if (key == VK_ESCAPE && CancelRunningOperation()) return 0;
    // Then it clears the selection, then it leaves full screen.
    if (key == VK_ESCAPE && ClearSelectionByEscape(window)) return 0;
    if (key == VK_ESCAPE && LeaveFullScreen(window)) return 0;
    if (!OperationRunning() && OnFolderKey(window, key)) return 0;
    if (OnViewKey(window, key)) return 0;
    return DefWindowProcW(window, WM_KEYDOWN, key, lParam);
}

// Closing while an operation runs asks first; No leaves it running. Yes
// stops it and waits for it, so that the question about unsaved steps comes
// after it and sees the image as before the run (or with its step, when it
// ended while the question was open). False: the window stays.
bool StopOperationToClose(HWND window) {
    static bool asking = false;
    if (!OperationRunning()) return true;
    if (asking) return false;
    asking = true;
    const int answer = MessageBoxW(window, Text(TextId::kCloseWhileRunning),
                                   Text(TextId::kProgramName), MB_YESNO | MB_ICONQUESTION);
    asking = false;
    if (answer != IDYES) return false;
    CancelAndWaitForOperation();
    return true;
}

LRESULT OnClose(HWND window) {
    if (!StopOperationToClose(window)) return 0;
    if (!ConfirmDropUnsavedSteps(window)) return 0;
    RememberWindowPlacement(window);
    SaveAppSettings();
    // The menu back on the window, which destroys it with itself.
    LeaveFullScreen(window);
    ReleaseResults();
    ReleaseObjects();
    ReleaseProfile();
    DropDocument();
    ReleaseCanvas(app.canvas);
    DestroyWindow(window);
    return 0;
}

// Windows is shutting down or the user logging off: the same question as a
// close; FALSE keeps the session.
LRESULT OnQueryEndSession(HWND window) {
    CancelAndWaitForOperation();
    return ConfirmDropUnsavedSteps(window) ? TRUE : FALSE;
}

// The process may end without WM_CLOSE after this.
LRESULT OnEndSession(HWND window, WPARAM ending) {
    if (!ending) return 0;
    RememberWindowPlacement(window);
    SaveAppSettings();
    return 0;
}

LRESULT OnTimer(HWND window, WPARAM timerId, LPARAM lParam) {
    if (OnOperationTimer(window, timerId)) return 0;
    if (OnSelectionTimer(window, timerId)) return 0;
    return DefWindowProcW(window, WM_TIMER, timerId, lParam);
}

LRESULT OnDestroy() {
    CancelAndWaitForOperation();
    PostQuitMessage(0);
    return 0;
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // clang-format off
    switch (message) {
        case WM_CREATE:        return OnCreate(window);
        case WM_PAINT:         return OnPaint(window);
        // The canvas covers the whole client area; erasing it first would
        // only flicker while the window is resized.
        case WM_ERASEBKGND:    return 1;
        case WM_SIZE:          return OnSize(window, wParam);
        case WM_GETMINMAXINFO: return OnGetMinMaxInfo(window, lParam);
        case WM_MOUSEMOVE:     return OnMouseMove(window, wParam, lParam);
        case WM_LBUTTONDOWN:   return OnLeftButton(window, wParam, lParam, true);
        case WM_LBUTTONUP:     return OnLeftButton(window, wParam, lParam, false);
        case WM_CAPTURECHANGED: return OnCaptureChanged(window);
        case WM_MOUSEWHEEL:    return OnWheel(window, ReadWheelTurn(wParam, lParam), false);
        case WM_MOUSEHWHEEL:   return OnWheel(window, ReadWheelTurn(wParam, lParam), true);
        case WM_HSCROLL:
        case WM_VSCROLL:       return OnScroll(window, ReadScrollBar(lParam), wParam);
        case WM_KEYDOWN:       return OnKeyDown(window, wParam, lParam);
        case WM_KEYUP:         return OnKeyUp(window, wParam, lParam);
        case WM_EXITMENULOOP:  OnExitMenuLoop(); return 0;
        case WM_SYSKEYUP:      if (OnSelectionAltRelease(wParam)) return 0; break;
        case WM_DROPFILES:     return OnDropFiles(window, ReadDropHandle(wParam));
        case WM_COMMAND:       return OnCommand(window, ReadCommandId(wParam), wParam, lParam);
        case WM_INITMENUPOPUP: return OnInitMenuPopup(window);
        case WM_TIMER:         return OnTimer(window, wParam, lParam);
        case WM_CLOSE:         return OnClose(window);
        case WM_QUERYENDSESSION: return OnQueryEndSession(window);
        case WM_ENDSESSION:    return OnEndSession(window, wParam);
        case WM_DESTROY:       return OnDestroy();
    }
    // clang-format on
    return DefWindowProcW(window, message, wParam, lParam);
}

ATOM RegisterMainWindowClass(HINSTANCE instance) {
    HICON icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_MAIN_ICON),
                                               IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
    WNDCLASSEXW windowClass;
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = static_cast<HCURSOR>(LoadImageW(
        nullptr, MAKEINTRESOURCEW(32512), IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // The menu is built per window, in the current language.
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kMainWindowClass;
    // The default icon size here too, not the small-icon size.
    windowClass.hIconSm = icon;
    return RegisterClassExW(&windowClass);
}

HWND CreateMainWindowHidden(HINSTANCE instance) {
    HMENU menu = CreateMainMenu();
    HWND window = CreateWindowExW(0, kMainWindowClass, L"Lumarin", kMainWindowStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menu,
                                  instance, nullptr);
    if (window == nullptr) DestroyMenu(menu);
    return window;
}

HWND CreateMainWindow(HINSTANCE instance, int showCommand) {
    HWND window = CreateMainWindowHidden(instance);
    if (window == nullptr) return nullptr;
    ShowWindow(window, StartShowCommand(showCommand, app.hasCommandLineFile));
    UpdateWindow(window);
    return window;
}
