// The selection's rectangle on the view: which image pixels a drag with the
// mouse selects (from the pixel under the press to the pixel under the
// pointer, both included, whole pixels at any zoom, clamped to the image,
// square on request), how far a drag past the view's edge scrolls, and which
// view pixels show a rectangle, where its outline is drawn. Portable: the
// window turns mouse messages into these calls and draws what they give.
#pragma once

#include <cstdint>

#include "image/pixel_rect.h"
#include "viewport/view_geometry.h"

// The image pixel under the view pixel (x, y) for a drag: as ViewToImage,
// but a point past the zoomed image, or past the view's edge on any side,
// gives the image's nearest edge pixel. The image has at least one pixel.
ImagePoint DragPoint(const Viewport& viewport, int64_t imageWidth, int64_t imageHeight, int x,
                     int y);

// The rectangle from press to current (image pixels, both included), for an
// image of imageWidth x imageHeight that holds both points. square: a square
// whose side is the longer of the two spans, grown from press toward current
// and shortened as far as the image's edge requires, so that it stays square.
PixelRect DragRectangle(ImagePoint press, ImagePoint current, bool square, int64_t imageWidth,
                        int64_t imageHeight);

// How many view pixels a drag scrolls along one axis per step while the
// pointer is at position, for a view of visibleLength pixels: 0 inside it,
// else the distance past its edge, negative before it.
int64_t DragScrollStep(int64_t position, int64_t visibleLength);

// The first content pixel (view pixel of the zoomed image) that shows image
// pixel `pixel` of an axis of length pixels, the one whose centre lies in it
// (ContentToImageCentre); ZoomedLength(length) for pixel == length.
int64_t FirstContentPixel(int64_t pixel, Zoom zoom, int64_t length);

// The content pixels that show rect, [left, right) x [top, bottom), at least
// one pixel each way: below 100 % a narrow rectangle may hold no pixel's
// centre, and its outline is still drawn.
struct ContentRect {
    int64_t left, top, right, bottom;
};
ContentRect RectOnContent(const PixelRect& rect, Zoom zoom, int64_t imageWidth,
                          int64_t imageHeight);
