// The two headers at the start of every BMP file, as plain structs with the
// platform's field names. They are never cast from a byte buffer: ReadBmp*
// and WriteBmp* encode and decode them field by field, little-endian, so the
// in-memory layout (padding, alignment) does not matter.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpInfoHeaderSize = 40;
constexpr std::size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;  // 54

// BITMAPFILEHEADER: 14 bytes in the file, no padding between the fields.
struct BmpFileHeader {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};

// BITMAPINFOHEADER: the first 40 bytes of the info header.
struct BmpInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

// Decode from / encode to exactly 14 or 40 bytes.
BmpFileHeader ReadBmpFileHeader(const uint8_t* bytes);
BmpInfoHeader ReadBmpInfoHeader(const uint8_t* bytes);
void WriteBmpFileHeader(const BmpFileHeader& header, uint8_t* bytes);
void WriteBmpInfoHeader(const BmpInfoHeader& header, uint8_t* bytes);
