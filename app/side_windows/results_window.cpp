// The results window (results_window.h). The rows live in app.results,
// apart from the list view, so that they outlast the window; the list view is
// filled from them whenever the window opens.
#include "app/side_windows/results_window.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>

#include "app/settings/app_settings.h"
#include "app/side_windows/table_window.h"
#include "app/state/app_state.h"
#include "clipboard/clipboard_win.h"
#include "ops/region_stats.h"
#include "settings/placement.h"
#include "text/text.h"

namespace {

constexpr int kColumnWidth = 72;
constexpr int kFileColumnWidth = 120;
// The list's margins around a cell's text, as its own autosize leaves them.
constexpr int kColumnPadding = 12;
constexpr int kWidth = 760;  // made wider at once to show every column
constexpr int kHeight = 260;

ResultsRecord& Results() {
    return app.results;
}

HWND List(HWND window) {
    return TableList(window);
}

void CreateList(HWND window) {
    const std::vector<std::wstring>& names = MeasureColumns();
    std::vector<TableColumn> columns;
    for (std::size_t i = 0; i < names.size(); ++i)
        columns.push_back({names[i], i == 1 ? kFileColumnWidth : kColumnWidth, i == 1});
    CreateTableList(window, columns, Results().rows);
}

// The widest text that column of MeasureRow can hold: the row's number, the
// rectangle's place and sides, its pixel count and, per channel, the mean,
// the deviation (three decimals), the least and the most.
const wchar_t* WidestValueOf(std::size_t column) {
    if (column == 0) return L"9999";
    if (column <= 5) return L"99999";
    if (column == 6) return L"9999999999";
    return (column - 7) % 4 < 2 ? L"255.000" : L"255";
}

int StringWidth(HWND list, const std::wstring& text) {
    return static_cast<int>(
        SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

// Each column as wide as its name or the widest value it holds, in the list's
// font (the file's column keeps its width: the list shortens a long name).
void FitColumns(HWND list) {
    const std::vector<std::wstring>& names = MeasureColumns();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i == 1) continue;
        const int width =
            std::max(StringWidth(list, names[i]), StringWidth(list, WidestValueOf(i))) +
            kColumnPadding;
        SendMessageW(list, LVM_SETCOLUMNWIDTH, i, width);
    }
}

// The window's width that shows every column without a horizontal scroll
// bar, leaving room for the vertical one that many rows bring.
int WidthForAllColumns(HWND window) {
    HWND list = List(window);
    int width = 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
    for (std::size_t i = 0; i < MeasureColumns().size(); ++i)
        width += static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0));
    RECT frame{0, 0, width, kHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    return frame.right - frame.left;
}

ScreenRect ScreenRectOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Where the window was last left (Lumarin.ini), or the first time wide
// enough for its columns beside the owner; either way within the work area
// of the monitor it is to stand on.
void PlaceResultsWindow(HWND window, HWND owner, const WindowPlacementSetting& saved) {
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    std::optional<ScreenRect> remembered;
    HMONITOR monitor = MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST);
    if (saved.present) {
        const RECT r{saved.left, saved.top, saved.left + saved.width, saved.top + saved.height};
        remembered = ScreenRectOf(r);
        monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    const ScreenRect place = PlaceBesideWindow(ScreenRectOf(info.rcWork), ScreenRectOf(ownerRect),
                                               WidthForAllColumns(window), kHeight, remembered);
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every move and resize, the program's own too, is kept for the next opening.
void RememberPlace(HWND window) {
    RECT r{};
    if (IsIconic(window) || IsZoomed(window) || !GetWindowRect(window, &r)) return;
    AppSettings().results = {true, r.left, r.top, r.right - r.left, r.bottom - r.top, false};
}

void CopyRows(HWND window) {
    PutTextOnClipboard(window, ResultsText(true));
}

void ClearRows(HWND window) {
    Results().rows.clear();
    SendMessageW(List(window), LVM_DELETEALLITEMS, 0, 0);
}

LRESULT OnNotify(HWND window, const NMHDR* header) {
    if (TableKeyAsksCopy(window, header)) CopyRows(window);
    return 0;
}

LRESULT CALLBACK ResultsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateList(window);
            FitColumns(List(window));
            return 0;
        case WM_WINDOWPOSCHANGED:
            RememberPlace(window);
            break;  // DefWindowProcW sends WM_SIZE
        case WM_SIZE:
            MoveWindow(List(window), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            SetFocus(List(window));
            return 0;
        case WM_NOTIFY:
            return OnNotify(window, reinterpret_cast<const NMHDR*>(lParam));
        case WM_COMMAND:
            if (LOWORD(wParam) == kResultsCopyId) CopyRows(window);
            if (LOWORD(wParam) == kResultsClearId) ClearRows(window);
            return 0;
        case WM_DESTROY:
            if (Results().window == window) Results().window = nullptr;
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HMENU ResultsMenu() {
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, kResultsCopyId, Text(TextId::kResultsCopy));
    AppendMenuW(menu, MF_STRING, kResultsClearId, Text(TextId::kResultsClear));
    return menu;
}

HWND CreateResultsWindow(HINSTANCE instance, HWND owner) {
    // Taken before the window exists: its first moves are remembered at once.
    const WindowPlacementSetting saved = AppSettings().results;
    HWND window = CreateSideWindow(instance, owner, kResultsWindowClass, ResultsWndProc,
                                   Text(TextId::kResultsTitle), ResultsMenu(), kWidth, kHeight);
    if (window != nullptr) PlaceResultsWindow(window, owner, saved);
    return window;
}

}  // namespace

void AddResultRow(HINSTANCE instance, HWND owner, const std::vector<std::wstring>& cells) {
    ResultsRecord& results = Results();
    results.rows.push_back(cells);
    if (results.window == nullptr) {
        // The window fills its list from the rows as it is created.
        results.window = CreateResultsWindow(instance, owner);
        if (results.window == nullptr) return;
    } else {
        InsertTableRow(List(results.window), static_cast<int>(results.rows.size() - 1), cells);
    }
    HWND list = List(results.window);
    SendMessageW(list, LVM_ENSUREVISIBLE, results.rows.size() - 1, FALSE);
    // Shown without taking the focus from the main window, so that the next
    // Ctrl+M measures again at once.
    ShowWindow(results.window, SW_SHOWNOACTIVATE);
    SetActiveWindow(owner);
}

int NextResultNumber() {
    return static_cast<int>(Results().rows.size()) + 1;
}

HWND FindResultsWindow() {
    return Results().window;
}

std::wstring ResultsText(bool selectedOnly) {
    const ResultsRecord& results = Results();
    HWND list = results.window != nullptr ? List(results.window) : nullptr;
    return TableText(list, MeasureColumns(), results.rows, selectedOnly);
}

void ReleaseResults() {
    ResultsRecord& results = Results();
    if (results.window != nullptr) DestroyWindow(results.window);
    results.window = nullptr;
    results.rows.clear();
}

void RetranslateResultsWindow() {
    HWND window = FindResultsWindow();
    if (window == nullptr) return;
    SetWindowTextW(window, Text(TextId::kResultsTitle));
    HMENU old = GetMenu(window);
    SetMenu(window, ResultsMenu());
    if (old != nullptr) DestroyMenu(old);
    DrawMenuBar(window);
    InvalidateRect(window, nullptr, TRUE);
}
