// The PNG writer of the portable side (libdeflate) against libpng writing
// the same picture as Lumarin did before: zlib level 1, the run-length
// strategy, the Sub filter. Every pixel reads back, and no file is larger.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/codec.h"
#include "tests/image/test_support.h"
#include "tests/support/test_images.h"

namespace {

using test_support::ScopedImage;

// Builds pictures of many sizes, encodes each one as PNG and checks it in two ways: the pixels
// must survive decoding, and the file must be no larger than the one libpng writes from the same
// record. The libpng side sends its output through a callback that appends to a vector, so both
// files are compared in memory. Records hold the bottom row first and PNG the top row first, so
// the code that feeds libpng or compares with its output turns the rows round.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void FlushNothing(png_structp) {}

// libpng at the settings the writer had before: the size to beat.
std::vector<uint8_t> LibpngPng(const ImageRecord& image) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const int32_t w = image.Width(), h = image.Height();
    // Three bytes per pixel without padding, the layout of an 8-bit RGB row. It is built before
    // setjmp, so a jump back finds it alive and the return frees it.
    std::vector<uint8_t> row(static_cast<std::size_t>(w) * 3);
    // A libpng error jumps back here. The empty vector returned then tells the caller that writing
    // failed, since a finished PNG is never empty.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Sub stores each byte as its difference from the same channel of the pixel to the left.
    // Smooth or flat rows thus become runs of equal bytes, which are all that Z_RLE looks for.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    // The last row of the planes is the top of the picture, so it goes out first: with h = 17, the
    // first base is 16 * w.
    for (int32_t y = h - 1; y >= 0; --y) {
        const std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int32_t x = 0; x < w; ++x) {
            row[3 * x] = image.red[base + x];
            row[3 * x + 1] = image.green[base + x];
            row[3 * x + 2] = image.blue[base + x];
        }
        png_write_row(png, row.data());
    }
    // The stream is complete only after this call, which writes the closing chunk.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A photograph's kind of picture: gradients, a wave, small noise, flat squares.
TestImage PhotoLike(int32_t w, int32_t h) {
    TestImage image(w, h);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The generator wraps modulo 2^32 and starts from a fixed seed, so each run draws the
            // same picture. The top three bits give 0..7, hence noise of -4..3.
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 29) - 4;
            const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
            const bool square = ((x / 16) + (y / 16)) % 5 == 0;
            // Converting a double outside 0..255 to uint8_t is undefined, and the noise can lead
            // there: at v = 0 the red value may be -4.
            auto clamp = [](double c) {
                return static_cast<uint8_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
            };
            // Red rises with y except in the squares, which hold 230 without noise. Green carries
            // the wave and blue rises with x.
            image.Set(
                static_cast<std::size_t>(y) * w + x,
                {clamp(square ? 230 : 255 * v + noise),
                 clamp(128 + 60 * std::sin(40 * u + 25 * v * v) + noise), clamp(255 * u + noise)});
        }
    return image;
}

struct Picture {
    std::string name;
    TestImage image;
};

std::vector<Picture> Pictures() {
    std::vector<Picture> pictures;
    // 1 x 1 up to rows that fill no vector and no deflate block evenly.
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1},   {1, 9},     {9, 1},     {2, 2},
                                                 {37, 23}, {256, 3},   {33, 65},   {1000, 7},
                                                 {3, 700}, {151, 149}, {4099, 17}, {513, 511}};
    for (const auto& [w, h] : sizes) {
        const std::string size = std::to_string(w) + " x " + std::to_string(h);
        pictures.push_back({"random " + size, RandomImage(w, h, static_cast<uint32_t>(w * 7 + h))});
        pictures.push_back({"photo-like " + size, PhotoLike(w, h)});
        pictures.push_back({"flat " + size, UniformImage(w, h, {12, 200, 77})});
    }
    return pictures;
}

TEST(PngWriter, EveryPixelReadsBackAndNoFileIsLargerThanLibpngs) {
    for (const Picture& picture : Pictures()) {
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePng24(picture.image.record, png)) << picture.name;
        ScopedImage back;
        const auto copy = test_support::ExactCopy(png);
        ASSERT_EQ(DecodeCodecImage(*back, copy.get(), png.size()), kImageDecoded) << picture.name;
        EXPECT_TRUE(test_support::SamePlanes(*back, picture.image.record)) << picture.name;
        const std::vector<uint8_t> plain = LibpngPng(picture.image.record);
        // An empty result means that libpng failed. Without this check the size comparison below
        // would fail instead and hide the cause.
        ASSERT_FALSE(plain.empty()) << picture.name;
        EXPECT_LE(png.size(), plain.size()) << picture.name;
    }
}

// libpng itself, strict about CRCs and the zlib stream's check, reads the
// file back to the same samples.
TEST(PngWriter, LibpngReadsTheFileStrictly) {
    const TestImage image = PhotoLike(61, 17);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng24(image.record, png));
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&read, png.data(), png.size()));
    // The format must be chosen between the two read calls: PNG_IMAGE_SIZE depends on it, and here
    // gives 61 * 17 * 3 bytes.
    read.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rows(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, rows.data(), 0, nullptr));
    // The loop below takes its indexes from 61 x 17, so the size is settled first.
    ASSERT_EQ(read.width, 61u);
    ASSERT_EQ(read.height, 17u);
    for (int32_t y = 0; y < 17; ++y)
        for (int32_t x = 0; x < 61; ++x) {
            const std::size_t i = static_cast<std::size_t>(16 - y) * 61 + x;  // bottom-up
            const uint8_t* p = rows.data() + (static_cast<std::size_t>(y) * 61 + x) * 3;
            ASSERT_EQ(p[0], image.record.red[i]);
            ASSERT_EQ(p[1], image.record.green[i]);
            ASSERT_EQ(p[2], image.record.blue[i]);
        }
}

}  // namespace
