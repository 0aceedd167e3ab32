// DecodeHeif and DecodeAvif: the primary picture of a HEIF file held in
// memory (HEVC pictures, as phones write them) or of an AVIF file (AV1
// pictures), through libheif, which in Debian decodes both (libde265 and
// dav1d). The primary picture is the one a viewer shows: the first of an
// image sequence, the whole of a grid of tiles. libheif applies the file's
// own turn and mirror (the irot and imir properties) and its crop (clap);
// an EXIF orientation inside a HEIF is not applied, since HEIF's own
// properties are what say how the picture stands. 10- and 12-bit pictures
// come out of libheif at 8 bits; alpha is skipped, never blended. libheif's
// strict mode refuses a file with missing or damaged parts instead of
// showing what it could make of it.
#include <libheif/heif.h>

#include <cstring>
#include <memory>

#include "codecs/codec_posix.h"
#include "codecs/decoded_image.h"
#include "codecs/format_signature.h"
#include "image/memory.h"

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// Every error refuses the file. libheif's memory errors are refusals too:
// it reports a file's claim beyond its security limits as one, and a claim
// that cannot be allocated is the file's fault, not the machine's.
bool Failed(const heif_error& error) {
    return error.code != heif_error_Ok;
}

ImageLoadResult DecodePrimaryPicture(ImageRecord& record, const uint8_t* data, std::size_t size) {
    record.red = record.green = record.blue = nullptr;
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (context == nullptr) ExitOutOfMemory();
    // Only the boxes are read here; the pictures stay in the caller's bytes.
    if (Failed(heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr)))
        return kImageRefused;
    heif_image_handle* primary = nullptr;
    if (Failed(heif_context_get_primary_image_handle(context.get(), &primary)))
        return kImageRefused;
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
    // The stored size and the shown one (after a turn or a crop), both before
    // any pixel memory.
    const int storedWidth = heif_image_handle_get_ispe_width(handle.get());
    const int storedHeight = heif_image_handle_get_ispe_height(handle.get());
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0 ||
        !FitsPixelLimit(static_cast<uint32_t>(width), static_cast<uint32_t>(height)))
        return kImageRefused;
    if (storedWidth > 0 && storedHeight > 0 &&
        !FitsPixelLimit(static_cast<uint32_t>(storedWidth), static_cast<uint32_t>(storedHeight)))
        return kImageRefused;

    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif_decoding_options_alloc());
    if (options == nullptr) ExitOutOfMemory();
    options->convert_hdr_to_8bit = 1;
    options->strict_decoding = 1;
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGB, options.get());
    const std::unique_ptr<heif_image, ImageRelease> image(decoded);  // whatever the error
    if (Failed(error) || image == nullptr) return kImageRefused;
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int planeWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int planeHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (pixels == nullptr || planeWidth != width || planeHeight != height || stride < width * 3)
        return kImageRefused;

    const int luma = heif_image_handle_get_luma_bits_per_pixel(handle.get());
    const int channels = heif_image_handle_has_alpha_channel(handle.get()) ? 4 : 3;
    const auto bitsPerPixel = static_cast<uint16_t>((luma > 0 ? luma : 8) * channels);
    RowSink sink;
    if (!StartDecodedImage(record, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1,
                           bitsPerPixel, size, sink))
        return kImageRefused;
    for (int y = 0; y < height; ++y)
        StoreRow(sink, y, pixels + static_cast<std::ptrdiff_t>(stride) * y, width, 3,
                 RowLayout::kRgb);
    return kImageDecoded;
}

}  // namespace

ImageLoadResult DecodeHeif(ImageRecord& record, const uint8_t* data, std::size_t size) {
    record.red = record.green = record.blue = nullptr;
    if (HeifKindOfBrands(data, size) != ImageFormat::kHeif) return kImageRefused;
    return DecodePrimaryPicture(record, data, size);
}

ImageLoadResult DecodeAvif(ImageRecord& record, const uint8_t* data, std::size_t size) {
    record.red = record.green = record.blue = nullptr;
    if (HeifKindOfBrands(data, size) != ImageFormat::kAvif) return kImageRefused;
    return DecodePrimaryPicture(record, data, size);
}
