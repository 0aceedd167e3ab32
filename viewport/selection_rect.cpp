// Drag rectangles, the drag's scrolling and a rectangle's place on the view.
#include "viewport/selection_rect.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The image pixel of content position `position` along an axis. Before the
// zoomed image it is the first pixel and past it the last, not the pixels
// that the first and last view pixels show: below 100 % those lie inside the
// image, and a drag past the edge must reach the edge.
int64_t ClampedPixel(int64_t position, Zoom zoom, int64_t length) {
    if (position < 0) return 0;
    if (position >= ZoomedLength(length, zoom)) return length - 1;
    return ContentToImageCentre(position, zoom, length);
}

// The span from press to current along an axis, both included, as a start
// and a length.
void Span(int64_t press, int64_t current, int32_t& start, int32_t& length) {
    start = static_cast<int32_t>(std::min(press, current));
    length = static_cast<int32_t>(std::max(press, current) - std::min(press, current) + 1);
}

}  // namespace

ImagePoint DragPoint(const Viewport& viewport, int64_t imageWidth, int64_t imageHeight, int x,
                     int y) {
    return {ClampedPixel(viewport.scrollX + x, viewport.zoom, imageWidth),
            ClampedPixel(viewport.scrollY + y, viewport.zoom, imageHeight)};
}

PixelRect DragRectangle(ImagePoint press, ImagePoint current, bool square, int64_t imageWidth,
                        int64_t imageHeight) {
    press.x = std::clamp<int64_t>(press.x, 0, imageWidth - 1);
    press.y = std::clamp<int64_t>(press.y, 0, imageHeight - 1);
    current.x = std::clamp<int64_t>(current.x, 0, imageWidth - 1);
    current.y = std::clamp<int64_t>(current.y, 0, imageHeight - 1);
    PixelRect rect;
    if (!square) {
        Span(press.x, current.x, rect.x, rect.width);
        Span(press.y, current.y, rect.y, rect.height);
        return rect;
    }
    const bool right = current.x >= press.x;
    const bool down = current.y >= press.y;
    // The room from press to the image's edge in the drag's direction, press included.
    const int64_t roomX = right ? imageWidth - press.x : press.x + 1;
    const int64_t roomY = down ? imageHeight - press.y : press.y + 1;
    const int64_t wanted =
        std::max(std::abs(current.x - press.x), std::abs(current.y - press.y)) + 1;
    const int64_t side = std::min({wanted, roomX, roomY});
    Span(press.x, right ? press.x + side - 1 : press.x - side + 1, rect.x, rect.width);
    Span(press.y, down ? press.y + side - 1 : press.y - side + 1, rect.y, rect.height);
    return rect;
}

int64_t DragScrollStep(int64_t position, int64_t visibleLength) {
    if (position < 0) return position;
    if (position >= visibleLength) return position - visibleLength + 1;
    return 0;
}

int64_t FirstContentPixel(int64_t pixel, Zoom zoom, int64_t length) {
    if (pixel >= length) return ZoomedLength(length, zoom);
    // The smallest p with floor((2p + 1) den / (2 num)) >= pixel, that is
    // (2p + 1) den >= 2 num pixel: p = ceil((2 num pixel - den) / (2 den)).
    const int64_t numerator = 2 * zoom.num * pixel - zoom.den;
    if (numerator <= 0) return 0;
    return (numerator + 2 * zoom.den - 1) / (2 * zoom.den);
}

ContentRect RectOnContent(const PixelRect& rect, Zoom zoom, int64_t imageWidth,
                          int64_t imageHeight) {
    auto span = [&](int64_t start, int64_t length, int64_t axis, int64_t& begin, int64_t& end) {
        const int64_t content = ZoomedLength(axis, zoom);
        begin = std::min(FirstContentPixel(start, zoom, axis), std::max<int64_t>(0, content - 1));
        end = std::max(FirstContentPixel(start + length, zoom, axis), begin + 1);
    };
    ContentRect out;
    span(rect.x, rect.width, imageWidth, out.left, out.right);
    span(rect.y, rect.height, imageHeight, out.top, out.bottom);
    return out;
}
