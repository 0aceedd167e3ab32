// The view of the main window: its size after a load and when the user
// resizes it, the zoom commands of the View menu, scrolling by scroll bars,
// wheel and keys, and showing the result. The geometry itself is portable
// (viewport/); this side turns messages into it and keeps the scroll bars,
// the title and the canvas in step.
#pragma once

#include <windows.h>

// Child-window ids of the view's two scroll bars.
constexpr int kHorizontalBarId = 1;
constexpr int kVerticalBarId = 2;

// The smallest client area: a 300-pixel view beside the 265-pixel panel.
constexpr int kMinClientWidth = 565;
constexpr int kMinClientHeight = 400;
// Arrow keys and scroll-bar arrows move the view by this many view pixels;
// a wheel notch by three times as many.
constexpr int kScrollStep = 32;

// The scroll bars, hidden until the zoomed image is larger than the view.
void CreateViewScrollBars(HWND window);

// After a load: sizes the window so that the client area shows the current
// image at 1:1 (the canvas size of CanvasSizeForImage), kept inside the work
// area of its monitor: moved up and left first, then shrunk. The zoom becomes
// 100 % when that whole window fits the work area and the fit zoom
// otherwise, scrolled to the top-left corner. A maximized window keeps its
// size. The canvas follows the client area; the caller draws it.
void PlaceWindowForImage(HWND window);

// WM_SIZE: the canvas follows the client area, the fit zoom follows the view
// while it is in use, and everything is drawn again.
void OnViewSize(HWND window, WPARAM type);
// WM_GETMINMAXINFO: the window never gets a client area smaller than the
// minimum.
void LimitWindowSize(HWND window, MINMAXINFO* limits);

// The View menu's commands (zoom in and out about the view's centre, 100 %,
// fit); false for any other id. Nothing happens without an image.
bool RunViewCommand(HWND window, int id);
// WM_HSCROLL and WM_VSCROLL from the view's scroll bars.
void OnViewScroll(HWND window, HWND bar, int request);
// WM_MOUSEWHEEL (vertical, or horizontal with Shift, or zoom about the cursor
// with Ctrl) and WM_MOUSEHWHEEL (horizontal); point in screen coordinates.
void OnViewWheel(HWND window, int delta, WORD keys, POINT point, bool horizontalWheel);
// WM_KEYDOWN: arrows, Page Up and Down, Home and End, Ctrl+Home and Ctrl+End
// scroll the view; false for other keys.
bool OnViewKey(HWND window, WPARAM key);

// After a command changed the current image: draws it at the kept zoom and
// scroll (clamped when the image changed size) and shows it. The panel and
// the readout stay as they were, unless sizeChanged: then the panel's
// file lines, the readout and the title follow it as after a load, while the
// window keeps its size and place.
void ShowImageChange(HWND window, bool sizeChanged = false);

// The title for the current image at the view's zoom, with its place in the
// folder once the user has moved through it.
void ShowImageTitle(HWND window);
