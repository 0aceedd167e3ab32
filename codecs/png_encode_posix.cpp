// EncodePng24 through libpng, into memory. The settings are chosen for
// speed, as a viewer's save should be: zlib level 1 with the run-length
// strategy and the Sub filter alone, which suits photographs and gradients
// and costs one subtraction a byte.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

#include "codecs/codec.h"
#include "image/memory.h"

namespace {

struct PngOutput {
    std::vector<uint8_t>* bytes;
    uint8_t* row;  // one interleaved row; freed by the caller
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
    out->bytes->insert(out->bytes->end(), data, data + length);
}
void FlushNothing(png_structp) {}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

void WritePngImage(png_structp png, png_infop info, const ImageRecord* image, PngOutput* out) {
    const int32_t w = image->infoHeader.biWidth;
    const int32_t h = image->infoHeader.biHeight;
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    out->row = AllocateBytes(static_cast<std::size_t>(w) * 3);
    // PNG rows go top to bottom; plane row 0 is the bottom of the picture.
    for (int32_t y = h - 1; y >= 0; --y) {
        const std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        const uint8_t* r = image->red + base;
        const uint8_t* g = image->green + base;
        const uint8_t* b = image->blue + base;
        uint8_t* row = out->row;
        for (int32_t x = 0; x < w; ++x) {
            row[3 * x] = r[x];
            row[3 * x + 1] = g[x];
            row[3 * x + 2] = b[x];
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
}

bool RunGuarded(png_structp png, png_infop info, const ImageRecord* image, PngOutput* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    WritePngImage(png, info, image, out);
    return true;
}

}  // namespace

bool EncodePng24(const ImageRecord& image, std::vector<uint8_t>& output) {
    output.clear();
    // PNG has no empty images.
    if (image.infoHeader.biWidth <= 0 || image.infoHeader.biHeight <= 0) return false;
    // Compressed rows are rarely larger than a third of the raw ones; one
    // early reservation saves most of the regrowth.
    output.reserve(PixelCount(image) + 1024);
    PngOutput out{&output, nullptr};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr) ExitOutOfMemory();
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) ExitOutOfMemory();
    png_set_write_fn(png, &out, WriteToMemory, FlushNothing);
    const bool written = RunGuarded(png, info, &image, &out);
    png_destroy_write_struct(&png, &info);
    FreeBytes(out.row);
    if (!written) output.clear();
    return written;
}
