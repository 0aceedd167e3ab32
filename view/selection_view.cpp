// The selection's outline and panel line (selection_view.h).
#include "view/selection_view.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "image/file_info.h"
#include "view/gdi_scope.h"
#include "view/panel_layout.h"
#include "viewport/selection_rect.h"

namespace {

// Draws a selection as dashes in two alternating colours, along a rectangle's edges or along a
// line, and writes its description into the panel. Positions start as image pixels, are turned
// into positions in the zoomed content, and become view positions once the scroll is subtracted.
// The outlines go into the same bitmap as the picture, so they have to be drawn after it. The
// selection and the highlight share one rectangle routine and differ in their colours.
constexpr wchar_t kInfoFace[] = L"ＭＳ Ｐゴシック";
constexpr int kInfoFontHeight = 12;
constexpr int kLineBoxHeight = kInfoFontHeight + 2;

// One edge, along x (horizontal) or y, from view position begin to end
// (exclusive) at the fixed view position `at`, clipped to the visible part
// [0, limit) and at inside [0, otherLimit). Dashes follow content positions
// (offset = scroll), so that they stay put on the image while it scrolls.
void DrawEdge(HDC dc, HBRUSH dark, HBRUSH light, bool horizontal, int64_t at, int64_t begin,
              int64_t end, int64_t offset, int limit, int otherLimit) {
    if (at < 0 || at >= otherLimit) return;
    // Clipped before the loop, so that an edge far longer than the view at a high zoom costs no
    // more than its visible part.
    begin = std::max<int64_t>(begin, 0);
    end = std::min<int64_t>(end, limit);
    for (int64_t p = begin; p < end;) {
        const int64_t content = p + offset;
        // Ends the run at the next dash boundary of the content. With a dash of 4 and a scroll of
        // 6, view position 0 is content 6: the run ends at 0 + 4 - 2 = 2 and is light, as 6 / 4 =
        // 1 is odd; the next starts at content 8 and is dark.
        const int64_t runEnd = std::min(end, p + kSelectionDash - content % kSelectionDash);
        const bool isDark = (content / kSelectionDash) % 2 == 0;
        RECT box = horizontal ? RECT{static_cast<LONG>(p), static_cast<LONG>(at),
                                     static_cast<LONG>(runEnd), static_cast<LONG>(at + 1)}
                              : RECT{static_cast<LONG>(at), static_cast<LONG>(p),
                                     static_cast<LONG>(at + 1), static_cast<LONG>(runEnd)};
        FillRect(dc, &box, isDark ? dark : light);
        p = runEnd;
    }
}

}  // namespace

namespace {

void DrawOutline(Canvas& canvas, const ImageRecord& image,
                 const std::optional<PixelRect>& selection, COLORREF darkColour,
                 COLORREF lightColour) {
    if (!selection.has_value()) return;
    const ContentRect on =
        RectOnContent(*selection, canvas.viewport.zoom, image.Width(), image.Height());
    const int64_t scrollX = canvas.viewport.scrollX;
    const int64_t scrollY = canvas.viewport.scrollY;
    const int64_t left = on.left - scrollX;
    const int64_t right = on.right - scrollX;  // exclusive
    const int64_t top = on.top - scrollY;
    const int64_t bottom = on.bottom - scrollY;
    const int width = canvas.layout.visibleWidth;
    const int height = canvas.layout.visibleHeight;
    ScopedBrush dark(CreateSolidBrush(darkColour));
    ScopedBrush light(CreateSolidBrush(lightColour));
    HDC dc = canvas.dc;
    DrawEdge(dc, dark.get(), light.get(), true, top, left, right, scrollX, width, height);
    // The bottom is exclusive, so the edge lies on the last row inside the selection.
    DrawEdge(dc, dark.get(), light.get(), true, bottom - 1, left, right, scrollX, width, height);
    // For the vertical edges the limits change places: the run is clipped to the height and the
    // fixed position tested against the width. Corner pixels belong to two edges, and these later
    // ones decide their colour.
    DrawEdge(dc, dark.get(), light.get(), false, left, top, bottom, scrollY, height, width);
    DrawEdge(dc, dark.get(), light.get(), false, right - 1, top, bottom, scrollY, height, width);
}

}  // namespace

void DrawSelectionOutline(Canvas& canvas, const ImageRecord& image,
                          const std::optional<PixelRect>& selection) {
    DrawOutline(canvas, image, selection, RGB(0, 0, 0), RGB(255, 255, 255));
}

