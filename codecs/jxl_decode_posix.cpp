// DecodeJpegXl: the first frame of a JPEG XL file held in memory (a bare
// codestream or the box container, lossy, lossless or a recompressed JPEG),
// through libjxl, into three 8-bit planes at the upright position that the
// codestream's orientation (EXIF's eight values) gives. The orientation is
// applied here, as for JPEG, rather than by libjxl, so that the size is
// checked and the planes placed by the one rule of decoded_image.h. Gray
// stays gray; alpha and other extra channels are skipped; a sequence shows
// its first frame as it is composed (libjxl's coalescing). libjxl is given
// the whole file at once, so a file that still wants more bytes at the end
// was cut short and is refused. Debian's libjxl prints a line to standard
// error for some damaged files; nothing here can stop it.
#include <jxl/decode.h>

#include <memory>

#include "codecs/codec_posix.h"
#include "codecs/decoded_image.h"
#include "image/memory.h"

namespace {

struct DecoderDestroy {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

}  // namespace

ImageLoadResult DecodeJpegXl(ImageRecord& record, const uint8_t* data, std::size_t size) {
    bool cutShort = false;
    return DecodeJpegXl(record, data, size, cutShort);
}

ImageLoadResult DecodeJpegXl(ImageRecord& record, const uint8_t* data, std::size_t size,
                             bool& cutShort) {
    cutShort = false;
    record.red = record.green = record.blue = nullptr;
    const std::unique_ptr<JxlDecoder, DecoderDestroy> decoder(JxlDecoderCreate(nullptr));
    if (decoder == nullptr) ExitOutOfMemory();
    JxlDecoder* d = decoder.get();
    if (JxlDecoderSubscribeEvents(d, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(d, JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(d, data, size) != JXL_DEC_SUCCESS)
        return kImageRefused;
    // The input is not closed: a file cut short then ends in
    // JXL_DEC_NEED_MORE_INPUT, which libjxl does not print as a failure.

    JxlBasicInfo info{};
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    ScratchBuffer pixels;
    std::size_t stride = 0;
    for (;;) {
        switch (JxlDecoderProcessInput(d)) {
            case JXL_DEC_BASIC_INFO: {
                if (JxlDecoderGetBasicInfo(d, &info) != JXL_DEC_SUCCESS) return kImageRefused;
                // Before libjxl or this decoder allocates for the picture.
                if (!FitsPixelLimit(info.xsize, info.ysize)) return kImageRefused;
                format.num_channels = info.num_color_channels == 1 ? 1 : 3;
                break;
            }
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                std::size_t bytes = 0;
                if (JxlDecoderImageOutBufferSize(d, &format, &bytes) != JXL_DEC_SUCCESS)
                    return kImageRefused;
                stride = std::size_t{info.xsize} * format.num_channels;
                if (bytes != stride * info.ysize) return kImageRefused;
                pixels = AllocateScratch(bytes);
                if (JxlDecoderSetImageOutBuffer(d, &format, pixels.get(), bytes) != JXL_DEC_SUCCESS)
                    return kImageRefused;
                break;
            }
            case JXL_DEC_FULL_IMAGE: {
                // The first frame is whole: the rest of the file is not needed.
                RowSink sink;
                const uint16_t bitsPerPixel = static_cast<uint16_t>(
                    info.bits_per_sample * (info.num_color_channels + (info.alpha_bits ? 1 : 0)));
                if (pixels.get() == nullptr ||
                    !StartDecodedImage(record, info.xsize, info.ysize,
                                       static_cast<int>(info.orientation), bitsPerPixel, size,
                                       sink))
                    return kImageRefused;
                const RowLayout layout =
                    format.num_channels == 1 ? RowLayout::kGray : RowLayout::kRgb;
                for (uint32_t y = 0; y < info.ysize; ++y)
                    StoreRow(sink, static_cast<int32_t>(y), pixels.get() + stride * y,
                             static_cast<int32_t>(info.xsize),
                             static_cast<int>(format.num_channels), layout);
                return kImageDecoded;
            }
            case JXL_DEC_NEED_MORE_INPUT:
                cutShort = true;
                return kImageRefused;
            case JXL_DEC_SUCCESS:  // the end without a frame
            case JXL_DEC_ERROR:
            default:
                return kImageRefused;
        }
    }
}
