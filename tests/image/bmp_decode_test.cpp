// DecodeBmp on small files built in the test: each depth's row layout and
// pixel order, the header normalization, the colour table's position, and
// every reason for refusing a file. The buffers are exactly as long as the
// file, so under the sanitizers a read past the end fails the test.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/bmp.h"
#include "tests/image/test_support.h"

namespace {

using test_support::BmpParts;
using test_support::Decode;
using test_support::PixelAt;
using test_support::ScopedImage;

constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// A palette of `count` entries whose entry k is (k, 255 - k, 3k mod 256).
BmpParts WithRampPalette(BmpParts parts, int count) {
    for (int k = 0; k < count; ++k)
        parts.Entry(static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k),
                    static_cast<uint8_t>(3 * k), 0x5A);
    return parts;
}
constexpr uint32_t Ramp(int k) {
    return Rgb(static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(3 * k));
}

TEST(DecodeBmp, TwentyFourBitOnePixelWideHasFourByteRows) {
    // Each row: blue, green, red and one byte of padding, which must not show.
    BmpParts parts(1, 3, 24);
    parts.Row({1, 2, 3, 0xAA}).Row({4, 5, 6, 0xBB}).Row({7, 8, 9, 0xCC});
    ScopedImage image;
    ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded);
    EXPECT_EQ(image->rowStride, 4);
    EXPECT_EQ(image->infoHeader.biSizeImage, 12u);
    EXPECT_EQ(PixelAt(*image, 0, 0), Rgb(3, 2, 1));  // the first file row is the bottom row
    EXPECT_EQ(PixelAt(*image, 0, 1), Rgb(6, 5, 4));
    EXPECT_EQ(PixelAt(*image, 0, 2), Rgb(9, 8, 7));
}

TEST(DecodeBmp, EightBitFiveWideReadsEightByteRowsAndBecomesA16ByteStride) {
    BmpParts parts = WithRampPalette(BmpParts(5, 2, 8), 256);
    parts.Row({10, 11, 12, 13, 14, 200, 201, 202}).Row({20, 21, 22, 23, 24, 210, 211, 212});
    ScopedImage image;
    ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded);
    EXPECT_EQ(image->rowStride, 16);
    EXPECT_EQ(image->infoHeader.biSizeImage, 32u);
    EXPECT_EQ(image->infoHeader.biBitCount, 8);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(PixelAt(*image, x, 0), Ramp(10 + x)) << x;
        EXPECT_EQ(PixelAt(*image, x, 1), Ramp(20 + x)) << x;
    }
}

TEST(DecodeBmp, FourBitThreeWideTakesHighNibbleFirst) {
    BmpParts parts = WithRampPalette(BmpParts(3, 1, 4), 16);
    parts.Row({0x12, 0x3F, 0xFF, 0xFF});  // pixels 1, 2, 3; the low nibble F is padding
    ScopedImage image;
    ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded);
    EXPECT_EQ(PixelAt(*image, 0, 0), Ramp(1));
    EXPECT_EQ(PixelAt(*image, 1, 0), Ramp(2));
    EXPECT_EQ(PixelAt(*image, 2, 0), Ramp(3));
}

TEST(DecodeBmp, OneBitNineWideTakesPixelEightFromBitSevenOfByteOne) {
    BmpParts parts(9, 2, 1);
    parts.Entry(10, 20, 30).Entry(200, 100, 50);
    parts.Row({0b10100000, 0b10000000, 0xFF, 0xFF});  // row 0: pixels 0, 2 and 8 set
    parts.Row({0b01011111, 0b01111111, 0x00, 0x00});  // row 1: pixel 8 clear
    ScopedImage image;
    ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded);
    const uint32_t zero = Rgb(10, 20, 30);
    const uint32_t one = Rgb(200, 100, 50);
    const uint32_t row0[9] = {one, zero, one, zero, zero, zero, zero, zero, one};
    const uint32_t row1[9] = {zero, one, zero, one, one, one, one, one, zero};
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(PixelAt(*image, x, 0), row0[x]) << x;
        EXPECT_EQ(PixelAt(*image, x, 1), row1[x]) << x;
    }
}

