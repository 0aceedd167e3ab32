// DecodeTiff: the first image of a TIFF held in memory, through libtiff,
// into three 8-bit planes. Read: gray (black or white is zero) of 1, 2, 4, 8
// and 16 bits, palettes of up to 8 bits, RGB of 8 and 16 bits, CMYK inks of
// 8 and 16 bits, and YCbCr that is JPEG-compressed (libjpeg turns it into
// RGB); strips or tiles, samples interleaved or in planes, any compression
// libtiff has. 16-bit samples keep their high byte, as in PNG; extra samples
// (alpha) are skipped; the Orientation tag is not applied (that rule belongs
// to JPEG's EXIF). Refused: floating-point and signed samples, more than 16
// bits a sample, and every other photometric interpretation.
//
// libtiff reads the file through a mapping of the caller's bytes, so it
// never copies a strip; its own allocations are capped by the file's size.
#include <tiffio.h>

#include <cstring>

#include "codecs/codec_posix.h"
#include "codecs/decoded_image.h"
#include "image/memory.h"

namespace {

struct MemoryFile {
    const uint8_t* data;
    toff_t size;
    toff_t at;
};

tmsize_t ReadMemory(thandle_t handle, void* out, tmsize_t length) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (length < 0 || file->at > file->size) return 0;
    const toff_t n = static_cast<toff_t>(length) < file->size - file->at
                         ? static_cast<toff_t>(length)
                         : file->size - file->at;
    std::memcpy(out, file->data + file->at, static_cast<std::size_t>(n));
    file->at += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t WriteNothing(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t base = whence == SEEK_CUR ? file->at : (whence == SEEK_END ? file->size : 0);
    file->at = base + offset;
    return file->at;
}
int CloseNothing(thandle_t) {
    return 0;
}
toff_t SizeOfMemory(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->size;
}
int MapMemory(thandle_t handle, void** base, toff_t* size) {
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<uint8_t*>(file->data);  // libtiff only reads a mapping opened "r"
    *size = file->size;
    return 1;
}
void UnmapNothing(thandle_t, void*, toff_t) {}

// Errors refuse the file through the return values; neither they nor
// warnings are printed.
int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

enum class Colour { kBlackIsZero, kWhiteIsZero, kRgb, kPalette, kCmyk };

struct Layout {
    uint32_t width = 0, height = 0;
    uint16_t samples = 1;  // per pixel
    uint16_t bits = 1;     // per sample
    Colour colour = Colour::kBlackIsZero;
    bool planar = false;
    bool tiled = false;
    uint32_t chunkWidth = 0, chunkHeight = 0;  // a tile, or a strip's width and rows
    const uint16_t* map[3] = {nullptr, nullptr, nullptr};
    int mapShift = 8;
};

bool IsReadableDepth(uint16_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// Reads and checks the directory's description. False refuses the file.
bool DescribeImage(TIFF* tif, Layout& layout) {
    uint16_t photometric = 0;
    uint16_t format = SAMPLEFORMAT_UINT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout.width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout.height) ||
        !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!FitsPixelLimit(layout.width, layout.height)) return false;
    if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID) return false;  // float, signed
    if (!IsReadableDepth(layout.bits)) return false;  // more than 16 bits, or odd depths
    // Colour, black and alpha are at most five; a file of more claims memory
    // per pixel that no picture Lumarin shows needs.
    if (layout.samples == 0 || layout.samples > 8) return false;
    layout.planar = planar == PLANARCONFIG_SEPARATE;

    const uint16_t bits = layout.bits;
    switch (photometric) {
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE:
            layout.colour =
                photometric == PHOTOMETRIC_MINISWHITE ? Colour::kWhiteIsZero : Colour::kBlackIsZero;
            break;
        case PHOTOMETRIC_RGB:
            if (layout.samples < 3 || bits < 8) return false;
            layout.colour = Colour::kRgb;
            break;
        case PHOTOMETRIC_YCBCR:
            // Only libjpeg's own conversion: other YCbCr is subsampled data
            // that is rarely written.
            if (compression != COMPRESSION_JPEG || layout.samples != 3 || bits != 8 ||
                layout.planar)
                return false;
            if (!TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) return false;
            layout.colour = Colour::kRgb;
            break;
        case PHOTOMETRIC_PALETTE:
            if (bits > 8) return false;
            if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &layout.map[0], &layout.map[1],
                              &layout.map[2]))
                return false;
            layout.colour = Colour::kPalette;
            break;
        case PHOTOMETRIC_SEPARATED: {
            uint16_t inks = INKSET_CMYK;
            TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inks);
            if (inks != INKSET_CMYK || layout.samples < 4 || bits < 8) return false;
            layout.colour = Colour::kCmyk;
            break;
        }
        default:
            return false;  // CIELab, LogLuv, colour filter arrays, ...
    }
    if (layout.colour == Colour::kPalette) {
        // Some writers store the map's 8-bit values unscaled: a map whose
        // every entry is below 256 is read so.
        const std::size_t entries = std::size_t{1} << bits;
        bool wide = false;
        for (int c = 0; c < 3; ++c)
            for (std::size_t i = 0; i < entries; ++i) wide = wide || layout.map[c][i] >= 256;
        layout.mapShift = wide ? 8 : 0;
    }

    layout.tiled = TIFFIsTiled(tif) != 0;
    if (layout.tiled) {
        if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &layout.chunkWidth) ||
            !TIFFGetField(tif, TIFFTAG_TILELENGTH, &layout.chunkHeight) || layout.chunkWidth == 0 ||
            layout.chunkHeight == 0)
            return false;
        // A tile far larger than the picture claims memory the picture does
        // not need.
        const uint64_t tile = uint64_t{layout.chunkWidth} * layout.chunkHeight;
        const uint64_t picture = uint64_t{layout.width} * layout.height;
        if (tile > 4 * picture && tile > (uint64_t{1} << 20)) return false;
    } else {
        uint32_t rows = layout.height;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
        layout.chunkWidth = layout.width;
        layout.chunkHeight = rows == 0 || rows > layout.height ? layout.height : rows;
    }
    return true;
}

