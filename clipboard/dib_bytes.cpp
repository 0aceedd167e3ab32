// Clipboard bitmaps to images and back (dib_bytes.h).
#include "clipboard/dib_bytes.h"

#include <cstring>

namespace {

uint32_t ReadU32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

uint16_t ReadU16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace

std::vector<uint8_t> DibFromImage(const ImageRecord& image) {
    std::vector<uint8_t> file = EncodeBmp24(image);
    file.erase(file.begin(), file.begin() + kBmpFileHeaderSize);
    return file;
}

BmpLoadResult DecodeDib(ImageRecord& record, const uint8_t* dib, std::size_t size) {
    if (size < kBmpInfoHeaderSize) return kBmpRefused;  // not even the info header
    const uint32_t headerSize = ReadU32(dib);
    if (headerSize < kBmpInfoHeaderSize) return kBmpRefused;  // the old 12-byte core header
    const uint16_t bitCount = ReadU16(dib + 14);
    const uint32_t coloursUsed = ReadU32(dib + 32);

    // Where the rows begin: after the header and the colour table. Bit-field
    // masks are of no concern: the decoder refuses every compressed bitmap.
    uint64_t offset = uint64_t{kBmpFileHeaderSize} + headerSize;
    const uint64_t tableEntries =
        coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? uint64_t{1} << bitCount : 0);
    offset += 4 * tableEntries;
    const uint64_t fileSize = uint64_t{kBmpFileHeaderSize} + size;
    if (offset > fileSize || fileSize > UINT32_MAX) return kBmpRefused;  // no room for the rows

    std::vector<uint8_t> file(static_cast<std::size_t>(fileSize));
    BmpFileHeader header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfSize = static_cast<uint32_t>(fileSize);
    header.bfOffBits = static_cast<uint32_t>(offset);
    WriteBmpFileHeader(header, file.data());
    std::memcpy(file.data() + kBmpFileHeaderSize, dib, size);
    const BmpLoadResult result = DecodeBmp(record, file.data(), file.size());
    if (result == kBmpDecoded)
        record.fileHeader.bfSize = record.infoHeader.biSizeImage + kBmpHeadersSize;
    return result;
}
