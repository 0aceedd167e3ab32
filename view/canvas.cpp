// Canvas creation and release, the image view and the paint step.
#include "view/canvas.h"

#include <algorithm>
#include <cstring>

#include "image/memory.h"

namespace {

void CreateCanvasBitmap(Canvas& canvas, HWND window, int width, int height) {
    ReleaseCanvas(canvas);
    HDC windowDc = GetDC(window);
    canvas.dc = CreateCompatibleDC(windowDc);
    canvas.bitmap = CreateCompatibleBitmap(windowDc, width, height);
    ReleaseDC(window, windowDc);
    // The canvas keeps its bitmap selected for its whole life; ReleaseCanvas
    // deletes the device context first, which lets go of the bitmap.
    SelectObject(canvas.dc, canvas.bitmap);
}

void SetGeometry(Canvas& canvas, int viewWidth, int viewHeight) {
    canvas.viewWidth = viewWidth;
    canvas.viewHeight = viewHeight;
    canvas.totalWidth = viewWidth + kPanelWidth;
    canvas.totalHeight = viewHeight;
    canvas.originX = 0;
    canvas.originY = 0;
}

// Rows per block transfer: bounds the staging buffer to about 1 MiB whatever
// the image size.
constexpr std::size_t kBandPixels = 256 * 1024;

}  // namespace

void InitCanvas(Canvas& canvas, HWND window) {
    CreateCanvasBitmap(canvas, window, kStartViewWidth + kPanelWidth, kStartViewHeight);
    SetGeometry(canvas, kStartViewWidth, kStartViewHeight);
}

void ResizeCanvas(Canvas& canvas, HWND window, const ImageRecord& image) {
    const int viewWidth = std::max(image.infoHeader.biWidth, kMinViewWidth);
    const int viewHeight = std::max(image.infoHeader.biHeight, kMinViewHeight);
    CreateCanvasBitmap(canvas, window, viewWidth + kPanelWidth, viewHeight);
    SetGeometry(canvas, viewWidth, viewHeight);
}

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

void RenderImage(Canvas& canvas, const ImageRecord& image) {
    const int width = image.infoHeader.biWidth;
    const int height = image.infoHeader.biHeight;
    if (width <= 0 || height <= 0 || image.red == nullptr) return;

    // A bottom-up DIB stores its rows in the planes' order (row 0 is the bottom
    // of the picture), so each band of plane rows goes out unflipped; the
    // device puts DIB row 0 of a band at the band's lowest screen row.
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(
        kBandPixels / static_cast<std::size_t>(width), 1, static_cast<std::size_t>(height)));
    ScratchBuffer band = AllocateScratch(static_cast<std::size_t>(bandRows) * width * 4);

    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    for (int firstRow = 0; firstRow < height; firstRow += bandRows) {
        const int rows = std::min(bandRows, height - firstRow);
        uint8_t* out = band.get();
        const std::size_t begin = static_cast<std::size_t>(firstRow) * width;
        const std::size_t end = begin + static_cast<std::size_t>(rows) * width;
        for (std::size_t i = begin; i < end; ++i) {
            *out++ = image.blue[i];
            *out++ = image.green[i];
            *out++ = image.red[i];
            *out++ = 0;
        }
        info.bmiHeader.biHeight = rows;
        // Plane rows firstRow .. firstRow + rows - 1 are screen rows
        // height - firstRow - rows .. height - 1 - firstRow.
        SetDIBitsToDevice(canvas.dc, 0, height - firstRow - rows, width, rows, 0, 0, 0, rows,
                          band.get(), &info, DIB_RGB_COLORS);
    }
}

void PaintCanvas(const Canvas& canvas, HWND window) {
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
    MoveWindow(window, outer.left, outer.top, (outer.right - outer.left) - client.right + width,
               (outer.bottom - outer.top) - client.bottom + height, TRUE);
}
