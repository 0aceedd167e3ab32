// DecodeBmp: an uncompressed, bottom-up BMP of 1, 4, 8, 24 or 32 bits per
// pixel, read through a BmpSource a block at a time, into three 8-bit planes.
//
// Every size is computed in 64 bits and checked against the source's size
// before anything is allocated or read; each refusal below is one line with
// its reason. Plane rows keep the file's bottom-up order. Rows are read as
// many whole rows as fit in a block; a row longer than a block is read in
// spans of whole groups of eight pixels.
#include <algorithm>
#include <cstring>
#include <limits>

#include "codecs/bmp.h"
#include "codecs/bmp_source.h"
#include "image/memory.h"

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

int64_t Round4(int64_t v) {
    return (v + 3) / 4 * 4;
}

BmpLoadResult Refuse(ImageRecord& record) {
    record.red = record.green = record.blue = nullptr;
    return kBmpRefused;
}

// The source failed after the checks: nothing half-decoded is handed out.
BmpLoadResult Unreadable(ImageRecord& record) {
    FreePlanes(record);
    return kBmpCannotOpen;
}

// Bytes per file row for a supported depth.
int64_t FileRowSize(uint16_t bitCount, int64_t width) {
    switch (bitCount) {
        case 24:
            return Round4(width * 3);
        case 32:
            return width * 4;  // never padded
        case 8:
            return Round4(width);
        case 4:
            return Round4((width + 1) / 2);
        case 1:
            return Round4((width + 7) / 8);
        default:
            return -1;
    }
}

