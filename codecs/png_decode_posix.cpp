// DecodePng: any PNG that libpng reads, held in memory, into three 8-bit
// planes. libpng expands palettes and gray of 1, 2 and 4 bits and cuts 16-bit
// samples to their high byte; alpha is skipped (the colour samples as
// stored) and no gamma or colour profile is applied. Any error libpng raises
// (a bad signature, a CRC, a truncated stream, a missing IEND) refuses the
// file.
//
// libpng reports errors by longjmp. Everything the jump must not skip lives
// in PngJob, owned by the caller; the jumping frames hold only plain data.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "codecs/codec_posix.h"
#include "codecs/decoded_image.h"
#include "image/memory.h"

namespace {

// Every ancillary chunk libpng knows, by name and a zero each.
constexpr png_byte kSkippedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
    "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr png_alloc_size_t kLargestHeldChunk = 1 << 20;

struct PngJob {
    const uint8_t* data;
    std::size_t size;
    std::size_t at;
    ImageRecord* record;
    uint8_t* row;  // one decoded row; freed by the caller
    ImageLoadResult result;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > job->size - job->at) png_error(png, "truncated");
    std::memcpy(out, job->data + job->at, length);
    job->at += length;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

void ReadPngImage(png_structp png, png_infop info, PngJob* job) {
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    const auto bitsPerPixel = static_cast<uint16_t>(png_get_channels(png, info) * depth);
    // Before libpng sizes its own row buffers for the transforms below.
    if (!FitsPixelLimit(width, height)) return;

    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (depth == 16) png_set_strip_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);  // 1 to 4, 8 bits each
    const RowLayout layout = channels <= 2 ? RowLayout::kGray : RowLayout::kRgb;

    RowSink sink;
    if (!StartDecodedImage(*job->record, width, height, 1, bitsPerPixel, job->size, sink)) return;
    job->row = AllocateBytes(png_get_rowbytes(png, info));
    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < h; ++y) {
            // An interlaced pass writes only its own columns of its own rows
            // into the row buffer; those alone are placed.
            png_read_row(png, job->row, nullptr);
            if (passes == 1)
                StoreRow(sink, y, job->row, w, channels, layout);
            else if (PNG_ROW_IN_INTERLACE_PASS(y, pass))
                StoreRow(sink, y, job->row, w, channels, layout,
                         static_cast<int32_t>(PNG_PASS_START_COL(pass)),
                         static_cast<int32_t>(PNG_PASS_COL_OFFSET(pass)));
        }
    }
    png_read_end(png, nullptr);  // the chunks after the image, up to IEND, must be whole too
    job->result = kImageDecoded;
}

// The one frame that catches libpng's longjmp.
bool RunGuarded(png_structp png, png_infop info, PngJob* job) {
    if (setjmp(png_jmpbuf(png))) return false;
    ReadPngImage(png, info, job);
    return true;
}

}  // namespace

ImageLoadResult DecodePng(ImageRecord& record, const uint8_t* data, std::size_t size) {
    record.red = record.green = record.blue = nullptr;
    PngJob job{data, size, 0, &record, nullptr, kImageRefused};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr) ExitOutOfMemory();
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) ExitOutOfMemory();
    png_set_read_fn(png, &job, ReadFromMemory);
    // The pixel limit is Lumarin's own, checked before any plane exists;
    // libpng's default cap of a million pixels a side would refuse long strips.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    // The ancillary chunks are never read here: each is skipped as it comes,
    // without being stored or decompressed. A chunk of more bytes than that
    // to be held whole is refused (the image data is read in pieces).
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                static_cast<int>(sizeof kSkippedChunks / 5));
    png_set_chunk_malloc_max(png, kLargestHeldChunk);

    const bool finished = RunGuarded(png, info, &job);
    png_destroy_read_struct(&png, &info, nullptr);
    FreeBytes(job.row);
    if (!finished || job.result != kImageDecoded) {
        FreePlanes(record);
        return kImageRefused;
    }
    return kImageDecoded;
}
