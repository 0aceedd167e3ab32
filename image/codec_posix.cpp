// The portable codec side: PNG through libpng and JPEG through libjpeg-turbo.
// The extensions of both go here; the bytes, not the name, choose the
// decoder, so a PNG named .jpg opens while any other content is refused.
// Other formats (GIF, TIFF, ...) are not read in this build.
#include "image/codec_posix.h"

#include <cstring>

#include "image/codec.h"

bool CodecReadsExtension(std::wstring_view extension) {
    for (const wchar_t* known : {L".png", L".jpg", L".jpeg", L".jpe", L".jfif"})
        if (extension == known) return true;
    return false;
}

ImageLoadResult DecodeCodecImage(ImageRecord& record, const uint8_t* data, std::size_t size) {
    record.red = record.green = record.blue = nullptr;
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return DecodePng(record, data, size);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return DecodeJpeg(record, data, size);
    return kImageRefused;  // neither signature
}
