// The canvas: the off-screen bitmap that holds everything the main window
// shows, the image view on the left and the information panel on the right.
// It is as large as the client area, whatever the image's size: the view
// shows the part of the image that the viewport names, sampled from the
// planes (viewport/), never a bitmap of the whole image. Nothing is drawn on
// the window itself; the paint step copies the whole canvas in one block
// transfer. Panel drawing is in panel.h.
#pragma once

#include <windows.h>

#include <optional>

#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "viewport/view_geometry.h"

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
    // What the view shows (zoom and scroll) and the sizes that follow from it;
    // the scroll bars, child windows of the main window, cover barThickness
    // of the view's right and bottom edges when the layout asks for them.
    Viewport viewport;
    ViewLayout layout;
    int barThickness;
    // Where the readout was last drawn (client coordinates), so that a scroll
    // or a zoom can draw it again for what is now under the cursor.
    bool readoutShown;
    int readoutX;
    int readoutY;
    // The selection, in image pixels: RenderImage draws its outline over the
    // image (view/selection_view.h); none without one.
    std::optional<PixelRect> selection;
    // Full screen: no panel (the view is the whole canvas), a black
    // background, and a picture smaller than the view in its middle.
    bool fullScreen;
};

// The colour around the picture and under the scroll bars.
COLORREF ViewBackgroundOf(const Canvas& canvas);
// The part of the view the sampled picture covers: the view left free by the
// scroll bars, or in full screen only the picture itself within it.
SIZE DrawnSizeOf(const Canvas& canvas);
// Where that part's top-left corner lies in the view: (0, 0), or in full
// screen the offset that centres a picture smaller than the view.
POINT PictureOffsetOf(const Canvas& canvas);

// The start canvas of 665 x 400 (view 400 x 400) at 100 %. Its content is
// undefined until DrawPanelBackground covers it.
void InitCanvas(Canvas& canvas, HWND window);
// The client size that shows image at 1:1: a view of max(width, 300) x
// max(height, 400) and the panel.
SIZE CanvasSizeForImage(const ImageRecord& image);
// A new canvas of width x height, the client area's size; the viewport is
// kept. The old content is lost; the caller redraws everything.
void ResizeCanvas(Canvas& canvas, HWND window, int width, int height);
// Deletes the device context and the bitmap and sets both to null.
void ReleaseCanvas(Canvas& canvas);

// Lays out the view for image: the fit zoom while the viewport fits the view,
// which scroll bars it needs, and the scroll position kept in range (so a
// smaller image or a larger view clamps it).
void LayOutImageView(Canvas& canvas, const ImageRecord& image);
// Sets the zoom, keeping the image point under view pixel (x, y) in place,
// and lays out again; the viewport no longer fits the view.
void ZoomImageView(Canvas& canvas, const ImageRecord& image, Zoom zoom, int x, int y);

// Lays out the view (LayOutImageView), then draws the visible part of image
// at the viewport's zoom and scroll, the top of the picture at the top, with
// the view background around it and under the scroll bars, and the
// selection's outline over it. With no image it draws nothing.
void RenderImage(Canvas& canvas, const ImageRecord& image);
// WM_PAINT: copies the whole canvas to the client area, whatever was invalid.
void PaintCanvas(const Canvas& canvas, HWND window);
// Resizes window, at its present top-left corner, so that its client area is
// width x height.
void FitWindowToCanvas(HWND window, int width, int height);
