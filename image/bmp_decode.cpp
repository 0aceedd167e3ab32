// DecodeBmp: an uncompressed, bottom-up BMP of 1, 4, 8, 24 or 32 bits per
// pixel, held in memory, into three 8-bit planes.
//
// Every size is computed in 64 bits and checked before anything is allocated
// or read; each refusal below is one line with its reason. Plane rows keep the
// file's bottom-up order.
#include <cstring>
#include <limits>

#include "image/bmp.h"
#include "image/memory.h"

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

int64_t Round4(int64_t v) { return (v + 3) / 4 * 4; }

BmpLoadResult Refuse(ImageRecord& record) {
    record.red = record.green = record.blue = nullptr;
    return kBmpRefused;
}

// Bytes per file row for a supported depth.
int64_t FileRowSize(uint16_t bitCount, int64_t width) {
    switch (bitCount) {
        case 24: return Round4(width * 3);
        case 32: return width * 4;  // never padded
        case 8: return Round4(width);
        case 4: return Round4((width + 1) / 2);
        case 1: return Round4((width + 7) / 8);
        default: return -1;
    }
}

bool IsSupportedDepth(const BmpInfoHeader& info) {
    if (info.biCompression != 0) return false;  // BI_RGB only: no RLE, no bit fields
    switch (info.biBitCount) {
        case 1: case 4: case 8: case 24: case 32: return true;
        default: return false;
    }
}

struct Planes {
    uint8_t* red;
    uint8_t* green;
    uint8_t* blue;
};

void DecodeDirectRows(const uint8_t* pixels, int64_t rowSize, int32_t w, int32_t h, int step,
                      Planes out) {
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* row = pixels + i * rowSize;
        const std::size_t base = static_cast<std::size_t>(i) * static_cast<std::size_t>(w);
        uint8_t* r = out.red + base;
        uint8_t* g = out.green + base;
        uint8_t* b = out.blue + base;
        for (int32_t j = 0; j < w; ++j) {
            b[j] = row[step * j];
            g[j] = row[step * j + 1];
            r[j] = row[step * j + 2];
        }
    }
}

// Index of pixel j of a palette row for 1, 4 or 8 bits.
inline unsigned PaletteIndex(const uint8_t* row, int32_t j, uint16_t bitCount) {
    switch (bitCount) {
        case 8: return row[j];
        case 4: return (j % 2 == 0) ? (row[j / 2] >> 4) : (row[j / 2] & 15);
        default: return (row[j / 8] >> (7 - j % 8)) & 1;
    }
}

void DecodePaletteRows(const uint8_t* pixels, int64_t rowSize, int32_t w, int32_t h,
                       uint16_t bitCount, const uint8_t* table, Planes out) {
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* row = pixels + i * rowSize;
        const std::size_t base = static_cast<std::size_t>(i) * static_cast<std::size_t>(w);
        for (int32_t j = 0; j < w; ++j) {
            const uint8_t* entry = table + 4 * PaletteIndex(row, j, bitCount);
            out.blue[base + j] = entry[0];
            out.green[base + j] = entry[1];
            out.red[base + j] = entry[2];
        }
    }
}

}  // namespace

BmpLoadResult DecodeBmp(ImageRecord& record, const uint8_t* data, std::size_t size) {
    // Headers: whatever a short file does not supply reads as 0. An empty
    // file's buffer may be null, which memcpy must never see, even for 0 bytes.
    uint8_t headers[kBmpHeadersSize] = {};
    if (size > 0) std::memcpy(headers, data, size < kBmpHeadersSize ? size : kBmpHeadersSize);
    record.fileHeader = ReadBmpFileHeader(headers);
    record.infoHeader = ReadBmpInfoHeader(headers + kBmpFileHeaderSize);
    BmpInfoHeader& info = record.infoHeader;
    const int64_t w = info.biWidth;
    const int64_t h = info.biHeight;

    if (size < kBmpHeadersSize) return Refuse(record);  // no room for the two headers
    if (w < 0) return Refuse(record);                   // negative width
    if (h < 0) return Refuse(record);                   // top-down rows are not read
    const int64_t stride24 = Round4(w * 3);
    if (stride24 > kInt32Max || stride24 * h > kInt32Max) return Refuse(record);  // 24-bit form too big
    if (w * h > kInt32Max) return Refuse(record);  // planes too big

    // The record describes its own 24-bit form from here on, also when refused.
    record.rowStride = static_cast<int32_t>(stride24);
    info.biSizeImage = static_cast<uint32_t>(stride24 * h);
    info.biClrImportant = 0;
    info.biClrUsed = 0;

    if (!IsSupportedDepth(info)) return Refuse(record);  // depth or compression not read

    const uint16_t bitCount = info.biBitCount;
    const int64_t rowSize = FileRowSize(bitCount, w);
    const int64_t pixelBytes = rowSize * h;
    if (pixelBytes > kInt32Max) return Refuse(record);  // file rows too big
    const int64_t offset = record.fileHeader.bfOffBits;
    if (pixelBytes > 0 && offset + pixelBytes > static_cast<int64_t>(size))
        return Refuse(record);  // the pixel data ends before the header says it should

    // Colour table: the full 2, 16 or 256 entries, so no index can leave it.
    // The published format puts it right after the info header, whose length
    // biSize gives; files with the plain 40-byte header have it at 54.
    uint8_t table[256 * 4] = {};
    if (bitCount <= 8) {
        const int64_t entries = int64_t{1} << bitCount;
        const int64_t tableOffset = info.biSize > kBmpInfoHeaderSize
                                        ? int64_t{kBmpFileHeaderSize} + info.biSize
                                        : int64_t{kBmpHeadersSize};
        const int64_t available = static_cast<int64_t>(size) - tableOffset;
        const int64_t count = available < entries * 4 ? available : entries * 4;
        if (count > 0) std::memcpy(table, data + tableOffset, static_cast<std::size_t>(count));
    }

    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    Planes planes{AllocateBytes(n), AllocateBytes(n), AllocateBytes(n)};
    record.red = planes.red;
    record.green = planes.green;
    record.blue = planes.blue;
    if (n == 0) return kBmpDecoded;

    const uint8_t* pixels = data + offset;
    const auto width = static_cast<int32_t>(w);
    const auto height = static_cast<int32_t>(h);
    if (bitCount == 24 || bitCount == 32)
        DecodeDirectRows(pixels, rowSize, width, height, bitCount / 8, planes);
    else
        DecodePaletteRows(pixels, rowSize, width, height, bitCount, table, planes);
    return kBmpDecoded;
}
