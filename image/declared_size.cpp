// Header sizes: PNG's IHDR, the first JPEG frame header (SOFn) before the
// first scan, and GIF's logical screen.
#include "image/declared_size.h"

#include <cstring>

#include "image/decoded_image.h"

namespace {

uint32_t Big16(const uint8_t* p) {
    return uint32_t{p[0]} << 8 | p[1];
}
uint32_t Big32(const uint8_t* p) {
    return Big16(p) << 16 | Big16(p + 2);
}

bool IsFrameHeader(uint8_t marker) {
    // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool JpegFits(const uint8_t* data, std::size_t size) {
    std::size_t at = 2;
    while (at + 4 <= size && data[at] == 0xFF) {
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return true;  // no frame header before the scan
        const std::size_t length = Big16(data + at + 2);
        if (IsFrameHeader(marker)) {
            if (at + 9 > size) return true;
            const uint32_t height = Big16(data + at + 5);
            const uint32_t width = Big16(data + at + 7);
            // A height of 0 comes later in a DNL marker: the codec decides.
            return height == 0 || width == 0 || FitsPixelLimit(width, height);
        }
        at += 2 + length;
    }
    return true;
}

}  // namespace

bool DeclaredSizeFitsLimit(const uint8_t* data, std::size_t size) {
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 24 && std::memcmp(data, kPng, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        const uint32_t width = Big32(data + 16);
        const uint32_t height = Big32(data + 20);
        return width == 0 || height == 0 || FitsPixelLimit(width, height);
    }
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8) return JpegFits(data, size);
    if (size >= 10 &&
        (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
        const uint32_t width = uint32_t{data[6]} | uint32_t{data[7]} << 8;
        const uint32_t height = uint32_t{data[8]} | uint32_t{data[9]} << 8;
        return width == 0 || height == 0 || FitsPixelLimit(width, height);
    }
    return true;
}
