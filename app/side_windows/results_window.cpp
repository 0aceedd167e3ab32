// The results window (results_window.h). The rows live in app.results,
// apart from the list view, so that they outlast the window; the list view is
// filled from them whenever the window opens.
#include "app/side_windows/results_window.h"

#include <commctrl.h>

#include "app/side_windows/table_window.h"
#include "app/state/app_state.h"
#include "clipboard/clipboard_win.h"
#include "ops/region_stats.h"
#include "text/text.h"

namespace {

constexpr int kColumnWidth = 72;
constexpr int kFileColumnWidth = 120;
constexpr int kWidth = 760;  // the window's first size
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
    return CreateSideWindow(instance, owner, kResultsWindowClass, ResultsWndProc,
                            Text(TextId::kResultsTitle), ResultsMenu(), kWidth, kHeight);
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
