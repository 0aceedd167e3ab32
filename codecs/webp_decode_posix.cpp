// DecodeWebp: a still WebP held in memory (lossy or lossless, with or
// without alpha), through libwebp, into three 8-bit planes. Alpha is
// skipped, never blended. Animated files are refused: libwebp's still-image
// decoder does not read them.
#include <webp/decode.h>

#include "codecs/codec_posix.h"
#include "codecs/decoded_image.h"
#include "image/memory.h"

ImageLoadResult DecodeWebp(ImageRecord& record, const uint8_t* data, std::size_t size) {
    record.red = record.green = record.blue = nullptr;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return kImageRefused;  // a libwebp of another ABI
    if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK) return kImageRefused;
    if (config.input.has_animation) return kImageRefused;
    const auto width = static_cast<uint32_t>(config.input.width);
    const auto height = static_cast<uint32_t>(config.input.height);
    if (config.input.width <= 0 || config.input.height <= 0 || !FitsPixelLimit(width, height))
        return kImageRefused;

    // libwebp writes into memory of ours, sized by the checked picture.
    const std::size_t stride = std::size_t{width} * 3;
    const ScratchBuffer pixels = AllocateScratch(stride * height);
    config.output.colorspace = MODE_RGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.get();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = stride * height;
    if (WebPDecode(data, size, &config) != VP8_STATUS_OK) return kImageRefused;

    RowSink sink;
    const uint16_t bitsPerPixel = config.input.has_alpha ? 32 : 24;
    if (!StartDecodedImage(record, width, height, 1, bitsPerPixel, size, sink))
        return kImageRefused;
    for (uint32_t y = 0; y < height; ++y)
        StoreRow(sink, static_cast<int32_t>(y), pixels.get() + stride * y,
                 static_cast<int32_t>(width), 3, RowLayout::kRgb);
    return kImageDecoded;
}
