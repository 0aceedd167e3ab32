// The portable codec side: PNG through libpng, JPEG through libjpeg-turbo,
// TIFF through libtiff, GIF through giflib, WebP through libwebp, HEIF and
// AVIF through libheif, JPEG XL through libjxl. The
// extensions of all go here; the bytes, not the name, choose the decoder, so
// a PNG named .jpg opens while any other content is refused. Before any
// decoder sees the bytes, the size their header declares must be within the
// pixel limit and every part they hold must fit the file (declared_size.h),
// as on the Windows side.
#include "codecs/codec_posix.h"

#include "codecs/codec.h"
#include "codecs/declared_size.h"
#include "codecs/format_signature.h"

bool CodecReadsExtension(std::wstring_view extension) {
    for (const wchar_t* known :
         {L".png", L".jpg", L".jpeg", L".jpe", L".jfif", L".gif", L".tif", L".tiff", L".webp",
          L".heic", L".heif", L".hif", L".avif", L".jxl"})
        if (extension == known) return true;
    return false;
}

namespace {

ImageLoadResult Decode(ImageRecord& record, const uint8_t* data, std::size_t size, bool& cutShort) {
    record.red = record.green = record.blue = nullptr;
    if (!DeclaredSizeFitsLimit(data, size) || !PartsFitFile(data, size)) return kImageRefused;
    switch (FormatOfBytes(data, size)) {
        case ImageFormat::kPng:
            return DecodePng(record, data, size);
        case ImageFormat::kJpeg:
            return DecodeJpeg(record, data, size);
        case ImageFormat::kTiff:
            return DecodeTiff(record, data, size);
        case ImageFormat::kGif:
            return DecodeGif(record, data, size);
        case ImageFormat::kWebp:
            return DecodeWebp(record, data, size);
        case ImageFormat::kHeif:
            return DecodeHeif(record, data, size);
        case ImageFormat::kAvif:
            return DecodeAvif(record, data, size);
        case ImageFormat::kJpegXl:
            return DecodeJpegXl(record, data, size, cutShort);
        case ImageFormat::kBmp:  // the BMP reader's, by extension
        case ImageFormat::kJpegXr:
        case ImageFormat::kNone:
            break;
    }
    return kImageRefused;  // no signature this side reads
}

}  // namespace

ImageLoadResult DecodeCodecImage(ImageRecord& record, const uint8_t* data, std::size_t size) {
    bool cutShort = false;
    return Decode(record, data, size, cutShort);
}

ImageLoadResult DecodeCodecImage(ImageRecord& record, const uint8_t* data, std::size_t size,
                                 ImageFormat named, FileFailure& failure) {
    bool cutShort = false;
    const ImageLoadResult result = Decode(record, data, size, cutShort);
    if (result == kImageRefused) failure = ExplainCodecRefusal(data, size, named, cutShort);
    return result;
}
