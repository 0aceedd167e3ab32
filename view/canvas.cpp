// Canvas creation and release, the view's layout, the image view and the
// paint step.
#include "view/canvas.h"

#include <algorithm>
#include <cstring>

#include "image/memory.h"
#include "view/selection_view.h"
#include "viewport/view_sampler.h"

namespace {

// Draws the image view into an off-screen bitmap that painting then copies to the window.
// InitCanvas or ResizeCanvas must first create the bitmap and set the geometry. RenderImage then
// lays out the picture, fills the background round it, transfers the sampled pixels in bands and
// draws the outlines on top; PaintCanvas only copies the result. The Canvas carries the state
// shared by these steps: the handles, sizes, viewport and layout.
void CreateCanvasBitmap(Canvas& canvas, HWND window, int width, int height) {
    ReleaseCanvas(canvas);
    HDC windowDc = GetDC(window);
    canvas.dc = CreateCompatibleDC(windowDc);
    // Made from the window's context, because a new memory context holds a monochrome bitmap and
    // one compatible with it would be monochrome too.
    canvas.bitmap = CreateCompatibleBitmap(windowDc, width, height);
    ReleaseDC(window, windowDc);
    // The canvas keeps its bitmap selected for its whole life; ReleaseCanvas
    // deletes the device context first, which lets go of the bitmap.
    SelectObject(canvas.dc, canvas.bitmap);
}

int PanelWidthOf(const Canvas& canvas) {
    return canvas.fullScreen ? 0 : kPanelWidth;
}

// viewWidth is the view alone; the panel is added to it for the total, so fullScreen must already
// have its new value.
void SetGeometry(Canvas& canvas, int viewWidth, int viewHeight) {
    canvas.barThickness = GetSystemMetrics(SM_CXVSCROLL);
    canvas.viewWidth = viewWidth;
    canvas.viewHeight = viewHeight;
    canvas.totalWidth = viewWidth + PanelWidthOf(canvas);
    canvas.totalHeight = viewHeight;
    canvas.originX = 0;
    canvas.originY = 0;
}

// Rows per block transfer: bounds the staging buffer to about 1 MiB whatever
// the view's size.
constexpr std::size_t kBandPixels = 256 * 1024;

void FillView(HDC dc, COLORREF colour, int left, int top, int right, int bottom) {
    // Empty or reversed areas are skipped, so RenderImage can pass all four margins without
    // testing them.
    if (left >= right || top >= bottom) return;
    const RECT area{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

}  // namespace

void InitCanvas(Canvas& canvas, HWND window) {
    // Set before SetGeometry, which reads it for the panel's width. The canvas handles must be
    // null or valid by now, since creating the bitmap releases the old ones.
    canvas.fullScreen = false;
    CreateCanvasBitmap(canvas, window, kStartViewWidth + kPanelWidth, kStartViewHeight);
    SetGeometry(canvas, kStartViewWidth, kStartViewHeight);
    canvas.viewport = Viewport{};
    canvas.layout = ViewLayout{};
    canvas.readoutShown = false;
}

SIZE CanvasSizeForImage(const ImageRecord& image) {
    // The minimum applies to the view alone; the panel comes on top of it.
    return {std::max(image.Width(), kMinViewWidth) + kPanelWidth,
            std::max(image.Height(), kMinViewHeight)};
}

void ResizeCanvas(Canvas& canvas, HWND window, int width, int height) {
    // Never narrower than the panel and a one-pixel view, whatever the
    // window's size.
    width = std::max(width, PanelWidthOf(canvas) + 1);
    height = std::max(height, 1);
    CreateCanvasBitmap(canvas, window, width, height);
    // The view gets what the panel leaves, at least one pixel by the limit above. The new bitmap
    // has no picture until the next RenderImage.
    SetGeometry(canvas, width - PanelWidthOf(canvas), height);
}

// Setting the handles to null makes a second call do nothing, and lets CreateCanvasBitmap call
// this whether or not a bitmap exists.
void ReleaseCanvas(Canvas& canvas) {
    if (canvas.dc != nullptr) {
        DeleteDC(canvas.dc);
        canvas.dc = nullptr;
    }
    if (canvas.bitmap != nullptr) {
        DeleteObject(canvas.bitmap);
        canvas.bitmap = nullptr;
    }
}

void LayOutImageView(Canvas& canvas, const ImageRecord& image) {
    const int64_t width = image.Width();
    const int64_t height = image.Height();
    Viewport& viewport = canvas.viewport;
    // While fitsView is set, the zoom is worked out anew at each layout, so it follows changes of
    // the view's or the picture's size. The scroll returns to the origin.
    if (viewport.fitsView && width > 0 && height > 0) {
        viewport.zoom =
            FitZoom(width, height, std::max(canvas.viewWidth, 1), std::max(canvas.viewHeight, 1));
        viewport.scrollX = 0;
        viewport.scrollY = 0;
    }
    canvas.layout = LayOutView(width, height, viewport.zoom, canvas.viewWidth, canvas.viewHeight,
                               canvas.barThickness);
    // Comes last, since the limits of the scroll depend on the new layout.
    ClampScroll(viewport, canvas.layout);
}

void ZoomImageView(Canvas& canvas, const ImageRecord& image, Zoom zoom, int x, int y) {
    const ViewLayout layout = LayOutView(image.Width(), image.Height(), zoom, canvas.viewWidth,
                                         canvas.viewHeight, canvas.barThickness);
    // (x, y) is a point of the view; the zoom goes about the picture's point
    // under it, which full screen may show off the view's corner.
    const POINT offset = PictureOffsetOf(canvas);
    // x and y become relative to the picture. The offset is taken before canvas.layout is
    // replaced, so it belongs to the picture as it is still shown.
    ZoomAbout(canvas.viewport, zoom, x - offset.x, y - offset.y, layout);
    canvas.layout = layout;
}

void RenderImage(Canvas& canvas, const ImageRecord& given,
                 const std::optional<PixelRect>& selection, const std::optional<PixelLine>& line) {
    // A preview takes the place of the given image for the layout, the pixels and the outlines
    // alike.
    const ImageRecord& image = canvas.preview != nullptr ? *canvas.preview : given;
    const int width = image.Width();
    const int height = image.Height();
    if (width <= 0 || height <= 0 || image.red == nullptr) return;
    // Must precede the drawn size and the offset, which are asked of the canvas after its layout
    // is up to date.
    LayOutImageView(canvas, image);
    const SIZE drawn = DrawnSizeOf(canvas);
    const int visibleWidth = drawn.cx;
    const int visibleHeight = drawn.cy;
    // Under the scroll bars, and their corner; in full screen all round the picture.
    const COLORREF backgroundColour = ViewBackgroundOf(canvas);
    const POINT offset = PictureOffsetOf(canvas);
    const int right = offset.x + visibleWidth;
    const int bottom = offset.y + visibleHeight;
    // Four strips surround the picture without covering it. For a 200 by 100 view with a 100 by 50
    // picture at (10, 20), they are the rows 0 to 20 and 70 to 100 in full width, and between them
    // the columns 0 to 10 and 110 to 200.
    FillView(canvas.dc, backgroundColour, 0, 0, canvas.viewWidth, offset.y);
    FillView(canvas.dc, backgroundColour, 0, offset.y, offset.x, bottom);
    FillView(canvas.dc, backgroundColour, right, offset.y, canvas.viewWidth, bottom);
    FillView(canvas.dc, backgroundColour, 0, bottom, canvas.viewWidth, canvas.viewHeight);
    if (visibleWidth <= 0 || visibleHeight <= 0) return;

    // A width of 1000 gives 262144 / 1000 = 262 rows, so 600 rows go in bands of 262, 262 and 76.
    // A view wider than kBandPixels would give 0, which the clamp raises to one row.
    const int bandRows = static_cast<int>(
        std::clamp<std::size_t>(kBandPixels / static_cast<std::size_t>(visibleWidth), 1,
                                static_cast<std::size_t>(visibleHeight)));
    ScratchBuffer band =
        AllocateScratch(static_cast<std::size_t>(bandRows) * visibleWidth * sizeof(uint32_t));
    uint32_t* pixels = reinterpret_cast<uint32_t*>(band.get());

    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = visibleWidth;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    const PlaneSource planes = PlanesOf(image);
    // A COLORREF keeps red in its lowest byte, while a 32-bit DIB pixel keeps blue there, so the
    // colour is taken apart and packed again.
    const uint32_t background = PackViewPixel(
        GetRValue(backgroundColour), GetGValue(backgroundColour), GetBValue(backgroundColour));
    for (int firstRow = 0; firstRow < visibleHeight; firstRow += bandRows) {
        const int rows = std::min(bandRows, visibleHeight - firstRow);
        // The scroll moves down by the rows already sent, so the bands join without a seam.
        SampleView(planes, canvas.viewport.zoom, canvas.viewport.scrollX,
                   canvas.viewport.scrollY + firstRow, visibleWidth, rows, background, pixels,
                   visibleWidth);
        // A negative height makes the band a top-down DIB: its first row is
        // the band's top screen row.
        info.bmiHeader.biHeight = -rows;
        SetDIBitsToDevice(canvas.dc, offset.x, offset.y + firstRow, visibleWidth, rows, 0, 0, 0,
                          rows, pixels, &info, DIB_RGB_COLORS);
    }
    // The outlines follow the last band, which would otherwise paint over them.
    DrawSelectionOutline(canvas, image, selection);
    DrawLineSelection(canvas, image, line);
    DrawHighlightOutline(canvas, image);
}

void PaintCanvas(const Canvas& canvas, HWND window) {
    // BeginPaint also marks the window's invalid area as painted; without it Windows would keep
    // sending WM_PAINT.
    PAINTSTRUCT paint;
    HDC windowDc = BeginPaint(window, &paint);
    BitBlt(windowDc, 0, 0, canvas.totalWidth, canvas.totalHeight, canvas.dc, canvas.originX,
           canvas.originY, SRCCOPY);
    EndPaint(window, &paint);
}

void FitWindowToCanvas(HWND window, int width, int height) {
    RECT outer;
    RECT client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // Outer size less client size is the frame, to which the wanted client size is added: 816
    // outside, 800 inside and a width of 1000 give 1016. A client rectangle starts at 0, so its
    // right and bottom are its size.
    MoveWindow(window, outer.left, outer.top, (outer.right - outer.left) - client.right + width,
               (outer.bottom - outer.top) - client.bottom + height, TRUE);
}
