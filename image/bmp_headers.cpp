// Little-endian encoding and decoding of the two BMP headers, field by field.
#include "image/bmp_headers.h"

namespace {

// Moves header fields between raw bytes and the structs at fixed offsets. The small helpers build
// or split a value one byte at a time, so neither the host's byte order nor the alignment of the
// pointer matters. Reading and writing use the same offsets, so a header that is read and written
// back gives the same bytes. No length or field value is checked here: the caller supplies enough
// bytes and judges what the fields say.
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift: as a promoted int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int32_t GetSigned32(const uint8_t* p) {
    return static_cast<int32_t>(Get32(p));
}

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    // The lowest byte goes first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

BmpFileHeader ReadBmpFileHeader(const uint8_t* bytes) {
    BmpFileHeader h;
    h.bfType = Get16(bytes + 0);
    h.bfSize = Get32(bytes + 2);
    h.bfReserved1 = Get16(bytes + 6);
    h.bfReserved2 = Get16(bytes + 8);
    h.bfOffBits = Get32(bytes + 10);
    return h;
}

BmpInfoHeader ReadBmpInfoHeader(const uint8_t* bytes) {
    BmpInfoHeader h;
    h.biSize = Get32(bytes + 0);
    h.biWidth = GetSigned32(bytes + 4);
    h.biHeight = GetSigned32(bytes + 8);
    h.biPlanes = Get16(bytes + 12);
    h.biBitCount = Get16(bytes + 14);
    h.biCompression = Get32(bytes + 16);
    h.biSizeImage = Get32(bytes + 20);
    h.biXPelsPerMeter = GetSigned32(bytes + 24);
    h.biYPelsPerMeter = GetSigned32(bytes + 28);
    h.biClrUsed = Get32(bytes + 32);
    h.biClrImportant = Get32(bytes + 36);
    return h;
}

void WriteBmpFileHeader(const BmpFileHeader& h, uint8_t* bytes) {
    Put16(bytes + 0, h.bfType);
    Put32(bytes + 2, h.bfSize);
    Put16(bytes + 6, h.bfReserved1);
    Put16(bytes + 8, h.bfReserved2);
    Put32(bytes + 10, h.bfOffBits);
}

void WriteBmpInfoHeader(const BmpInfoHeader& h, uint8_t* bytes) {
    Put32(bytes + 0, h.biSize);
    // The cast keeps the bit pattern, so -1 is stored as FF FF FF FF and GetSigned32 reads it back
    // as -1.
    Put32(bytes + 4, static_cast<uint32_t>(h.biWidth));
    Put32(bytes + 8, static_cast<uint32_t>(h.biHeight));
    Put16(bytes + 12, h.biPlanes);
    Put16(bytes + 14, h.biBitCount);
    Put32(bytes + 16, h.biCompression);
    Put32(bytes + 20, h.biSizeImage);
    Put32(bytes + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    Put32(bytes + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    Put32(bytes + 32, h.biClrUsed);
    Put32(bytes + 36, h.biClrImportant);
}
