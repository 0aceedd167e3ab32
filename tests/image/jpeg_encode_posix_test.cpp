// The JPEG writer of the portable side against libjpeg-turbo fed the same
// picture as interleaved RGB rows from the top, the way an application that
// holds its pixels interleaved writes it, with the writer's settings (the
// quality's tables, the colour at half resolution below 90 and full from
// 90): the same bytes, for sizes that fill no block, one block, and blocks
// cut at the right and the bottom.
#include <gtest/gtest.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <vector>

#include "codecs/codec.h"
#include "codecs/codec_terms.h"
#include "tests/support/test_images.h"

namespace {

std::vector<uint8_t> InterleavedJpeg(const ImageRecord& image, int quality) {
    const int32_t w = image.Width(), h = image.Height();
    std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* at = rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
            at[0] = image.PictureRow(0, y)[x];
            at[1] = image.PictureRow(1, y)[x];
            at[2] = image.PictureRow(2, y)[x];
        }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    const int sampling = quality < kJpegFullColourQuality ? 2 : 1;
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = sampling;
    for (int c = 1; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.next_scanline) * w * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

TEST(JpegEncode, GivesTheBytesOfLibjpegFedInterleavedRows) {
    const struct {
        int32_t width, height;
    } sizes[] = {{1, 1}, {1, 17}, {17, 1}, {8, 8}, {7, 9}, {16, 16}, {33, 20}, {250, 3}, {61, 47}};
    uint32_t seed = 1;
    for (const auto& size : sizes)
        for (const int quality : {40, 89, 90, 100}) {
            const TestImage image = RandomImage(size.width, size.height, seed++);
            std::vector<uint8_t> ours;
            ASSERT_TRUE(EncodeJpeg(image.record, quality, ours));
            EXPECT_EQ(ours, InterleavedJpeg(image.record, quality))
                << size.width << " x " << size.height << " at " << quality;
        }
}

}  // namespace