TEST(DecodeBmp, ThirtyTwoBitIgnoresTheFourthByte) {
    ScopedImage a, b;
    BmpParts plain(2, 1, 32);
    plain.Row({1, 2, 3, 0, 4, 5, 6, 0});
    BmpParts alpha(2, 1, 32);
    alpha.Row({1, 2, 3, 0xFF, 4, 5, 6, 0x80});
    ASSERT_EQ(Decode(*a, plain.Build()), kBmpDecoded);
    ASSERT_EQ(Decode(*b, alpha.Build()), kBmpDecoded);
    EXPECT_TRUE(test_support::SamePlanes(*a, *b));
    EXPECT_EQ(PixelAt(*b, 0, 0), Rgb(3, 2, 1));
    EXPECT_EQ(PixelAt(*b, 1, 0), Rgb(6, 5, 4));
}

TEST(DecodeBmp, EightBitWithTwoTableEntriesAndPixelsRightAfterThemDecodes) {
    // The full 1024-byte table is asked for from offset 54; the file ends long
    // before that, and only indices 0 and 1 occur.
    BmpParts parts(4, 2, 8);
    parts.info.biClrUsed = 2;
    parts.Entry(9, 8, 7).Entry(250, 251, 252);
    parts.Row({0, 1, 1, 0}).Row({1, 0, 0, 1});
    const std::vector<uint8_t> bytes = parts.Build();
    ASSERT_EQ(bytes.size(), 54u + 8u + 8u);
    ScopedImage image;
    ASSERT_EQ(Decode(*image, bytes), kBmpDecoded);
    const uint32_t c0 = Rgb(9, 8, 7), c1 = Rgb(250, 251, 252);
    const uint32_t expected[2][4] = {{c0, c1, c1, c0}, {c1, c0, c0, c1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(*image, x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(image->infoHeader.biClrUsed, 0u);
}

// Every supported depth: after loading, the headers describe the 24-bit form
// (rowStride, biSizeImage, biClrUsed, biClrImportant) and keep the rest.
struct DepthCase {
    uint16_t bitCount;
    int tableEntries;
    int32_t width;
    int fileRowBytes;
};
void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.bitCount << "bit";
}

class LoadedHeaders : public ::testing::TestWithParam<DepthCase> {};

TEST_P(LoadedHeaders, DescribeThe24BitFormAndKeepTheRest) {
    const DepthCase c = GetParam();
    const int32_t height = 3;
    BmpParts parts = WithRampPalette(BmpParts(c.width, height, c.bitCount), c.tableEntries);
    parts.file.bfType = 0x4D42;
    parts.file.bfSize = 123456;  // wrong on purpose: kept, never checked
    parts.file.bfReserved1 = 0x1234;
    parts.file.bfReserved2 = 0x5678;
    parts.file.bfOffBits = 2000;  // a gap between the table and the pixels
    parts.info.biSizeImage = 99999;
    parts.info.biClrUsed = 7;
    parts.info.biClrImportant = 3;
    parts.info.biXPelsPerMeter = 2835;
    parts.info.biYPelsPerMeter = -1;
    parts.info.biPlanes = 1;
    parts.pixels.assign(static_cast<std::size_t>(c.fileRowBytes * height), 0);
    ScopedImage image;
    ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded);
    const int32_t stride = (c.width * 3 + 3) / 4 * 4;
    EXPECT_EQ(image->rowStride, stride);
    EXPECT_EQ(image->infoHeader.biSizeImage, static_cast<uint32_t>(stride * height));
    EXPECT_EQ(image->infoHeader.biClrUsed, 0u);
    EXPECT_EQ(image->infoHeader.biClrImportant, 0u);
    EXPECT_EQ(image->infoHeader.biBitCount, c.bitCount);
    EXPECT_EQ(image->infoHeader.biSize, 40u);
    EXPECT_EQ(image->infoHeader.biXPelsPerMeter, 2835);
    EXPECT_EQ(image->infoHeader.biYPelsPerMeter, -1);
    EXPECT_EQ(image->fileHeader.bfSize, 123456u);
    EXPECT_EQ(image->fileHeader.bfOffBits, 2000u);
    EXPECT_EQ(image->fileHeader.bfReserved1, 0x1234);
    EXPECT_EQ(image->fileHeader.bfReserved2, 0x5678);
    if (c.tableEntries > 0) {
        EXPECT_EQ(PixelAt(*image, c.width - 1, height - 1), Ramp(0));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, LoadedHeaders,
                         ::testing::Values(DepthCase{24, 0, 5, 16}, DepthCase{32, 0, 5, 20},
                                           DepthCase{8, 256, 5, 8}, DepthCase{4, 16, 5, 4},
                                           DepthCase{1, 2, 33, 8}),
                         [](const auto& p) { return std::to_string(p.param.bitCount) + "bit"; });

TEST(DecodeBmp, SignatureOtherThanBmLoads) {
    BmpParts parts(1, 1, 24);
    parts.file.bfType = 0x5958;  // "XY"
    parts.Row({1, 2, 3, 0});
    ScopedImage image;
    ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded);
    EXPECT_EQ(image->fileHeader.bfType, 0x5958);
    EXPECT_EQ(PixelAt(*image, 0, 0), Rgb(3, 2, 1));
}

// An image of zero rows or zero columns loads as an empty image: three
// planes of zero bytes (allocated, so that copies and saves work as usual).
struct EmptyCase {
    const char* name;
    int32_t width;
    int32_t height;
    uint16_t bitCount;
};
void PrintTo(const EmptyCase& c, std::ostream* os) {
    *os << c.name;
}

class EmptyImage : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyImage, LoadsWithZeroBytePlanes) {
    const EmptyCase c = GetParam();
    BmpParts parts(c.width, c.height, c.bitCount);
    ScopedImage image;
    ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded);
    EXPECT_NE(image->red, nullptr);
    EXPECT_NE(image->green, nullptr);
    EXPECT_NE(image->blue, nullptr);
    EXPECT_EQ(PixelCount(*image), 0u);
    EXPECT_EQ(image->rowStride, (c.width * 3 + 3) / 4 * 4);
    EXPECT_EQ(image->infoHeader.biSizeImage, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyImage,
    ::testing::Values(EmptyCase{"HeightZero24Bit", 10, 0, 24},
                      EmptyCase{"HeightZero8Bit", 10, 0, 8}, EmptyCase{"WidthZero", 0, 10, 24},
                      EmptyCase{"BothZero", 0, 0, 1},
                      // No pixel bytes are needed, so no size limit applies to the other side.
                      EmptyCase{"WidthZeroHeightHuge", 0, INT32_MAX, 32},
                      EmptyCase{"HeightZeroWidthLarge", 100000000, 0, 24}),
    [](const auto& p) { return std::string(p.param.name); });

