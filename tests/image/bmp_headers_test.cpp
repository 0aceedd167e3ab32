// The two BMP headers: every field at its byte offset, little-endian, and
// decode(encode(x)) == x for values that use every byte of every field.
#include "image/bmp_headers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Field values whose bytes all differ, so that a field written at the wrong
// offset, with the wrong width or in the wrong byte order shows.
constexpr BmpFileHeader kFile{0x4D42, 0x04030201u, 0x0605, 0x0807, 0x0C0B0A09u};
// The bytes count up from 0x10 in file order, and biHeight and biXPelsPerMeter have 0x80 added to
// each of theirs. That sets their top bit, so both are negative as int32_t and the sign is tested
// too. The casts are needed because braces reject a constant that does not fit the signed type.
constexpr BmpInfoHeader kInfo{
    0x13121110u, 0x17161514,  static_cast<int32_t>(0x9B9A9998u), 0x1D1C,     0x1F1E,
    0x23222120u, 0x27262524u, static_cast<int32_t>(0xABAAA9A8u), 0x2F2E2D2C, 0x33323130u,
    0x37363534u};

// One expected field: where it starts, how many bytes it takes, and its value widened to 32 bits
// so that 2-byte and 4-byte fields share one loop.
struct FieldAt {
    std::size_t offset;
    std::size_t size;
    uint32_t value;
};

// Reads the bytes without ReadBmpFileHeader or ReadBmpInfoHeader, so a mistake made alike in
// writer and reader still shows. The bytes 01 02 03 04 give 0x04030201. The size must be at most
// 4, the width of the result.
uint32_t LittleEndianAt(const std::vector<uint8_t>& bytes, std::size_t offset, std::size_t size) {
    uint32_t v = 0;
    // Each byte is widened before the shift; otherwise it would be shifted as a signed int, and a
    // byte of 0x80 or more would reach the sign bit at i = 3.
    for (std::size_t i = 0; i < size; ++i) v |= uint32_t{bytes[offset + i]} << (8 * i);
    return v;
}

TEST(BmpHeaders, FileHeaderFieldsSitAtTheirOffsets) {
    std::vector<uint8_t> bytes(kBmpFileHeaderSize + 2, 0xEE);  // guard bytes after the header
    WriteBmpFileHeader(kFile, bytes.data());
    // The fields are packed: bfSize starts at 2, where a struct with natural alignment would have
    // it at 4.
    const FieldAt fields[] = {
        {0, 2, kFile.bfType},      {2, 4, kFile.bfSize},     {6, 2, kFile.bfReserved1},
        {8, 2, kFile.bfReserved2}, {10, 4, kFile.bfOffBits},
    };
    for (const FieldAt& f : fields)
        EXPECT_EQ(LittleEndianAt(bytes, f.offset, f.size), f.value) << "offset " << f.offset;
    // 0x4D42 is stored low byte first, so 0x42, the letter B, leads.
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The header ends at byte 13; a writer that ran past it would overwrite these guards.
    EXPECT_EQ(bytes[14], 0xEE);
    EXPECT_EQ(bytes[15], 0xEE);
}

TEST(BmpHeaders, InfoHeaderFieldsSitAtTheirOffsets) {
    std::vector<uint8_t> bytes(kBmpInfoHeaderSize + 2, 0xEE);
    WriteBmpInfoHeader(kInfo, bytes.data());
    // Signed fields are compared by their bit pattern, hence the casts to uint32_t.
    const FieldAt fields[] = {
        {0, 4, kInfo.biSize},
        {4, 4, static_cast<uint32_t>(kInfo.biWidth)},
        {8, 4, static_cast<uint32_t>(kInfo.biHeight)},
        {12, 2, kInfo.biPlanes},
        {14, 2, kInfo.biBitCount},
        {16, 4, kInfo.biCompression},
        {20, 4, kInfo.biSizeImage},
        {24, 4, static_cast<uint32_t>(kInfo.biXPelsPerMeter)},
        {28, 4, static_cast<uint32_t>(kInfo.biYPelsPerMeter)},
        {32, 4, kInfo.biClrUsed},
        {36, 4, kInfo.biClrImportant},
    };
    for (const FieldAt& f : fields)
        EXPECT_EQ(LittleEndianAt(bytes, f.offset, f.size), f.value) << "offset " << f.offset;
    EXPECT_EQ(bytes[40], 0xEE);
    EXPECT_EQ(bytes[41], 0xEE);
}

TEST(BmpHeaders, DecodingTheEncodedBytesGivesTheSameFields) {
    uint8_t bytes[kBmpHeadersSize];
    WriteBmpFileHeader(kFile, bytes);
    WriteBmpInfoHeader(kInfo, bytes + kBmpFileHeaderSize);
    const BmpFileHeader file = ReadBmpFileHeader(bytes);
    const BmpInfoHeader info = ReadBmpInfoHeader(bytes + kBmpFileHeaderSize);
    EXPECT_EQ(file.bfType, kFile.bfType);
    EXPECT_EQ(file.bfSize, kFile.bfSize);
    EXPECT_EQ(file.bfReserved1, kFile.bfReserved1);
    EXPECT_EQ(file.bfReserved2, kFile.bfReserved2);
    EXPECT_EQ(file.bfOffBits, kFile.bfOffBits);
    EXPECT_EQ(info.biSize, kInfo.biSize);
    EXPECT_EQ(info.biWidth, kInfo.biWidth);
    EXPECT_EQ(info.biHeight, kInfo.biHeight);  // negative: the sign survives
    EXPECT_LT(info.biHeight, 0);
    EXPECT_EQ(info.biPlanes, kInfo.biPlanes);
    EXPECT_EQ(info.biBitCount, kInfo.biBitCount);
    EXPECT_EQ(info.biCompression, kInfo.biCompression);
    EXPECT_EQ(info.biSizeImage, kInfo.biSizeImage);
    EXPECT_EQ(info.biXPelsPerMeter, kInfo.biXPelsPerMeter);
    EXPECT_LT(info.biXPelsPerMeter, 0);
    EXPECT_EQ(info.biYPelsPerMeter, kInfo.biYPelsPerMeter);
    EXPECT_EQ(info.biClrUsed, kInfo.biClrUsed);
    EXPECT_EQ(info.biClrImportant, kInfo.biClrImportant);

    // Encoding the decoded headers again compares all bytes at once. Vectors are used because
    // comparing two arrays would compare their addresses.
    uint8_t again[kBmpHeadersSize];
    WriteBmpFileHeader(file, again);
    WriteBmpInfoHeader(info, again + kBmpFileHeaderSize);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + kBmpHeadersSize),
              std::vector<uint8_t>(again, again + kBmpHeadersSize));
}

}  // namespace
