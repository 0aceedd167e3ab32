// The results window (results_window.h). The rows live in app.results,
// apart from the list view, so that they outlast the window; the list view is
// filled from them whenever the window opens.
#include "app/side_windows/results_window.h"

#include <commctrl.h>

#include <algorithm>

#include "app/state/app_state.h"
#include "clipboard/clipboard_win.h"
#include "ops/region_stats.h"
#include "text/text.h"

namespace {

constexpr int kListId = 100;
constexpr int kColumnWidth = 72;
constexpr int kFileColumnWidth = 120;
constexpr int kWidth = 760;  // the window's first size
constexpr int kHeight = 260;

ResultsRecord& Results() {
    return app.results;
}

HWND List(HWND window) {
    return GetDlgItem(window, kListId);
}

void InsertRow(HWND list, int index, const std::vector<std::wstring>& cells) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(cells[0].c_str());
    const int at =
        static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (std::size_t column = 1; column < cells.size(); ++column) {
        LVITEMW sub{};
        sub.iSubItem = static_cast<int>(column);
        sub.pszText = const_cast<wchar_t*>(cells[column].c_str());
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(&sub));
    }
}

void CreateList(HWND window) {
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
                                0, 0, 0, 0, window, reinterpret_cast<HMENU>(kListId),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const std::vector<std::wstring>& names = MeasureColumns();
    for (std::size_t i = 0; i < names.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = i == 1 ? LVCFMT_LEFT : LVCFMT_RIGHT;
        column.cx = i == 1 ? kFileColumnWidth : kColumnWidth;
        column.pszText = const_cast<wchar_t*>(names[i].c_str());
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    const auto& rows = Results().rows;
    for (std::size_t i = 0; i < rows.size(); ++i) InsertRow(list, static_cast<int>(i), rows[i]);
}

void CopyRows(HWND window) {
    PutTextOnClipboard(window, ResultsText(true));
}

void ClearRows(HWND window) {
    Results().rows.clear();
    SendMessageW(List(window), LVM_DELETEALLITEMS, 0, 0);
}

LRESULT OnNotify(HWND window, const NMHDR* header) {
    if (header->idFrom != kListId || header->code != LVN_KEYDOWN) return 0;
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    if (key->wVKey == 'C' && GetKeyState(VK_CONTROL) < 0) CopyRows(window);
    if (key->wVKey == 'A' && GetKeyState(VK_CONTROL) < 0) {
        LVITEMW all{};
        all.stateMask = LVIS_SELECTED;
        all.state = LVIS_SELECTED;
        SendMessageW(List(window), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&all));
    }
    return 0;
}

LRESULT CALLBACK ResultsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateList(window);
            return 0;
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
    static bool registered = false;
    if (!registered) {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ResultsWndProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = kResultsWindowClass;
        registered = RegisterClassExW(&windowClass) != 0;
    }
    // Below the main window where the work area has room, else as low as it
    // has: never over the view that the next selection is drawn on, if it can
    // be helped.
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int top = std::max<int>(work.top, std::min<int>(ownerRect.bottom, work.bottom - kHeight));
    const int left = std::max<int>(work.left, std::min<int>(ownerRect.left, work.right - kWidth));
    return CreateWindowExW(WS_EX_TOOLWINDOW, kResultsWindowClass, Text(TextId::kResultsTitle),
                           WS_OVERLAPPEDWINDOW,
                           left, top, kWidth, kHeight, owner, ResultsMenu(), instance, nullptr);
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
        InsertRow(List(results.window), static_cast<int>(results.rows.size() - 1), cells);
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
    const auto& rows = results.rows;
    std::vector<bool> chosen(rows.size(), true);
    if (selectedOnly && results.window != nullptr) {
        HWND list = List(results.window);
        const auto selected =
            static_cast<std::size_t>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
        if (selected > 0)
            for (std::size_t i = 0; i < rows.size(); ++i)
                chosen[i] =
                    (SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    }
    std::wstring text = TabSeparated(MeasureColumns()) + L"\r\n";
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (chosen[i]) text += TabSeparated(rows[i]) + L"\r\n";
    return text;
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
