// The parts that the windows of tables beside the main one share (the
// measure results, the objects of 粒子解析): a report-view list view that
// fills the client area, its rows, Ctrl+C and Ctrl+A in it, the
// tab-separated text that コピー puts on the clipboard; and the place of a
// window beside the main one (the profile window's too).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The list view's control id in every table window.
constexpr int kTableListId = 100;

struct TableColumn {
    std::wstring name;
    int width;
    bool left;  // aligned left (a name), else right (a number)
};

HWND TableList(HWND window);
// The list view over window's client area, with columns and rows.
void CreateTableList(HWND window, const std::vector<TableColumn>& columns,
                     const std::vector<std::vector<std::wstring>>& rows);
void InsertTableRow(HWND list, int index, const std::vector<std::wstring>& cells);
// Ctrl+A in the list selects every row; true for Ctrl+C, which the window
// answers as its コピー.
bool TableKeyAsksCopy(HWND window, const NMHDR* header);
// The header line and the rows, only the list's selected ones when
// selectedOnly and any are selected (list may be null), tab-separated, each
// line ended by CR LF.
std::wstring TableText(HWND list, const std::vector<std::wstring>& header,
                       const std::vector<std::vector<std::wstring>>& rows, bool selectedOnly);
// A tool window of windowClass (registered on first use with procedure)
// below owner (or right of it) where the work area has room, else as low
// (as far right) as it has: never over the view that the next selection is
// drawn on, if it can be helped. The table windows stand below the main
// window, the profile window right of it.
enum class SideWindowPlace { kBelow, kRight };
HWND CreateSideWindow(HINSTANCE instance, HWND owner, const wchar_t* windowClass, WNDPROC procedure,
                      const wchar_t* title, HMENU menu, int width, int height,
                      SideWindowPlace place = SideWindowPlace::kBelow);
