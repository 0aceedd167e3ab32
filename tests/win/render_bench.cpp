// lumarin-render-bench: how long RenderImage takes to draw the view of a
// photo-sized image into a canvas of a 1920 x 1080 client area, sampling and
// block transfers together, at 100 % (as each scroll step does) and at the
// fit zoom, next to the per-pixel SetPixel definition on a smaller piece.
// Prints figures; asserts nothing.
//   lumarin-render-bench [WIDTH HEIGHT]   (default 4000 x 3000, 12 megapixels)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <random>

#include "image/memory.h"
#include "view/canvas.h"

namespace {

ImageRecord RandomImage(int width, int height) {
    ImageRecord image;
    ResetImage(image);
    SetImageSize(image, width, height);
    const std::size_t n = PixelCount(image);
    image.red = AllocateBytes(n);
    image.green = AllocateBytes(n);
    image.blue = AllocateBytes(n);
    std::mt19937 random(1);
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t v = random();
        image.red[i] = static_cast<uint8_t>(v);
        image.green[i] = static_cast<uint8_t>(v >> 8);
        image.blue[i] = static_cast<uint8_t>(v >> 16);
    }
    return image;
}

double Milliseconds(LARGE_INTEGER start, LARGE_INTEGER end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 4000;
    const int height = argc > 2 ? std::atoi(argv[2]) : 3000;
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ImageRecord image = RandomImage(width, height);
    Canvas canvas{};
    ResizeCanvas(canvas, window, 1920, 1080);

    for (const bool fit : {false, true}) {
        canvas.viewport = Viewport{};
        canvas.viewport.fitsView = fit;
        canvas.viewport.scrollX = width / 2;
        canvas.viewport.scrollY = height / 2;
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            // A scroll step between runs, as the arrow keys make.
            canvas.viewport.scrollX += 32;
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            RenderImage(canvas, image, std::nullopt);
            GdiFlush();
            QueryPerformanceCounter(&end);
            best = std::min(best, Milliseconds(start, end));
        }
        std::printf("RenderImage of %d x %d into a 1920 x 1080 client, %s: %.1f ms (best of 5)\n",
                    width, height, fit ? "fit zoom" : "100 %", best);
    }

    // SetPixel per pixel, on a 500 x 500 piece, scaled to the full image.
    const int piece = 500;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int y = 0; y < piece; ++y)
        for (int x = 0; x < piece; ++x) SetPixel(canvas.dc, x, y, RGB(x, y, x ^ y));
    GdiFlush();
    QueryPerformanceCounter(&end);
    const double perPixel = Milliseconds(start, end) / (piece * piece);
    std::printf("SetPixel: %.3f us a pixel, %.0f ms for %d x %d\n", perPixel * 1000.0,
                perPixel * width * height, width, height);

    ReleaseCanvas(canvas);
    ClearImage(image);
    DestroyWindow(window);
    return 0;
}
