// The table windows' shared parts (table_window.h).
#include "app/side_windows/table_window.h"

#include <commctrl.h>

#include <algorithm>

#include "ops/region_stats.h"

// Builds a tool window beside its owner and a report list view inside it, and turns the table back
// into text. CreateTableList lays down the columns first and then passes each row to
// InsertTableRow, which the results window also calls for a later row. The list is only a display:
// TableText asks it which rows are selected but takes the words from the caller's rows. Item i in
// the list must therefore stay row i in that vector.
HWND TableList(HWND window) {
    return GetDlgItem(window, kTableListId);
}

// The first cell creates the item and the others are set as its subitems, so cells must hold at
// least one string.
void InsertTableRow(HWND list, int index, const std::vector<std::wstring>& cells) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(cells[0].c_str());
    // An index past the end is appended, so the subitems go to the position the list reports, not
    // to the one asked for.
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

void CreateTableList(HWND window, const std::vector<TableColumn>& columns,
                     const std::vector<std::vector<std::wstring>>& rows) {
    // Created with no size: the parent's WM_SIZE has to stretch it over the client area.
    // LVS_SHOWSELALWAYS keeps the selection visible while another window has the focus.
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
                                0, 0, 0, 0, window, reinterpret_cast<HMENU>(kTableListId),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = columns[i].left ? LVCFMT_LEFT : LVCFMT_RIGHT;
        column.cx = columns[i].width;
        column.pszText = const_cast<wchar_t*>(columns[i].name.c_str());
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        InsertTableRow(list, static_cast<int>(i), rows[i]);
}

bool TableKeyAsksCopy(HWND window, const NMHDR* header) {
    if (header->idFrom != kTableListId || header->code != LVN_KEYDOWN) return false;
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    // GetKeyState is negative while the key is down, so zero or more means Ctrl is up.
    if (GetKeyState(VK_CONTROL) >= 0) return false;
    if (key->wVKey == 'A') {
        LVITEMW all{};
        all.stateMask = LVIS_SELECTED;
        all.state = LVIS_SELECTED;
        // Item index -1 applies the state to every item at once.
        SendMessageW(TableList(window), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&all));
    }
    return key->wVKey == 'C';
}

std::wstring TableText(HWND list, const std::vector<std::wstring>& header,
                       const std::vector<std::vector<std::wstring>>& rows, bool selectedOnly) {
    // Every row starts chosen, so a null list or an empty selection yields the whole table. With
    // three rows and only the second selected, this becomes false, true, false.
    std::vector<bool> chosen(rows.size(), true);
    if (selectedOnly && list != nullptr) {
        const auto selected =
            static_cast<std::size_t>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
        if (selected > 0)
            for (std::size_t i = 0; i < rows.size(); ++i)
                chosen[i] =
                    (SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    }
    std::wstring text = TabSeparated(header) + L"\r\n";
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (chosen[i]) text += TabSeparated(rows[i]) + L"\r\n";
    return text;
}

HWND CreateSideWindow(HINSTANCE instance, HWND owner, const wchar_t* windowClass, WNDPROC procedure,
                      const wchar_t* title, HMENU menu, int width, int height,
                      SideWindowPlace place) {
    // Once the class is registered this lookup succeeds, so the procedure of later calls is
    // ignored.
    WNDCLASSEXW known{};
    known.cbSize = sizeof known;
    if (!GetClassInfoExW(instance, windowClass, &known)) {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW registration{};
        registration.cbSize = sizeof registration;
        registration.lpfnWndProc = procedure;
        registration.hInstance = instance;
        registration.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        registration.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        registration.lpszClassName = windowClass;
        RegisterClassExW(&registration);
    }
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const bool below = place == SideWindowPlace::kBelow;
    // With a work area from 0 to 1040, an owner ending at 900 and a height of 260, min gives 780
    // and the window overlaps the owner by 120. The outer max lets the top edge win when the
    // window is taller than the work area.
    const int top = std::max<int>(
        work.top, std::min<int>(below ? ownerRect.bottom : ownerRect.top, work.bottom - height));
    const int left = std::max<int>(
        work.left, std::min<int>(below ? ownerRect.left : ownerRect.right, work.right - width));
    // WM_CREATE reaches the procedure before this call returns, so the caller's stored handle is
    // not yet set then.
    return CreateWindowExW(WS_EX_TOOLWINDOW, windowClass, title, WS_OVERLAPPEDWINDOW, left, top,
                           width, height, owner, menu, instance, nullptr);
}
