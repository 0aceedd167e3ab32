// Headers, planes and row placing for the codecs' decoded images.
#include "codecs/decoded_image.h"

#include <cstring>
#include <limits>

#include "image/memory.h"

namespace {

// Upright column u and row v (both from the top-left) of stored pixel (x, y)
// are u0 + ux * x + uy * y and v0 + vx * x + vy * y.
struct Turn {
    int64_t u0, ux, uy, v0, vx, vy;
};

Turn TurnFor(int orientation, int64_t w, int64_t h) {
    switch (orientation) {
        case 2:
            return {w - 1, -1, 0, 0, 0, 1};  // mirrored left to right
        case 3:
            return {w - 1, -1, 0, h - 1, 0, -1};  // turned 180 degrees
        case 4:
            return {0, 1, 0, h - 1, 0, -1};  // mirrored top to bottom
        case 5:
            return {0, 0, 1, 0, 1, 0};  // mirrored along the main diagonal
        case 6:
            return {h - 1, 0, -1, 0, 1, 0};  // stored row 0 is the right column
        case 7:
            return {h - 1, 0, -1, w - 1, -1, 0};  // mirrored along the other diagonal
        case 8:
            return {0, 0, 1, w - 1, -1, 0};  // stored row 0 is the left column
        default:
            return {0, 1, 0, 0, 0, 1};  // 1: as stored
    }
}

template <int kChannels, RowLayout kLayout>
void StoreContiguous(uint8_t* r, uint8_t* g, uint8_t* b, const uint8_t* s, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = s + static_cast<std::ptrdiff_t>(x) * kChannels;
        if constexpr (kLayout == RowLayout::kGray) {
            r[x] = g[x] = b[x] = p[0];
        } else if constexpr (kLayout == RowLayout::kRgb) {
            r[x] = p[0];
            g[x] = p[1];
            b[x] = p[2];
        } else {
            b[x] = p[0];
            g[x] = p[1];
            r[x] = p[2];
        }
    }
}

uint64_t pixelLimit = kMaxImagePixels;

}  // namespace

void SetPixelLimitForTesting(uint64_t pixels) {
    pixelLimit = pixels == 0 || pixels > kMaxImagePixels ? kMaxImagePixels : pixels;
}

bool OrientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

bool FitsPixelLimit(uint64_t width, uint64_t height) {
    if (width == 0 || height == 0) return false;
    if (width > pixelLimit || height > pixelLimit) return false;
    return width * height <= pixelLimit;
}

bool StartDecodedImage(ImageRecord& record, uint32_t storedWidth, uint32_t storedHeight,
                       int orientation, uint16_t bitsPerPixel, std::size_t fileSize,
                       RowSink& sink) {
    record.red = record.green = record.blue = nullptr;
    if (!FitsPixelLimit(storedWidth, storedHeight)) return false;  // too many pixels, or none
    if (fileSize > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return false;  // the size line shows a signed 32-bit bfSize
    if (orientation < 1 || orientation > 8) orientation = 1;
    const bool swap = OrientationSwapsSides(orientation);
    const int64_t w = swap ? storedHeight : storedWidth;  // upright
    const int64_t h = swap ? storedWidth : storedHeight;
    const int64_t stride = (w * 3 + 3) / 4 * 4;  // below 2^31 by the pixel limit

    // A file of another format wears the headers of its own 24-bit BMP form,
    // with its real size and depth for the panel.
    record.fileHeader = BmpFileHeader{0x4D42, static_cast<uint32_t>(fileSize), 0, 0,
                                      static_cast<uint32_t>(kBmpHeadersSize)};
    record.infoHeader = BmpInfoHeader{static_cast<uint32_t>(kBmpInfoHeaderSize),
                                      static_cast<int32_t>(w),
                                      static_cast<int32_t>(h),
                                      1,
                                      bitsPerPixel,
                                      0,
                                      static_cast<uint32_t>(stride * h),
                                      0,
                                      0,
                                      0,
                                      0};
    record.rowStride = static_cast<int32_t>(stride);

    const std::size_t n = static_cast<std::size_t>(w * h);
    record.red = AllocateBytes(n);
    record.green = AllocateBytes(n);
    record.blue = AllocateBytes(n);

    // Plane index of upright (u, v) is (h - 1 - v) * w + u: plane rows are
    // bottom-up.
    const Turn t = TurnFor(orientation, storedWidth, storedHeight);
    sink.red = record.red;
    sink.green = record.green;
    sink.blue = record.blue;
    sink.origin = static_cast<std::ptrdiff_t>((h - 1 - t.v0) * w + t.u0);
    sink.stepX = static_cast<std::ptrdiff_t>(t.ux - t.vx * w);
    sink.stepY = static_cast<std::ptrdiff_t>(t.uy - t.vy * w);
    return true;
}

void StoreRow(const RowSink& sink, int32_t y, const uint8_t* samples, int32_t width, int channels,
              RowLayout layout, int32_t firstX, int32_t columnStep) {
    const std::ptrdiff_t rowStart = sink.origin + static_cast<std::ptrdiff_t>(y) * sink.stepY;
    if (sink.stepX == 1 && columnStep == 1 && firstX == 0) {
        // The common case: an upright row is one run of each plane.
        uint8_t* r = sink.red + rowStart;
        uint8_t* g = sink.green + rowStart;
        uint8_t* b = sink.blue + rowStart;
        if (layout == RowLayout::kGray && channels == 1)
            return StoreContiguous<1, RowLayout::kGray>(r, g, b, samples, width);
        if (layout == RowLayout::kRgb && channels == 3)
            return StoreContiguous<3, RowLayout::kRgb>(r, g, b, samples, width);
        if (layout == RowLayout::kBgr && channels == 3)
            return StoreContiguous<3, RowLayout::kBgr>(r, g, b, samples, width);
        if (layout == RowLayout::kBgr && channels == 4)
            return StoreContiguous<4, RowLayout::kBgr>(r, g, b, samples, width);
    }
    const int red = layout == RowLayout::kBgr ? 2 : 0;
    const int blue = layout == RowLayout::kBgr ? 0 : (layout == RowLayout::kGray ? 0 : 2);
    const int green = layout == RowLayout::kGray ? 0 : 1;
    for (int32_t x = firstX; x < width; x += columnStep) {
        const uint8_t* p = samples + static_cast<std::ptrdiff_t>(x) * channels;
        const std::ptrdiff_t at = rowStart + static_cast<std::ptrdiff_t>(x) * sink.stepX;
        sink.red[at] = p[red];
        sink.green[at] = p[green];
        sink.blue[at] = p[blue];
    }
}