// Depths and compressions that are not read: refused, yet the headers are
// normalized as for any other file.
struct FormatCase {
    const char* name;
    uint16_t bitCount;
    uint32_t compression;
};
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class UnsupportedFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(UnsupportedFormat, IsRefusedWithNormalizedHeaders) {
    const FormatCase c = GetParam();
    BmpParts parts = WithRampPalette(BmpParts(5, 2, c.bitCount), 256);
    parts.info.biCompression = c.compression;
    parts.info.biClrUsed = 256;
    parts.info.biClrImportant = 9;
    parts.pixels.assign(5 * 8 * 2, 0);  // enough for any depth up to 64 bits
    ScopedImage image;
    EXPECT_EQ(Decode(*image, parts.Build()), kBmpRefused);
    EXPECT_EQ(image->red, nullptr);
    EXPECT_EQ(image->green, nullptr);
    EXPECT_EQ(image->blue, nullptr);
    EXPECT_EQ(image->rowStride, 16);
    EXPECT_EQ(image->infoHeader.biSizeImage, 32u);
    EXPECT_EQ(image->infoHeader.biClrUsed, 0u);
    EXPECT_EQ(image->infoHeader.biClrImportant, 0u);
    EXPECT_EQ(image->infoHeader.biBitCount, c.bitCount);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsupportedFormat,
    ::testing::Values(FormatCase{"Rgb16", 16, 0}, FormatCase{"Rle8", 8, 1},
                      FormatCase{"Rle4", 4, 2}, FormatCase{"Bitfields32", 32, 3},
                      FormatCase{"Bitfields16", 16, 3}, FormatCase{"Jpeg24", 24, 4},
                      FormatCase{"Png24", 24, 5}, FormatCase{"AlphaBitfields32", 32, 6},
                      FormatCase{"Uncompressed8Flag1", 8, 0x80000000u}, FormatCase{"Depth0", 0, 0},
                      FormatCase{"Depth2", 2, 0}, FormatCase{"Depth64", 64, 0},
                      FormatCase{"Depth30000", 30000, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Malformed files: refused before anything is allocated or read outside the file.
struct MalformedCase {
    const char* name;
    std::vector<uint8_t> bytes;
};
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<uint8_t> Prefix(std::vector<uint8_t> bytes, std::size_t n) {
    bytes.resize(n);
    return bytes;
}

std::vector<uint8_t> Sized(int32_t width, int32_t height, uint16_t bitCount,
                           std::size_t pixelBytes) {
    BmpParts parts(width, height, bitCount);
    if (bitCount <= 8) parts.table.assign(std::size_t{4} << bitCount, 0x40);
    parts.pixels.assign(pixelBytes, 0x11);
    return parts.Build();
}

// The same bytes with bfOffBits pointing elsewhere.
std::vector<uint8_t> WithOffBits(std::vector<uint8_t> bytes, uint32_t offBits) {
    for (int i = 0; i < 4; ++i) bytes[10 + i] = static_cast<uint8_t>(offBits >> (8 * i));
    return bytes;
}

std::vector<MalformedCase> MalformedCases() {
    const std::vector<uint8_t> good = Sized(2, 2, 24, 16);
    return {
        {"Empty", {}},
        {"OneByte", Prefix(good, 1)},
        {"HeadersCutAt53", Prefix(good, 53)},
        {"NegativeWidth", Sized(-1, 2, 24, 64)},
        {"MostNegativeWidth", Sized(INT32_MIN, 2, 24, 64)},
        {"NegativeHeightTopDown", Sized(2, -2, 24, 64)},
        {"MostNegativeHeight", Sized(2, INT32_MIN, 8, 64)},
        // rowStride = round4(3w) no longer fits in 32 bits.
        {"RowStrideTooBig", Sized(715827883, 1, 1, 64)},
        // rowStride x h = 4 x 2^29 = 2^31.
        {"RowStrideTimesHeightTooBig", Sized(1, 1 << 29, 1, 64)},
        {"WidthTimesHeightTooBig", Sized(65536, 65536, 1, 64)},
        {"HugeBothWays", Sized(INT32_MAX, INT32_MAX, 24, 64)},
        // 32-bit rows of 400 bytes: s x h = 2.4e9 while the 24-bit form (1.8e9) fits.
        {"FileRowsTimesHeightTooBig", Sized(100, 6000000, 32, 64)},
        {"PixelDataOneByteShort24", Sized(2, 2, 24, 15)},
        {"PixelDataOneByteShort32", Sized(3, 3, 32, 35)},
        {"PixelDataOneByteShort8", Sized(5, 3, 8, 23)},
        {"PixelDataOneByteShort4", Sized(9, 2, 4, 15)},
        {"PixelDataOneByteShort1", Sized(33, 2, 1, 15)},
        {"NoPixelData", Sized(2, 2, 24, 0)},
        {"OffsetBeyondTheFile", WithOffBits(good, 0xFFFFFFFFu)},
        {"OffsetOneTooFar", WithOffBits(good, 55)},
        {"OffsetAtTheEnd", WithOffBits(good, 70)},
    };
}

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, IsRefusedWithoutPlanes) {
    ScopedImage image;
    // Non-null garbage: a refusal must leave all three pointers null.
    uint8_t marker = 0;
    image->red = image->green = image->blue = &marker;
    const BmpLoadResult result = Decode(*image, GetParam().bytes);
    const bool planesNull =
        image->red == nullptr && image->green == nullptr && image->blue == nullptr;
    if (image->red == &marker) image->red = image->green = image->blue = nullptr;
    EXPECT_EQ(result, kBmpRefused);
    EXPECT_TRUE(planesNull);
}

INSTANTIATE_TEST_SUITE_P(Cases, Malformed, ::testing::ValuesIn(MalformedCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DecodeBmp, PixelDataEndingExactlyAtTheEndOfTheFileLoads) {
    // The counterpart of the one-byte-short cases: the bound is exact.
    for (const auto& bytes :
         {Sized(2, 2, 24, 16), Sized(3, 3, 32, 36), Sized(5, 3, 8, 24), Sized(9, 2, 4, 16),
          Sized(33, 2, 1, 16), WithOffBits(Sized(2, 2, 24, 17), 55)}) {
        ScopedImage image;
        EXPECT_EQ(Decode(*image, bytes), kBmpDecoded);
    }
}

TEST(DecodeBmp, LargestImageThatFitsIsNotRefusedForItsSize) {
    // Wide rows stay within the 32-bit limits: 16384 x 2 at 24 bits.
    ScopedImage image;
    EXPECT_EQ(Decode(*image, Sized(16384, 2, 24, 16384 * 3 * 2)), kBmpDecoded);
    EXPECT_EQ(image->rowStride, 49152);
}

TEST(DecodeBmp, EmptyFileWithNullBufferIsRefusedWithoutCopyingFromNull) {
    // An empty file read into a vector has no buffer: data() is null. Copying
    // 0 bytes from null was undefined behaviour that UBSan reported.
    ScopedImage image;
    EXPECT_EQ(DecodeBmp(*image, nullptr, 0), kBmpRefused);
    EXPECT_EQ(image->red, nullptr);
}

// Where the colour table of a 1-, 4- or 8-bit file is read: right after the
// info header (14 + biSize) when biSize is above 40, else at 54. The bytes
// between 54 and the real table hold a decoy palette, so reading the table
// at the wrong offset shows as wrong colours.
struct TableCase {
    uint32_t biSize;
    uint16_t bitCount;
};
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << "biSize " << c.biSize << ", " << c.bitCount << " bit";
}

class ColourTableOffset : public ::testing::TestWithParam<TableCase> {};

TEST_P(ColourTableOffset, FollowsTheInfoHeader) {
    const TableCase c = GetParam();
    BmpParts parts(2, 1, c.bitCount);
    parts.info.biSize = c.biSize;
    if (c.biSize > 40) {
        for (uint32_t i = 0; i < c.biSize - 40; ++i) parts.extraInfo.push_back(0xD0);
    }
    const int entries = 1 << c.bitCount;
    for (int k = 0; k < entries; ++k) parts.Entry(static_cast<uint8_t>(k * 16 + 1), 0x22, 0x33);
    switch (c.bitCount) {
        case 8:
            parts.Row({1, 0, 0, 0});
            break;
        case 4:
            parts.Row({0x10, 0, 0, 0});
            break;
        default:
            parts.Row({0x80, 0, 0, 0});
            break;
    }
    ScopedImage image;
    ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded);
    EXPECT_EQ(PixelAt(*image, 0, 0), Rgb(17, 0x22, 0x33));
    EXPECT_EQ(PixelAt(*image, 1, 0), Rgb(1, 0x22, 0x33));
    EXPECT_EQ(image->infoHeader.biSize, c.biSize);  // kept as read
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourTableOffset,
                         ::testing::Values(TableCase{40, 8}, TableCase{40, 4}, TableCase{40, 1},
                                           TableCase{52, 1}, TableCase{56, 4}, TableCase{64, 8},
                                           TableCase{108, 8}, TableCase{124, 8}, TableCase{124, 4},
                                           TableCase{124, 1}),
                         [](const auto& p) {
                             return "biSize" + std::to_string(p.param.biSize) + "_" +
                                    std::to_string(p.param.bitCount) + "bit";
                         });

TEST(DecodeBmp, InfoHeaderShorterThan40StillTakesTheTableAt54) {
    // The reader always takes 40 bytes of info header; a smaller biSize does
    // not move the table in front of byte 54.
    for (const uint32_t biSize : {0u, 12u, 16u, 39u}) {
        BmpParts parts(1, 1, 8);
        parts.info.biSize = biSize;
        parts.Entry(1, 2, 3).Entry(4, 5, 6);
        parts.Row({1, 0, 0, 0});
        ScopedImage image;
        ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded) << biSize;
        EXPECT_EQ(PixelAt(*image, 0, 0), Rgb(4, 5, 6)) << biSize;
    }
}

