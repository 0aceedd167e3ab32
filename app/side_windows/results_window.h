// The results window of 画像処理 > 計測: a modeless, resizable top-level window
// owned by the main window, a report-view list view of the 23 columns of
// ops/region_stats.h with one row per measurement, kept for the session
// (closing the window keeps them; 消去 clears them). It opens the first time
// wide enough for all its columns beside the main window, later where it was
// last left (kept in Lumarin.ini), always inside the work area. Its menu has コピー
// (Ctrl+C in the list too: the selected rows, or all, tab-separated with the
// header line) and 消去.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

constexpr wchar_t kResultsWindowClass[] = L"LumarinResultsWindow";
constexpr int kResultsCopyId = 1;
constexpr int kResultsClearId = 2;

// Adds a row of cells (MeasureRow's) and shows the window, creating it over
// owner when it is not open.
void AddResultRow(HINSTANCE instance, HWND owner, const std::vector<std::wstring>& cells);
// The number of the next row: 1 more than the rows kept.
int NextResultNumber();
// The window while it is open, else null.
HWND FindResultsWindow();
// The header line and the rows, selected ones only when selectedOnly and
// any are selected, tab-separated, each line ended by CR LF: what コピー puts on
// the clipboard.
std::wstring ResultsText(bool selectedOnly);
// The window's title and menu in the current language (the language's switch).
void RetranslateResultsWindow();
// Closes the window and forgets the rows (the main window's close).
void ReleaseResults();
