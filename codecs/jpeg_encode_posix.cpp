// EncodeJpeg through libjpeg-turbo, into memory: baseline, Huffman tables
// of the standard (one pass), the integer DCT, a JFIF header and nothing
// else (no EXIF, so no orientation to apply: the rows are written upright).
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <csetjmp>

#include "codecs/codec.h"
#include "image/memory.h"

namespace {

constexpr int kBatchRows = 16;
constexpr std::size_t kChunkBytes = 64 * 1024;  // the output grows by this much at a time

struct JpegOutput {
    jpeg_error_mgr errors;  // first: libjpeg's err pointer is cast back to the job
    jpeg_destination_mgr destination;
    std::jmp_buf jump;
    std::vector<uint8_t>* bytes;
    uint8_t* rows;  // up to kBatchRows interleaved rows; freed by the caller
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegOutput*>(info->err)->jump, 1);
}
void OnJpegMessage(j_common_ptr, int) {}

JpegOutput* OutputOf(j_compress_ptr info) {
    return reinterpret_cast<JpegOutput*>(info->err);
}

// The destination is the vector itself: it grows by a chunk whenever
// libjpeg has filled what it was given, and is cut to the bytes written at
// the end.
void StartDestination(j_compress_ptr info) {
    JpegOutput* out = OutputOf(info);
    out->bytes->resize(kChunkBytes);
    out->destination.next_output_byte = out->bytes->data();
    out->destination.free_in_buffer = out->bytes->size();
}
boolean GrowDestination(j_compress_ptr info) {
    JpegOutput* out = OutputOf(info);
    const std::size_t used = out->bytes->size();  // libjpeg filled all of it
    out->bytes->resize(used + kChunkBytes);
    out->destination.next_output_byte = out->bytes->data() + used;
    out->destination.free_in_buffer = kChunkBytes;
    return TRUE;
}
void EndDestination(j_compress_ptr info) {
    JpegOutput* out = OutputOf(info);
    out->bytes->resize(out->bytes->size() - out->destination.free_in_buffer);
}

// One row of the planes as libjpeg's RGB samples. The planes' pointers are
// locals: stores through a uint8_t* could alias the record's fields, which
// would make the compiler reload them for every byte instead of vectorising.
void InterleaveRow(const uint8_t* red, const uint8_t* green, const uint8_t* blue, int32_t w,
                   uint8_t* row) {
    for (int32_t x = 0; x < w; ++x) {
        row[3 * x] = red[x];
        row[3 * x + 1] = green[x];
        row[3 * x + 2] = blue[x];
    }
}

void WriteJpegImage(jpeg_compress_struct* info, const ImageRecord* image, int quality,
                    JpegOutput* out) {
    const int32_t w = image->infoHeader.biWidth;
    const int32_t h = image->infoHeader.biHeight;
    info->image_width = static_cast<JDIMENSION>(w);
    info->image_height = static_cast<JDIMENSION>(h);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);  // baseline: 8-bit quantisation tables
    const int sampling = quality < kJpegFullColourQuality ? 2 : 1;
    info->comp_info[0].h_samp_factor = info->comp_info[0].v_samp_factor = sampling;
    for (int c = 1; c < 3; ++c)
        info->comp_info[c].h_samp_factor = info->comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(info, TRUE);

    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    out->rows = AllocateBytes(rowBytes * kBatchRows);
    JSAMPROW pointers[kBatchRows];
    for (int i = 0; i < kBatchRows; ++i) pointers[i] = out->rows + rowBytes * i;
    while (info->next_scanline < info->image_height) {
        const auto first = static_cast<int32_t>(info->next_scanline);
        const int count = h - first < kBatchRows ? h - first : kBatchRows;
        for (int i = 0; i < count; ++i) {
            // JPEG rows go top to bottom; plane row 0 is the bottom of the picture.
            const std::size_t base =
                static_cast<std::size_t>(h - 1 - (first + i)) * static_cast<std::size_t>(w);
            InterleaveRow(image->red + base, image->green + base, image->blue + base, w,
                          pointers[i]);
        }
        jpeg_write_scanlines(info, pointers, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(info);
}

// The one frame that catches libjpeg's longjmp.
bool RunGuarded(jpeg_compress_struct* info, const ImageRecord* image, int quality,
                JpegOutput* out) {
    if (setjmp(out->jump)) return false;
    jpeg_create_compress(info);
    info->dest = &out->destination;
    WriteJpegImage(info, image, quality, out);
    return true;
}

}  // namespace

bool EncodeJpeg(const ImageRecord& image, int quality, std::vector<uint8_t>& output) {
    output.clear();
    // JPEG frames hold at most 65535 pixels a side.
    if (image.infoHeader.biWidth <= 0 || image.infoHeader.biHeight <= 0 ||
        image.infoHeader.biWidth > 65535 || image.infoHeader.biHeight > 65535)
        return false;
    quality = quality < kMinJpegQuality ? kMinJpegQuality
                                        : (quality > kMaxJpegQuality ? kMaxJpegQuality : quality);
    JpegOutput out{};
    out.bytes = &output;
    out.destination.init_destination = StartDestination;
    out.destination.empty_output_buffer = GrowDestination;
    out.destination.term_destination = EndDestination;
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&out.errors);
    out.errors.error_exit = OnJpegError;
    out.errors.emit_message = OnJpegMessage;
    const bool written = RunGuarded(&info, &image, quality, &out);
    jpeg_destroy_compress(&info);
    FreeBytes(out.rows);
    if (!written) output.clear();
    return written;
}
