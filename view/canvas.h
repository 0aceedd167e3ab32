// The canvas: the off-screen bitmap that holds everything the main window
// shows, the image view on the left and the information panel on the right.
// It is as large as the client area, whatever the image's size: the view
// shows the part of the image that the viewport names, sampled from the
// planes (viewport/), never a bitmap of the whole image. Nothing is drawn on
// the window itself; the paint step copies the whole canvas in one block
// transfer. The record itself is canvas_record.h, which the panel and the
// selection's outline draw into; panel drawing is in panel.h.
#pragma once

#include <windows.h>

#include <optional>

#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "view/canvas_record.h"
#include "viewport/selection_line.h"
#include "viewport/view_geometry.h"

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
// the view background around it and under the scroll bars, and the outline
// of selection (the document's, in image pixels; none without one) over it,
// or the dashed line of a line selection. With no image it draws nothing.
// While the canvas has a preview, that picture is drawn in image's place.
void RenderImage(Canvas& canvas, const ImageRecord& image,
                 const std::optional<PixelRect>& selection,
                 const std::optional<PixelLine>& line = std::nullopt);
// WM_PAINT: copies the whole canvas to the client area, whatever was invalid.
void PaintCanvas(const Canvas& canvas, HWND window);
// Resizes window, at its present top-left corner, so that its client area is
// width x height.
void FitWindowToCanvas(HWND window, int width, int height);
