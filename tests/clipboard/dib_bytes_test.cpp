// Clipboard bitmaps: the 24-bit bitmap of an image decodes back to it, a
// clipboard bitmap of every depth the reader takes decodes as its file does,
// and malformed bitmaps are refused.
#include "clipboard/dib_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/test_images.h"

namespace {

// Checks DibFromImage and DecodeDib against each other, then DecodeDib against DecodeBmp on the
// suite's files, and last on malformed input. The bitmap handled here is a BMP without its 14-byte
// file header, so it starts at the info header. Most refusal cases begin as a valid 4 x 4 bitmap
// from Dib24 and are spoiled in one respect.
std::vector<uint8_t> ReadSuiteFile(const std::string& relative) {
    std::ifstream in(std::string(LUMARIN_BMPSUITE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DibBytes, TheBitmapOfAnImageDecodesBackToItWithTheSizeOfA24BitFile) {
    for (auto [width, height] : ReferenceSizes()) {
        const TestImage image = RandomImage(width, height, 5);
        const std::vector<uint8_t> dib = DibFromImage(image.record);
        // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
        const int32_t stride = (width * 3 + 3) / 4 * 4;
        ASSERT_EQ(dib.size(), 40u + static_cast<std::size_t>(stride) * height);
        EXPECT_EQ(dib[0], 40);  // starts with the info header, no "BM"
        TestImage back(1, 1);
        ClearImage(back.record);
        ASSERT_EQ(DecodeDib(back.record, dib.data(), dib.size()), kBmpDecoded);
        EXPECT_TRUE(SamePixels(back, image)) << width << " x " << height;
        EXPECT_EQ(back.record.infoHeader.biBitCount, 24);
        // The record tells the size of a whole file, so it counts 14 + 40 header bytes and comes
        // out 14 more than dib.size().
        EXPECT_EQ(back.record.fileHeader.bfSize, 54u + static_cast<uint32_t>(stride) * height);
    }
}

TEST(DibBytes, EveryDepthOfTheSuiteDecodesFromTheClipboardAsFromItsFile) {
    const char* files[] = {"g/pal1.bmp",   "g/pal1wb.bmp", "g/pal4.bmp",   "g/pal4gs.bmp",
                           "g/pal8.bmp",   "g/pal8-0.bmp", "g/pal8gs.bmp", "g/pal8v4.bmp",
                           "g/pal8v5.bmp", "g/rgb24.bmp",  "g/rgb32.bmp"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = ReadSuiteFile(name);
        // A file that can't be opened reads as empty. Stopping here keeps the size() - 14 below
        // from wrapping around and the pointer from passing the end.
        ASSERT_GT(file.size(), 54u);
        TestImage fromFile(1, 1), fromDib(1, 1);
        ClearImage(fromFile.record);
        ClearImage(fromDib.record);
        ASSERT_EQ(DecodeBmp(fromFile.record, file.data(), file.size()), kBmpDecoded);
        ASSERT_EQ(DecodeDib(fromDib.record, file.data() + 14, file.size() - 14), kBmpDecoded);
        EXPECT_TRUE(SamePixels(fromDib, fromFile));
        EXPECT_EQ(fromDib.record.infoHeader.biBitCount, fromFile.record.infoHeader.biBitCount);
        // The expected size is the row bytes plus 54 bytes of headers; the colour table of a
        // palette file is not counted.
        EXPECT_EQ(fromDib.record.fileHeader.bfSize, fromFile.record.infoHeader.biSizeImage + 54);
    }
}

std::vector<uint8_t> Dib24(int width, int height) {
    return DibFromImage(RandomImage(width, height, 9).record);
}

// Writes value in little-endian order, as BMP headers store it. The cases use it at offsets from
// the start of the info header: 0 is its size, 16 the compression and 32 the number of colours
// used. The four bytes must already exist.
void Put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(DibBytes, MalformedBitmapsAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> dib;
    };
    std::vector<Case> cases;
    cases.push_back({"shorter than the info header", std::vector<uint8_t>(39, 0)});
    {
        std::vector<uint8_t> dib = Dib24(4, 4);
        Put32(dib, 0, 12);
        cases.push_back({"the 12-byte core header", dib});
    }
    {
        std::vector<uint8_t> dib = Dib24(4, 4);
        // The whole bitmap is 40 + 4 * 12 = 88 bytes, so this one is a single byte short.
        dib.pop_back();
        cases.push_back({"rows cut short", dib});
    }
    {
        std::vector<uint8_t> dib = Dib24(4, 4);
        // At four bytes an entry, this table's size wraps in 32 bits to 0xFFFFFFFC, and adding the
        // 40-byte header wraps again to 36. A length check done in 32 bits would therefore let it
        // through.
        Put32(dib, 32, 0xFFFFFFFF);
        cases.push_back({"a colour table longer than the bitmap", dib});
    }
    {
        std::vector<uint8_t> dib = Dib24(4, 4);
        // In 32 bits this header size plus the 48 bytes of rows wraps to 32, which would seem to
        // fit in the 88 bytes.
        Put32(dib, 0, 0xFFFFFFF0);
        cases.push_back({"a header longer than the bitmap", dib});
    }
    {
        std::vector<uint8_t> dib = Dib24(4, 4);
        Put32(dib, 16, 3);               // BI_BITFIELDS: the reader takes BI_RGB only
        std::vector<uint8_t> withMasks;  // three masks after the header, then the rows
        for (std::size_t i = 0; i < dib.size(); ++i) {
            if (i == 40)
                for (int m = 0; m < 12; ++m) withMasks.push_back(0);
            // The masks go in at offset 40 and the rows move to 52. The total of 100 bytes leaves
            // the rows whole, so the bitmap is not simply too short.
            withMasks.push_back(dib[i]);
        }
        cases.push_back({"bit fields", withMasks});
    }
    for (const Case& c : cases) {
        TestImage image(1, 1);
        ClearImage(image.record);
        EXPECT_EQ(DecodeDib(image.record, c.dib.data(), c.dib.size()), kBmpRefused) << c.what;
        EXPECT_EQ(image.record.red, nullptr) << c.what;
    }
}

}  // namespace
