// The canvas: the off-screen bitmap that holds everything the main window
// shows, the image view on the left and the information panel on the right.
// Nothing is drawn on the window itself; the paint step copies the whole
// canvas in one block transfer. Panel drawing is in panel.h.
#pragma once

#include <windows.h>

#include "image/image_record.h"

constexpr int kPanelWidth = 265;
constexpr int kStartViewWidth = 400;
constexpr int kStartViewHeight = 400;
constexpr int kMinViewWidth = 300;
constexpr int kMinViewHeight = 400;

struct Canvas {
    HDC dc;               // memory device context with bitmap selected; null when released
    HBITMAP bitmap;       // compatible with the window's display, totalWidth x totalHeight
    int32_t totalWidth;   // viewWidth + kPanelWidth
    int32_t totalHeight;  // viewHeight
    int32_t viewWidth;    // also the x where the panel begins
    int32_t viewHeight;
    int32_t originX;  // canvas point painted at the client's top-left corner; always 0
    int32_t originY;
};

// The start canvas of 665 x 400 (view 400 x 400). Its content is undefined
// until DrawPanelBackground covers it.
void InitCanvas(Canvas& canvas, HWND window);
// A new canvas for image: view max(width, 300) x max(height, 400). The old
// content is lost; the caller redraws everything.
void ResizeCanvas(Canvas& canvas, HWND window, const ImageRecord& image);
// Deletes the device context and the bitmap and sets both to null.
void ReleaseCanvas(Canvas& canvas);

// Draws image's pixels 1:1 with the top of the picture at y = 0; view pixels
// outside the image are left alone.
void RenderImage(Canvas& canvas, const ImageRecord& image);
// WM_PAINT: copies the whole canvas to the client area, whatever was invalid.
void PaintCanvas(const Canvas& canvas, HWND window);
// Resizes window, at its present top-left corner, so that its client area is
// width x height.
void FitWindowToCanvas(HWND window, int width, int height);
