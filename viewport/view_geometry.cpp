// Layout, scroll limits, the image point under a view point and zooming about it.
#include "viewport/view_geometry.h"

#include <algorithm>
#include <cmath>

ViewLayout LayOutView(int64_t imageWidth, int64_t imageHeight, Zoom zoom, int viewWidth,
                      int viewHeight, int barThickness) {
    ViewLayout layout;
    layout.contentWidth = ZoomedLength(imageWidth, zoom);
    layout.contentHeight = ZoomedLength(imageHeight, zoom);
    bool horizontal = false;
    bool vertical = layout.contentHeight > viewHeight;
    // One bar narrows the room of the other direction; twice settles it.
    for (int pass = 0; pass < 2; ++pass) {
        horizontal = layout.contentWidth > viewWidth - (vertical ? barThickness : 0);
        vertical = layout.contentHeight > viewHeight - (horizontal ? barThickness : 0);
    }
    layout.horizontalBar = horizontal;
    layout.verticalBar = vertical;
    layout.visibleWidth = std::max(0, viewWidth - (vertical ? barThickness : 0));
    layout.visibleHeight = std::max(0, viewHeight - (horizontal ? barThickness : 0));
    layout.maxScrollX = std::max<int64_t>(0, layout.contentWidth - layout.visibleWidth);
    layout.maxScrollY = std::max<int64_t>(0, layout.contentHeight - layout.visibleHeight);
    return layout;
}

void ClampScroll(Viewport& viewport, const ViewLayout& layout) {
    viewport.scrollX = std::clamp<int64_t>(viewport.scrollX, 0, layout.maxScrollX);
    viewport.scrollY = std::clamp<int64_t>(viewport.scrollY, 0, layout.maxScrollY);
}

int64_t ContentToImageCentre(int64_t position, Zoom zoom, int64_t length) {
    return std::min((2 * position + 1) * zoom.den / (2 * zoom.num), length - 1);
}

namespace {

// ContentToImageCentre inside the zoomed image; past it, a point outside the
// image. Positions are never negative.
int64_t ContentToImage(int64_t position, Zoom zoom, int64_t length) {
    if (position < ZoomedLength(length, zoom)) return ContentToImageCentre(position, zoom, length);
    return std::max((2 * position + 1) * zoom.den / (2 * zoom.num), length);
}

}  // namespace

ImagePoint ViewToImage(const Viewport& viewport, int64_t imageWidth, int64_t imageHeight, int x,
                       int y) {
    return {ContentToImage(viewport.scrollX + x, viewport.zoom, imageWidth),
            ContentToImage(viewport.scrollY + y, viewport.zoom, imageHeight)};
}

void ZoomAbout(Viewport& viewport, Zoom zoom, int x, int y, const ViewLayout& newLayout) {
    // The image point (continuous) at the centre of view pixel (x, y), then
    // the scroll that brings it back under that pixel's centre at the new
    // zoom. Doubles hold these positions exactly enough: content is below
    // 2^31 and the error stays far below one view pixel.
    const Zoom old = viewport.zoom;
    const double imageX =
        (static_cast<double>(viewport.scrollX + x) + 0.5) * old.den / static_cast<double>(old.num);
    const double imageY =
        (static_cast<double>(viewport.scrollY + y) + 0.5) * old.den / static_cast<double>(old.num);
    viewport.zoom = zoom;
    viewport.fitsView = false;
    viewport.scrollX =
        static_cast<int64_t>(std::floor(imageX * zoom.num / static_cast<double>(zoom.den) - x));
    viewport.scrollY =
        static_cast<int64_t>(std::floor(imageY * zoom.num / static_cast<double>(zoom.den) - y));
    ClampScroll(viewport, newLayout);
}

Zoom NextZoom(Zoom zoom, int direction, int64_t imageWidth, int64_t imageHeight) {
    const Zoom next = direction > 0 ? ZoomStepIn(zoom) : ZoomStepOut(zoom);
    if (ZoomedLength(imageWidth, next) > kMaxContentLength ||
        ZoomedLength(imageHeight, next) > kMaxContentLength)
        return zoom;
    return next;
}