uint32_t SampleAt(const uint8_t* row, std::size_t i, uint16_t bits) {
    switch (bits) {
        case 8:
            return row[i];
        case 16: {
            uint16_t v;  // in this machine's order: libtiff swaps 16-bit samples on reading
            std::memcpy(&v, row + 2 * i, 2);
            return v;
        }
        default: {
            const std::size_t bit = i * bits;
            return (row[bit >> 3] >> (8 - bits - (bit & 7))) & ((1u << bits) - 1);
        }
    }
}

// One stored sample as 8 bits: palette indices stay indices.
uint8_t Narrow(uint32_t v, const Layout& layout, int sample) {
    uint32_t out = v;
    if (layout.bits == 16)
        out = v >> 8;
    else if (layout.bits < 8 && layout.colour != Colour::kPalette)
        out = v * 255 / ((1u << layout.bits) - 1);
    if (layout.colour == Colour::kWhiteIsZero && sample == 0) out = 255 - out;
    return static_cast<uint8_t>(out);
}

// Places one decoded chunk (a strip, or a tile, of one plane when planar)
// into the band of rows that starts at image row `top`: band rows hold
// `samples` 8-bit samples a pixel.
void ScatterChunk(const Layout& layout, const uint8_t* chunk, std::size_t chunkRowBytes,
                  uint32_t left, uint32_t rows, int plane, uint8_t* band) {
    const int chunkSamples = layout.planar ? 1 : layout.samples;
    const uint32_t columns =
        layout.width - left < layout.chunkWidth ? layout.width - left : layout.chunkWidth;
    if (layout.bits == 8 && !layout.planar && layout.colour != Colour::kWhiteIsZero) {
        // Interleaved bytes that stay as they are: the common RGB and gray
        // files, where the sample loop below would cost more than the
        // rest of the decoding.
        const std::size_t rowBytes = std::size_t{columns} * layout.samples;
        for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(band + (std::size_t{r} * layout.width + left) * layout.samples,
                        chunk + chunkRowBytes * r, rowBytes);
        return;
    }
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* in = chunk + chunkRowBytes * r;
        uint8_t* out = band + (std::size_t{r} * layout.width + left) * layout.samples;
        for (uint32_t x = 0; x < columns; ++x) {
            for (int s = 0; s < chunkSamples; ++s) {
                const int sample = layout.planar ? plane : s;
                const uint32_t v = SampleAt(in, std::size_t{x} * chunkSamples + s, layout.bits);
                out[std::size_t{x} * layout.samples + sample] = Narrow(v, layout, sample);
            }
        }
    }
}