bool IsSupportedDepth(const BmpInfoHeader& info) {
    if (info.biCompression != 0) return false;  // BI_RGB only: no RLE, no bit fields
    switch (info.biBitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

// Copies size bytes at offset into out, in pieces the source can hand out.
bool ReadInto(BmpSource& source, uint64_t offset, uint8_t* out, std::size_t size) {
    while (size > 0) {
        const std::size_t n = std::min(size, source.BlockSize());
        const uint8_t* bytes = source.Read(offset, n);
        if (bytes == nullptr) return false;
        std::memcpy(out, bytes, n);
        out += n;
        offset += n;
        size -= n;
    }
    return true;
}

struct Planes {
    uint8_t* red;
    uint8_t* green;
    uint8_t* blue;
};

// The step is a constant so that the compiler can vectorise the split.
template <int kStep>
void SplitDirect(const uint8_t* in, int32_t count, uint8_t* r, uint8_t* g, uint8_t* b) {
    for (int32_t j = 0; j < count; ++j) {
        b[j] = in[kStep * j];
        g[j] = in[kStep * j + 1];
        r[j] = in[kStep * j + 2];
    }
}

// Index of pixel j for 1, 4 or 8 bits, counted from a byte boundary.
template <int kBits>
inline unsigned PaletteIndex(const uint8_t* in, int32_t j) {
    if constexpr (kBits == 8) return in[j];
    if constexpr (kBits == 4) return (j % 2 == 0) ? (in[j / 2] >> 4) : (in[j / 2] & 15);
    return (in[j / 8] >> (7 - j % 8)) & 1;
}

template <int kBits>
void SplitPalette(const uint8_t* in, int32_t count, const uint8_t* table, uint8_t* r, uint8_t* g,
                  uint8_t* b) {
    for (int32_t j = 0; j < count; ++j) {
        const uint8_t* entry = table + 4 * PaletteIndex<kBits>(in, j);
        b[j] = entry[0];
        g[j] = entry[1];
        r[j] = entry[2];
    }
}

// count pixels whose bytes start at in, into the planes from pixel index at.
void DecodePixels(const uint8_t* in, int32_t count, uint16_t bitCount, const uint8_t* table,
                  Planes out, std::size_t at) {
    uint8_t* r = out.red + at;
    uint8_t* g = out.green + at;
    uint8_t* b = out.blue + at;
    switch (bitCount) {
        case 24:
            SplitDirect<3>(in, count, r, g, b);
            break;
        case 32:
            SplitDirect<4>(in, count, r, g, b);
            break;
        case 8:
            SplitPalette<8>(in, count, table, r, g, b);
            break;
        case 4:
            SplitPalette<4>(in, count, table, r, g, b);
            break;
        default:
            SplitPalette<1>(in, count, table, r, g, b);
            break;
    }
}

}  // namespace

BmpRefusal WhyBmpRefused(const ImageRecord& record, uint64_t fileSize) {
    const bool signature = record.fileHeader.bfType == 0x4D42;  // "BM"
    if (fileSize < kBmpHeadersSize) return signature ? BmpRefusal::kCutShort : BmpRefusal::kNotBmp;
    // DecodeBmp itself never asks for the signature: a file without it
    // that it refused is more likely no BMP at all.
    if (!signature) return BmpRefusal::kNotBmp;
    const BmpInfoHeader& info = record.infoHeader;
    const int64_t w = info.biWidth;
    const int64_t h = info.biHeight;
    if (w < 0 || h < 0) return BmpRefusal::kUnsupportedKind;
    const int64_t stride24 = Round4(w * 3);
    if (stride24 > kInt32Max || stride24 * h > kInt32Max || w * h > kInt32Max)
        return BmpRefusal::kTooLarge;
    if (!IsSupportedDepth(info)) return BmpRefusal::kUnsupportedKind;
    if (FileRowSize(info.biBitCount, w) * h > kInt32Max) return BmpRefusal::kTooLarge;
    return BmpRefusal::kCutShort;  // the pixel data ends before the header says it should
}

BmpLoadResult DecodeBmp(ImageRecord& record, const uint8_t* data, std::size_t size) {
    MemoryBmpSource source(data, size);
    return DecodeBmp(record, source);
}

BmpLoadResult DecodeBmp(ImageRecord& record, BmpSource& source) {
    record.red = record.green = record.blue = nullptr;  // so that Unreadable may free them
    // Headers: whatever a short file does not supply reads as 0.
    const uint64_t fileSize = source.Size();
    uint8_t headers[kBmpHeadersSize] = {};
    const std::size_t headerBytes =
        fileSize < kBmpHeadersSize ? static_cast<std::size_t>(fileSize) : kBmpHeadersSize;
    if (!ReadInto(source, 0, headers, headerBytes)) return Unreadable(record);
    record.fileHeader = ReadBmpFileHeader(headers);
    record.infoHeader = ReadBmpInfoHeader(headers + kBmpFileHeaderSize);
    BmpInfoHeader& info = record.infoHeader;
    const int64_t w = info.biWidth;
    const int64_t h = info.biHeight;
    // Sizes beyond 2^62 cannot occur in a real file; capping keeps the sums below exact.
    const int64_t size = static_cast<int64_t>(std::min<uint64_t>(fileSize, uint64_t{1} << 62));

    if (size < static_cast<int64_t>(kBmpHeadersSize))
        return Refuse(record);         // no room for the headers
    if (w < 0) return Refuse(record);  // negative width
    if (h < 0) return Refuse(record);  // top-down rows are not read
    const int64_t stride24 = Round4(w * 3);
    if (stride24 > kInt32Max || stride24 * h > kInt32Max)
        return Refuse(record);                     // 24-bit form too big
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
    if (pixelBytes > 0 && offset + pixelBytes > size)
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
        const int64_t available = size - tableOffset;
        const int64_t count = available < entries * 4 ? available : entries * 4;
        if (count > 0 && !ReadInto(source, static_cast<uint64_t>(tableOffset), table,
                                   static_cast<std::size_t>(count)))
            return Unreadable(record);
    }

    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const Planes planes{AllocateBytes(n), AllocateBytes(n), AllocateBytes(n)};
    record.red = planes.red;
    record.green = planes.green;
    record.blue = planes.blue;
    if (n == 0) return kBmpDecoded;

    const auto width = static_cast<int32_t>(w);
    const auto rowPixels = static_cast<std::size_t>(w);
    const int64_t block =
        static_cast<int64_t>(std::min<std::size_t>(source.BlockSize(), std::size_t{1} << 40));
    if (rowSize <= block) {
        const int64_t rowsPerRead = block / rowSize;
        for (int64_t i = 0; i < h; i += rowsPerRead) {
            const int64_t rows = std::min(rowsPerRead, h - i);
            const uint8_t* bytes = source.Read(static_cast<uint64_t>(offset + i * rowSize),
                                               static_cast<std::size_t>(rows * rowSize));
            if (bytes == nullptr) return Unreadable(record);
            for (int64_t k = 0; k < rows; ++k)
                DecodePixels(bytes + k * rowSize, width, bitCount, table, planes,
                             static_cast<std::size_t>(i + k) * rowPixels);
        }
        return kBmpDecoded;
    }
    // Eight pixels take bitCount bytes at every depth and start on a byte.
    const int64_t spanPixels = block / bitCount * 8;
    for (int64_t i = 0; i < h; ++i) {
        for (int64_t j = 0; j < w; j += spanPixels) {
            const int64_t count = std::min(spanPixels, w - j);
            const uint8_t* bytes =
                source.Read(static_cast<uint64_t>(offset + i * rowSize + j / 8 * bitCount),
                            static_cast<std::size_t>((count * bitCount + 7) / 8));
            if (bytes == nullptr) return Unreadable(record);
            DecodePixels(bytes, static_cast<int32_t>(count), bitCount, table, planes,
                         static_cast<std::size_t>(i) * rowPixels + static_cast<std::size_t>(j));
        }
    }
    return kBmpDecoded;
}
