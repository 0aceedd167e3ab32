// The portable codec side: PNG through libpng, JPEG through libjpeg-turbo,
// TIFF through libtiff, GIF through giflib and WebP through libwebp. The
// extensions of all go here; the bytes, not the name, choose the decoder, so
// a PNG named .jpg opens while any other content is refused. Before any
// decoder sees the bytes, the size their header declares must be within the
// pixel limit and every part they hold must fit the file (declared_size.h),
// as on the Windows side.
#include "image/codec_posix.h"

#include <cstring>

#include "image/codec.h"
#include "image/declared_size.h"

bool CodecReadsExtension(std::wstring_view extension) {
    for (const wchar_t* known :
         {L".png", L".jpg", L".jpeg", L".jpe", L".jfif", L".gif", L".tif", L".tiff", L".webp"})
        if (extension == known) return true;
    return false;
}

ImageLoadResult DecodeCodecImage(ImageRecord& record, const uint8_t* data, std::size_t size) {
    record.red = record.green = record.blue = nullptr;
    if (!DeclaredSizeFitsLimit(data, size) || !PartsFitFile(data, size)) return kImageRefused;
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return DecodePng(record, data, size);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return DecodeJpeg(record, data, size);
    if (size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0))
        return DecodeTiff(record, data, size);
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return DecodeGif(record, data, size);
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return DecodeWebp(record, data, size);
    return kImageRefused;  // no signature this side reads
}