void DrawLineSelection(Canvas& canvas, const ImageRecord& image,
                       const std::optional<PixelLine>& line) {
    if (!line.has_value()) return;
    const Zoom zoom = canvas.viewport.zoom;
    // The view pixel that shows a pixel's centre: the middle of the content
    // pixels that show it.
    const auto centre = [&](int32_t pixel, int64_t length) {
        // If the pixel begins at content 20 and the next one at 24, this gives (20 + 24 - 1) / 2 =
        // 21.
        return (FirstContentPixel(pixel, zoom, length) +
                FirstContentPixel(pixel + 1, zoom, length) - 1) /
               2;
    };
    const int64_t x1 = centre(line->x1, image.Width()) - canvas.viewport.scrollX;
    const int64_t y1 = centre(line->y1, image.Height()) - canvas.viewport.scrollY;
    const int64_t x2 = centre(line->x2, image.Width()) - canvas.viewport.scrollX;
    const int64_t y2 = centre(line->y2, image.Height()) - canvas.viewport.scrollY;
    // One step for each view pixel along the longer axis, so that the line has no gaps. It is 0
    // when both ends fall on the same view pixel; the loop then draws that single point.
    const int64_t steps = std::max(std::llabs(x2 - x1), std::llabs(y2 - y1));
    const POINT offset = PictureOffsetOf(canvas);
    const int width = canvas.layout.visibleWidth;
    const int height = canvas.layout.visibleHeight;
    for (int64_t i = 0; i <= steps; ++i) {
        // Rounded to nearest, halves away from the start.
        const int64_t x =
            steps == 0 ? x1 : x1 + ((x2 - x1) * i * 2 + (x2 >= x1 ? steps : -steps)) / (2 * steps);
        // Integer division cuts toward zero, so the added half takes the sign of the difference.
        // From 0 to 3 in 10 steps, i = 5 gives (30 + 10) / 20 = 2; from 0 to -3 it gives (-30 -
        // 10) / 20 = -2.
        const int64_t y =
            steps == 0 ? y1 : y1 + ((y2 - y1) * i * 2 + (y2 >= y1 ? steps : -steps)) / (2 * steps);
        // Skips the point instead of ending the loop, since a line that starts outside the view
        // may still enter it. The dashes count from the line's start, so they do not shift along
        // it while scrolling.
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        const bool isDark = (i / kSelectionDash) % 2 == 0;
        SetPixelV(canvas.dc, static_cast<int>(x + offset.x), static_cast<int>(y + offset.y),
                  isDark ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
}

void DrawHighlightOutline(Canvas& canvas, const ImageRecord& image) {
    // A box of a picture since changed in size is not drawn.
    const std::optional<PixelRect>& box = canvas.highlight;
    if (!box.has_value() || box->x < 0 || box->y < 0 || box->width <= 0 || box->height <= 0 ||
        box->x + box->width > image.Width() || box->y + box->height > image.Height())
        return;
    DrawOutline(canvas, image, canvas.highlight, RGB(255, 0, 0), RGB(255, 255, 0));
}

int SelectionLineTop(int canvasHeight) {
    const int underDepth = kInfoFirstLineY + kInfoLineCount * kInfoLineSpacing;
    // With five file lines the first value is 20 + 5 * 20 = 120. A canvas 400 high allows only 400
    // - 270 - 14 - 2 = 114, which keeps the box 2 pixels above the coordinate strip; from a height
    // of 406 on, 120 is used.
    return std::min(underDepth, canvasHeight - kCoordinateTop - kLineBoxHeight - 2);
}

void DrawSelectionLine(Canvas& canvas, const std::optional<PixelRect>& selection,
                       const std::optional<PixelLine>& line) {
    HDC dc = canvas.dc;
    const int top = SelectionLineTop(canvas.totalHeight);
    const int left = canvas.viewWidth + kPanelFrameWidth;
    const RECT box{left, top, canvas.totalWidth - kPanelFrameWidth, top + kLineBoxHeight};
    ScopedBrush fill(CreateSolidBrush(kPanelFillColour));
    // Filled before the test, so that the text goes away once nothing is selected.
    FillRect(dc, &box, fill.get());
    if (!selection.has_value() && !line.has_value()) return;
    // A rectangle takes precedence when both are given.
    const std::wstring text =
        selection.has_value() ? FormatSelectionLine(*selection) : FormatLineSelection(*line);
    ScopedFont font(CreateFontW(kInfoFontHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                                SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                PROOF_QUALITY, FIXED_PITCH | FF_MODERN, kInfoFace));
    ScopedSelection useFont(dc, font.get());
    ScopedTextStyle textStyle(dc, RGB(0, 0, 0), TRANSPARENT);
    TextOutW(dc, canvas.viewWidth + kInfoTextX, top, text.c_str(), static_cast<int>(text.size()));
}
