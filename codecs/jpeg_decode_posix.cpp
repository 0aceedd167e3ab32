// DecodeJpeg: a baseline or progressive JPEG held in memory, through
// libjpeg-turbo, into three 8-bit planes at the upright position its EXIF
// orientation gives. Gray stays gray; CMYK and YCCK come out of the library
// as CMYK and are turned into RGB here. ICC profiles are not applied.
// DecodeJpegReduced is the same decode at a half, a quarter or an eighth of
// the size each way: libjpeg-turbo's scaled inverse transforms compute only
// the low frequencies of each block, so a picture far larger than its view
// decodes in a fraction of the time.
//
// libjpeg carries on over damaged data with a warning and grey blocks; a
// viewer that showed those would pass a broken file off as a picture, so the
// warnings about missing or corrupt data refuse the file like its errors do.
// Both leave by longjmp: everything the jump must not skip lives in JpegJob.
// jpeglib.h needs size_t and FILE declared before it, and jerror.h needs
// jpeglib.h.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>

#include "codecs/codec_posix.h"
#include "codecs/decoded_image.h"
#include "codecs/exif_orientation.h"
#include "image/memory.h"

namespace {

// The most memory libjpeg may take for itself (a progressive file keeps all
// its coefficients): enough for the largest image within the pixel limit.
constexpr long kJpegWorkMemory = 2000L * 1024 * 1024;

struct JpegJob {
    jpeg_error_mgr errors;  // first: libjpeg's err pointer is cast back to the job
    std::jmp_buf jump;
    const uint8_t* data;
    std::size_t size;
    ImageRecord* record;
    uint8_t* rows;  // up to kBatchRows decoded rows; freed by the caller
    ImageLoadResult result;
    unsigned reduction;  // 1, 2, 4 or 8: the output is that many times smaller each way
};

constexpr int kBatchRows = 16;

[[noreturn]] void OnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegJob*>(info->err)->jump, 1);
}

bool IsDamagedDataWarning(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:        // the file ends before the image does
        case JWRN_HIT_MARKER:      // a marker inside the entropy-coded data
        case JWRN_MUST_RESYNC:     // a restart marker went missing
        case JWRN_NOT_SEQUENTIAL:  // an impossible scan order
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_EXTRANEOUS_DATA:  // stray bytes before a marker
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
            return true;
        default:
            return false;
    }
}

void OnJpegMessage(j_common_ptr info, int level) {
    if (level < 0 && IsDamagedDataWarning(info->err->msg_code))
        std::longjmp(reinterpret_cast<JpegJob*>(info->err)->jump, 1);
}

// Adobe's CMYK files store the inks inverted (255 = no ink), which most
// CMYK JPEGs are; for those, each colour is its sample times black.
void CmykToRgb(uint8_t* row, int32_t width, bool inverted) {
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = row + 4 * x;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // In place: pixel x's three bytes never reach beyond its own four.
        row[3 * x] = static_cast<uint8_t>(c * k / 255);
        row[3 * x + 1] = static_cast<uint8_t>(m * k / 255);
        row[3 * x + 2] = static_cast<uint8_t>(y * k / 255);
    }
}

void ReadJpegImage(jpeg_decompress_struct* info, JpegJob* job) {
    jpeg_mem_src(info, job->data, static_cast<unsigned long>(job->size));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return;  // tables only, no image
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    const bool gray = info->jpeg_color_space == JCS_GRAYSCALE;
    info->out_color_space = cmyk ? JCS_CMYK : (gray ? JCS_GRAYSCALE : JCS_RGB);
    const auto bitsPerPixel = static_cast<uint16_t>(info->num_components * 8);
    const int orientation = JpegExifOrientation(job->data, job->size);

    // A reduced picture is refused as the whole one would be.
    if (!FitsPixelLimit(info->image_width, info->image_height)) return;
    info->scale_num = 1;
    info->scale_denom = job->reduction;
    jpeg_calc_output_dimensions(info);
    RowSink sink;
    if (!StartDecodedImage(*job->record, info->output_width, info->output_height, orientation,
                           bitsPerPixel, job->size, sink))
        return;
    jpeg_start_decompress(info);
    const auto width = static_cast<int32_t>(info->output_width);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * info->output_components;
    // No more rows than the picture has.
    const int batch = info->output_height < JDIMENSION{kBatchRows}
                          ? static_cast<int>(info->output_height)
                          : kBatchRows;
    job->rows = AllocateBytes(rowBytes * static_cast<std::size_t>(batch));
    JSAMPROW pointers[kBatchRows];
    for (int i = 0; i < batch; ++i) pointers[i] = job->rows + rowBytes * i;
    const RowLayout layout = gray ? RowLayout::kGray : RowLayout::kRgb;
    while (info->output_scanline < info->output_height) {
        const auto first = static_cast<int32_t>(info->output_scanline);
        const JDIMENSION got = jpeg_read_scanlines(info, pointers, static_cast<JDIMENSION>(batch));
        if (got == 0) return;  // a suspended source: the data ran out
        for (JDIMENSION i = 0; i < got; ++i) {
            uint8_t* row = pointers[i];
            if (cmyk) CmykToRgb(row, width, info->saw_Adobe_marker != 0);
            StoreRow(sink, first + static_cast<int32_t>(i), row, width, gray ? 1 : 3, layout);
        }
    }
    jpeg_finish_decompress(info);
    job->result = kImageDecoded;
}

// The one frame that catches libjpeg's longjmp.
bool RunGuarded(jpeg_decompress_struct* info, JpegJob* job) {
    if (setjmp(job->jump)) return false;
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = kJpegWorkMemory;
    ReadJpegImage(info, job);
    return true;
}

}  // namespace

int JpegReductionForZoom(double zoom) {
    for (const int reduction : {8, 4, 2})
        if (zoom * reduction <= 1.0) return reduction;
    return 1;
}

ImageLoadResult DecodeJpeg(ImageRecord& record, const uint8_t* data, std::size_t size) {
    return DecodeJpegReduced(record, data, size, 1);
}

ImageLoadResult DecodeJpegReduced(ImageRecord& record, const uint8_t* data, std::size_t size,
                                  int reduction) {
    record.red = record.green = record.blue = nullptr;
    JpegJob job{};
    job.data = data;
    job.size = size;
    job.record = &record;
    job.result = kImageRefused;
    job.reduction =
        reduction == 2 || reduction == 4 || reduction == 8 ? static_cast<unsigned>(reduction) : 1U;
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = OnJpegError;
    job.errors.emit_message = OnJpegMessage;

    const bool finished = RunGuarded(&info, &job);
    jpeg_destroy_decompress(&info);
    FreeBytes(job.rows);
    if (!finished || job.result != kImageDecoded) {
        FreePlanes(record);
        return kImageRefused;
    }
    return kImageDecoded;
}
