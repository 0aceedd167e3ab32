// The selection of the main window: dragging a rectangle on the view with the
// left button (a drag past the view's edge scrolls it; a click without a drag
// clears it), Esc, すべて選択 and 選択解除, crop to it as a step with undo,
// measuring it into the results window, and what the other commands take
// from it (the region of a processing command, the part that コピー copies,
// the histogram of the selection). The rectangle rules are portable
// (viewport/selection_rect.h); the selection itself is the document's
// (document.h), which the view draws; the drag under way is app.drag.
#pragma once

#include <windows.h>

#include <optional>

#include "commands/command_table.h"
#include "image/pixel_rect.h"

// CurrentSelection and SetSelection: document.h; UpdateSelectionMenu and
// CopySelectedPart: selection_state.h.

// The mouse on the main window's client area (lParam and wParam of the
// message). The press starts a drag on the view's visible part of an image;
// the others return false when no drag is under way.
bool OnSelectionButtonDown(HWND window, WPARAM keys, LPARAM position);
bool OnSelectionMouseMove(HWND window, WPARAM keys, LPARAM position);
bool OnSelectionButtonUp(HWND window, WPARAM keys, LPARAM position);
// The timer of the drag's scrolling, and how often it fires (milliseconds).
constexpr UINT_PTR kDragScrollTimer = 0x5E1;
constexpr UINT kDragScrollInterval = 30;
// WM_TIMER: the drag's scrolling while the pointer stays past the view's edge.
bool OnSelectionTimer(HWND window, WPARAM timer);
// WM_CAPTURECHANGED: the drag ends where it is.
void OnSelectionCaptureLost(HWND window);

// Esc: clears the selection; false when there was none.
bool ClearSelectionByEscape(HWND window);
// WM_SYSKEYUP: true (the message is answered) for the release of Alt after
// Alt and a drag drew a line, which must not put the menu bar in keyboard
// mode as a lone press and release of Alt does.
bool OnSelectionAltRelease(WPARAM key);

// IDM_EDIT_CROP, IDM_EDIT_SELECT_ALL, IDM_EDIT_DESELECT and IDM_IMAGE_MEASURE;
// false for any other id.
bool RunSelectionCommand(HWND window, int id);

// The rectangle that command changes: the selection, unless the command
// applies to the whole image.
std::optional<PixelRect> RegionForCommand(const ProcessingCommand& command);
