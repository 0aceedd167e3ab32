// Clipboard PNG bytes: the PNG of an image decodes back to it with the size
// of a 24-bit BMP, the fixtures of every PNG kind decode to the pictures they
// mean, and what is not a whole PNG within the pixel limit is refused.
#include "clipboard/png_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codecs/bmp.h"
#include "codecs/codec.h"
#include "codecs/decoded_image.h"
#include "tests/support/test_images.h"

namespace {

// Runs DecodeClipboardPng on freshly encoded images, on stored fixtures, on broken or foreign
// bytes and on an image at the edge of the pixel limit. PngOf supplies the encoded input, while
// the pictures expected of the fixtures come from BMP files read through DecodeBmp. A successful
// decode must report the file size of a 24-bit BMP, and a refused one must leave no planes in the
// record.
std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(LUMARIN_SOURCE_DIR) + "/tests/fixtures/formats/" + name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> PngOf(const TestImage& image) {
    std::vector<uint8_t> png;
    EXPECT_TRUE(EncodePng24(image.record, png));
    return png;
}

TEST(PngBytes, ThePngOfAnImageDecodesBackToItWithTheSizeOfA24BitBmp) {
    for (auto [width, height] : ReferenceSizes()) {
        const TestImage image = RandomImage(width, height, 3);
        const std::vector<uint8_t> png = PngOf(image);
        TestImage back(1, 1);
        ClearImage(back.record);
        ASSERT_EQ(DecodeClipboardPng(back.record, png.data(), png.size()), kImageDecoded);
        EXPECT_TRUE(SamePixels(back, image)) << width << " x " << height;
        // Rows of three bytes a pixel are rounded up to a multiple of four, so a 5 x 2 picture
        // takes 54 + 16 * 2 = 86 bytes.
        const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
        EXPECT_EQ(back.record.fileHeader.bfSize, 54u + stride * static_cast<uint32_t>(height));
        // The size reported must be that of the bitmap, not the length of the compressed bytes
        // passed in.
        EXPECT_NE(back.record.fileHeader.bfSize, png.size());
        EXPECT_EQ(back.record.infoHeader.biBitCount, 24);
    }
}

TEST(PngBytes, EveryKindOfPngDecodesToThePictureItMeans) {
    const char* stems[] = {"png-gray1",      "png-gray4",    "png-gray",          "png-gray16",
                           "png-gray-alpha", "png-palette1", "png-palette8",      "png-rgb",
                           "png-rgb16",      "png-rgba",     "png-rgb-interlaced"};
    for (const char* stem : stems) {
        SCOPED_TRACE(stem);
        const std::vector<uint8_t> png = ReadFixture(std::string(stem) + ".png");
        const std::vector<uint8_t> bmp = ReadFixture(std::string(stem) + ".expected.bmp");
        // ReadFixture gives an empty vector for a file it can't open; this check tells a missing
        // fixture from a failed decode.
        ASSERT_FALSE(png.empty());
        TestImage expected(1, 1), pasted(1, 1);
        ClearImage(expected.record);
        ClearImage(pasted.record);
        ASSERT_EQ(DecodeBmp(expected.record, bmp.data(), bmp.size()), kBmpDecoded);
        ASSERT_EQ(DecodeClipboardPng(pasted.record, png.data(), png.size()), kImageDecoded);
        EXPECT_TRUE(SamePixels(pasted, expected));
        EXPECT_EQ(pasted.record.fileHeader.bfSize, expected.record.infoHeader.biSizeImage + 54);
    }
}

TEST(PngBytes, WhatIsNotAWholePngIsRefusedWithoutPlanes) {
    const std::vector<uint8_t> png = PngOf(RandomImage(40, 30, 8));
    const std::vector<uint8_t> jpeg = ReadFixture("jpeg-baseline-444.jpg");
    // Without this check an unreadable JPEG would merely repeat the "nothing" case and still pass.
    ASSERT_FALSE(jpeg.empty());
    std::vector<uint8_t> damaged = png;
    // XOR with 0xFF flips all eight bits, so the byte changes whatever its value was.
    damaged[png.size() / 2] ^= 0xFF;  // inside the image data: its CRC no longer matches
    // The cuts follow the PNG layout: 8 bytes of signature, then an IHDR chunk of 4 + 4 + 13 + 4 =
    // 25 bytes, which ends at byte 33. The first cut leaves no chunk at all, the second a complete
    // header with no image data.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"the signature alone", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"cut after its header", std::vector<uint8_t>(png.begin(), png.begin() + 33)},
        {"cut in half", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"a damaged image data chunk", damaged},
        {"a JPEG the codecs would read", jpeg},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageRecord record;
        ResetImage(record);
        // The planes start as null, so a pointer found in them afterwards can only have been left
        // by the decoder.
        record.red = record.green = record.blue = nullptr;
        EXPECT_EQ(DecodeClipboardPng(record, c.bytes.data(), c.bytes.size()), kImageRefused);
        EXPECT_EQ(record.red, nullptr);
        EXPECT_EQ(record.green, nullptr);
        EXPECT_EQ(record.blue, nullptr);
    }
}

TEST(PngBytes, TheFilesPixelLimitHolds) {
    const std::vector<uint8_t> png = PngOf(RandomImage(64, 32, 2));
    // The image has 2048 pixels. A limit of 2047 must refuse it and a limit of 2048 must take it,
    // so the limit itself is still allowed.
    SetPixelLimitForTesting(64 * 32 - 1);
    ImageRecord record;
    ResetImage(record);
    EXPECT_EQ(DecodeClipboardPng(record, png.data(), png.size()), kImageRefused);
    EXPECT_EQ(record.red, nullptr);
    SetPixelLimitForTesting(64 * 32);
    EXPECT_EQ(DecodeClipboardPng(record, png.data(), png.size()), kImageDecoded);
    ClearImage(record);
    // The limit is not part of the record and would carry over to later tests in this process. The
    // checks above are EXPECT, which go on after a failure, so this line is still reached when one
    // of them fails.
    SetPixelLimitForTesting(0);
}

}  // namespace
