// Clipboard PNG bytes to an image (png_bytes.h).
#include "clipboard/png_bytes.h"

#include <cstring>

#include "codecs/bmp.h"
#include "codecs/codec.h"

namespace {

// Checks the signature before the codecs see the bytes, then gives a decoded record its 24-bit
// file size.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

ImageLoadResult DecodeClipboardPng(ImageRecord& record, const uint8_t* png, std::size_t size) {
    // The length test comes first, so memcmp never reads past fewer than eight bytes.
    if (size < sizeof kPngSignature || std::memcmp(png, kPngSignature, sizeof kPngSignature) != 0) {
        // The codecs, which null the planes when they refuse, are not reached here.
        record.red = record.green = record.blue = nullptr;
        return kImageRefused;
    }
    const ImageLoadResult result = DecodeCodecImage(record, png, size);
    if (result == kImageDecoded)
        record.fileHeader.bfSize = record.infoHeader.biSizeImage + kBmpHeadersSize;
    return result;
}