// One band row of 8-bit samples into the planes, by its colour.
void StoreBandRow(const RowSink& sink, int32_t y, const Layout& layout, const uint8_t* samples,
                  uint8_t* rgb) {
    const auto w = static_cast<int32_t>(layout.width);
    switch (layout.colour) {
        case Colour::kBlackIsZero:
        case Colour::kWhiteIsZero:
            return StoreRow(sink, y, samples, w, layout.samples, RowLayout::kGray);
        case Colour::kRgb:
            return StoreRow(sink, y, samples, w, layout.samples, RowLayout::kRgb);
        case Colour::kPalette:
            for (std::size_t x = 0; x < layout.width; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[3 * x + c] = static_cast<uint8_t>(
                        layout.map[c][samples[x * layout.samples]] >> layout.mapShift);
            return StoreRow(sink, y, rgb, w, 3, RowLayout::kRgb);
        case Colour::kCmyk:
            for (std::size_t x = 0; x < layout.width; ++x) {
                const uint8_t* p = samples + x * layout.samples;
                const unsigned white = 255u - p[3];
                for (int c = 0; c < 3; ++c)
                    rgb[3 * x + c] = static_cast<uint8_t>((255u - p[c]) * white / 255);
            }
            return StoreRow(sink, y, rgb, w, 3, RowLayout::kRgb);
    }
}

bool ReadImage(TIFF* tif, const Layout& layout, ImageRecord& record, std::size_t fileSize) {
    RowSink sink;
    const auto bitsPerPixel = static_cast<uint16_t>(layout.samples * layout.bits);
    if (!StartDecodedImage(record, layout.width, layout.height, 1, bitsPerPixel, fileSize, sink))
        return false;
    tmsize_t chunkBytes = layout.tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
    const tmsize_t chunkRowBytes = layout.tiled ? TIFFTileRowSize(tif) : TIFFScanlineSize(tif);
    if (chunkBytes <= 0 || chunkRowBytes <= 0) return false;
    // A band holds the rows of one row of tiles (or one strip) that lie in
    // the picture: a tile may claim far more rows than the picture has. Its
    // first rows are all that is decoded of it, so the chunk is bounded so too.
    const uint32_t bandRows =
        layout.chunkHeight < layout.height ? layout.chunkHeight : layout.height;
    if (chunkBytes / chunkRowBytes > static_cast<tmsize_t>(bandRows))
        chunkBytes = chunkRowBytes * static_cast<tmsize_t>(bandRows);
    const ScratchBuffer chunk = AllocateScratch(static_cast<std::size_t>(chunkBytes));
    const ScratchBuffer band =
        AllocateScratch(std::size_t{layout.width} * bandRows * layout.samples);
    const ScratchBuffer rgb = AllocateScratch(std::size_t{layout.width} * 3);
    const int planes = layout.planar ? layout.samples : 1;
    for (uint32_t top = 0; top < layout.height; top += layout.chunkHeight) {
        const uint32_t rows =
            layout.height - top < layout.chunkHeight ? layout.height - top : layout.chunkHeight;
        for (uint32_t left = 0; left < layout.width; left += layout.chunkWidth) {
            for (int plane = 0; plane < planes; ++plane) {
                const auto p = static_cast<uint16_t>(plane);
                const tmsize_t got =
                    layout.tiled ? TIFFReadEncodedTile(tif, TIFFComputeTile(tif, left, top, 0, p),
                                                       chunk.get(), chunkBytes)
                                 : TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, top, p),
                                                        chunk.get(), chunkBytes);
                // A strip or tile must hold all of its rows that lie in the picture.
                if (got < static_cast<tmsize_t>(rows - 1) * chunkRowBytes + chunkRowBytes)
                    return false;
                ScatterChunk(layout, chunk.get(), static_cast<std::size_t>(chunkRowBytes), left,
                             rows, plane, band.get());
            }
        }
        for (uint32_t r = 0; r < rows; ++r)
            StoreBandRow(sink, static_cast<int32_t>(top + r), layout,
                         band.get() + std::size_t{r} * layout.width * layout.samples, rgb.get());
    }
    return true;
}

}  // namespace

ImageLoadResult DecodeTiff(ImageRecord& record, const uint8_t* data, std::size_t size) {
    record.red = record.green = record.blue = nullptr;
    MemoryFile file{data, size, 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) ExitOutOfMemory();
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    // libtiff's own tables (strip offsets and counts) are a few times the
    // bytes that hold them; its decoders' state is small.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>((16u << 20) + 4 * size));
    TIFF* tif = TIFFClientOpenExt("memory", "r", &file, ReadMemory, WriteNothing, SeekMemory,
                                  CloseNothing, SizeOfMemory, MapMemory, UnmapNothing, options);
    TIFFOpenOptionsFree(options);
    if (tif == nullptr) return kImageRefused;
    Layout layout;
    const bool read = DescribeImage(tif, layout) && ReadImage(tif, layout, record, size);
    TIFFClose(tif);
    if (!read) {
        FreePlanes(record);
        return kImageRefused;
    }
    return kImageDecoded;
}
