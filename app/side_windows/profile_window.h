// The profile window of 画像処理 > 解析 > プロファイル (Ctrl+K): a modeless,
// resizable top-level window owned by the main window that plots the
// profile (analysis/line_profile.h) of the line selection, or the column
// means of the rectangle (of the whole picture without a selection): the R,
// G and B curves in their colours and Gray in black against the distance
// along the line (the column), with ticks and numbers on both axes, and the
// values of the sample under the mouse written above the plot. Its menu's
// コピー (Ctrl+C too) puts the CSV on the clipboard, as lumarin-batch profile
// prints it (with CR LF line ends). While it stays open it follows the
// selection and the picture.
#pragma once

#include <windows.h>

#include <string>

constexpr wchar_t kProfileWindowClass[] = L"LumarinProfileWindow";
constexpr int kProfileCopyId = 1;
// The timer by which the window looks for a changed selection or picture.
constexpr UINT_PTR kProfileFollowTimer = 1;

// Opens the window over owner (or brings it up) with the profile of the
// selection as it stands.
void ShowProfileWindow(HINSTANCE instance, HWND owner);
// The window while it is open, else null.
HWND FindProfileWindow();
// Takes the profile again when the selection or the picture has changed
// since it was taken (what the window's timer does); true when it did.
bool FollowSelectionInProfile();
// The CSV of the samples plotted, with CR LF line ends: what コピー copies.
std::wstring ProfileText();
// The text over the plot for the sample under the mouse; empty for none.
std::wstring ProfileHoverText();
// Closes the window (the main window's close).
void ReleaseProfile();
