// The geometry of the image view: how large the zoomed image is, which scroll
// bars it needs, how far it scrolls, which image pixel lies under a client
// point, and zooming about a point. The view is the client area left of the
// panel; scroll bars, when shown, take their thickness from its right and
// bottom edges. Positions are in view pixels of the zoomed image ("content"),
// so the scroll position is the content point at the view's top-left corner.
#pragma once

#include <cstdint>

#include "viewport/zoom.h"

// Content longer than this is refused by the zoom steps, so that scroll
// positions stay well inside the 32-bit ranges of scroll bars and messages.
constexpr int64_t kMaxContentLength = int64_t{1} << 30;

// What the view shows of the image: the zoom, the scroll position, and
// whether the zoom follows the view's size (set by fitting, cleared by any
// other zoom).
struct Viewport {
    Zoom zoom;
    int64_t scrollX = 0;
    int64_t scrollY = 0;
    bool fitsView = false;
};

// The sizes that follow from the image, the zoom and the view's size.
struct ViewLayout {
    int64_t contentWidth = 0;  // the zoomed image
    int64_t contentHeight = 0;
    int visibleWidth = 0;  // the part of the view left free by the scroll bars
    int visibleHeight = 0;
    bool horizontalBar = false;
    bool verticalBar = false;
    int64_t maxScrollX = 0;
    int64_t maxScrollY = 0;
};

// A bar is needed where the content is larger than the view; a bar takes
// barThickness from the other direction, which can make that one need a bar
// too. An empty image (0 x 0) needs none.
ViewLayout LayOutView(int64_t imageWidth, int64_t imageHeight, Zoom zoom, int viewWidth,
                      int viewHeight, int barThickness);

// Keeps the scroll position within 0 to the layout's maximum.
void ClampScroll(Viewport& viewport, const ViewLayout& layout);

struct ImagePoint {
    int64_t x;  // from the left
    int64_t y;  // from the top of the picture
};

// The image pixel (along one axis of length image pixels) that holds the
// centre of content pixel position of the zoomed image, which lies inside it;
// with other factors than whole ones the last content pixel's centre can lie
// just past the image, which still gives its last pixel. Content below 2^31
// and den below 2^27 keep the product within 64 bits.
int64_t ContentToImageCentre(int64_t position, Zoom zoom, int64_t length);

// The image pixel under the view pixel (x, y), counted from the view's
// top-left corner: the one that holds the view pixel's centre, or the image's
// last pixel where a view pixel that shows the image's edge has its centre
// just past it. Past the zoomed image the point lies outside the image.
ImagePoint ViewToImage(const Viewport& viewport, int64_t imageWidth, int64_t imageHeight, int x,
                       int y);

// Changes the zoom to zoom, keeping the image point under the view pixel
// (x, y) where it is as far as the new scroll range allows, and clears
// fitsView. The caller lays out the view again with the new zoom and passes
// that layout.
void ZoomAbout(Viewport& viewport, Zoom zoom, int x, int y, const ViewLayout& newLayout);

// ZoomStepIn or ZoomStepOut (direction > 0 or < 0), unless the zoomed image
// would exceed kMaxContentLength; then the zoom stays.
Zoom NextZoom(Zoom zoom, int direction, int64_t imageWidth, int64_t imageHeight);
