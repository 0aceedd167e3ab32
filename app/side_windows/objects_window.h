// The objects window of 画像処理 > 解析 > 粒子解析: a modeless, resizable
// top-level window owned by the main window, a list view of the objects'
// columns (analysis/object_table.h) with one row per object of the last
// analysis. Its menu has コピー (Ctrl+C in the list too: the selected rows, or
// all, tab-separated with the header line, as lumarin-batch measure --objects
// prints them); choosing a row outlines that object's bounding box on the
// main window's canvas.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "analysis/objects.h"

constexpr wchar_t kObjectsWindowClass[] = L"LumarinObjectsWindow";
constexpr int kObjectsCopyId = 1;

// Replaces the rows by objects and shows the window, creating it over owner
// when it is not open.
void ShowObjects(HINSTANCE instance, HWND owner, const std::vector<ImageObject>& objects);
// The window while it is open, else null.
HWND FindObjectsWindow();
// What コピー puts on the clipboard: the header line and the rows (selected
// ones only when selectedOnly and any are selected), each ended by CR LF.
std::wstring ObjectsText(bool selectedOnly);
// Closes the window and forgets the rows (the main window's close).
void ReleaseObjects();