TEST(DecodeBmp, TableEntriesTheFileDoesNotSupplyAreBlack) {
    // biSize 108 puts the table at 122; the file ends after one entry there.
    // The pixel row lies inside the longer info header (bfOffBits 58).
    BmpParts parts(3, 1, 8);
    parts.info.biSize = 108;
    parts.extraInfo.assign(68, 0);
    parts.extraInfo[4] = 0;  // pixel 0: entry 0, supplied
    parts.extraInfo[5] = 1;  // pixel 1: entry 1, beyond the end of the file
    parts.extraInfo[6] = 255;
    parts.file.bfOffBits = 58;
    parts.Entry(7, 8, 9);
    ScopedImage image;
    ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded);
    EXPECT_EQ(PixelAt(*image, 0, 0), Rgb(7, 8, 9));
    EXPECT_EQ(PixelAt(*image, 1, 0), 0u);
    EXPECT_EQ(PixelAt(*image, 2, 0), 0u);
}

TEST(DecodeBmp, InfoHeaderLongerThanTheFilePutsTheWholeTableOutside) {
    for (const uint32_t biSize : {1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        BmpParts parts(2, 1, 4);
        parts.info.biSize = biSize;
        parts.Row({0x12, 0, 0, 0});
        ScopedImage image;
        ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded) << biSize;
        EXPECT_EQ(PixelAt(*image, 0, 0), 0u);
        EXPECT_EQ(PixelAt(*image, 1, 0), 0u);
    }
}

TEST(DecodeBmp, IndicesBeyondTheEntriesTheFileListsReadTheFullTable) {
    // A 4-bit file whose table has 2 entries but whose pixels use index 15:
    // the 64 table bytes run on into the pixel data, never out of the buffer.
    BmpParts parts(2, 1, 4);
    parts.info.biClrUsed = 2;
    parts.Entry(1, 1, 1).Entry(2, 2, 2);
    parts.Row({0x1F, 0, 0, 0});
    ScopedImage image;
    ASSERT_EQ(Decode(*image, parts.Build()), kBmpDecoded);
    EXPECT_EQ(PixelAt(*image, 0, 0), Rgb(2, 2, 2));
    EXPECT_EQ(PixelAt(*image, 1, 0), 0u);  // entry 15 lies past the end of this file
}

}  // namespace
