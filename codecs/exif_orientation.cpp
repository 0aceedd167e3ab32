// The JPEG marker walk up to the first scan, and the one EXIF tag read from
// the TIFF structure of an APP1 "Exif" segment. Every offset is checked
// against the bytes at hand before it is read.
#include "codecs/exif_orientation.h"

#include <cstring>

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

struct TiffReader {
    const uint8_t* data;
    std::size_t size;
    bool bigEndian;

    bool Has(std::size_t at, std::size_t length) const { return at <= size && length <= size - at; }
    uint16_t U16(std::size_t at) const {
        return bigEndian ? static_cast<uint16_t>(data[at] << 8 | data[at + 1])
                         : static_cast<uint16_t>(data[at + 1] << 8 | data[at]);
    }
    uint32_t U32(std::size_t at) const {
        return bigEndian ? (uint32_t{U16(at)} << 16 | U16(at + 2))
                         : (uint32_t{U16(at + 2)} << 16 | U16(at));
    }
};

}  // namespace

int TiffOrientation(const uint8_t* tiff, std::size_t size) {
    if (tiff == nullptr || size < 8) return 1;
    TiffReader reader{tiff, size, false};
    if (tiff[0] == 'M' && tiff[1] == 'M') {
        reader.bigEndian = true;
    } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
        return 1;  // no byte-order mark
    }
    if (reader.U16(2) != 42) return 1;  // not a TIFF structure
    const std::size_t directory = reader.U32(4);
    if (!reader.Has(directory, 2)) return 1;  // the first directory lies outside the segment
    const std::size_t entries = reader.U16(directory);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (!reader.Has(entry, 12)) return 1;  // the directory runs past the segment
        if (reader.U16(entry) != kOrientationTag) continue;
        const uint16_t type = reader.U16(entry + 2);
        if (reader.U32(entry + 4) != 1) return 1;  // one value, or it is not an orientation
        uint32_t value = 0;
        if (type == kTypeShort) {
            value = reader.U16(entry + 8);
        } else if (type == kTypeLong) {
            value = reader.U32(entry + 8);
        } else {
            return 1;  // not a number
        }
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

int JpegExifOrientation(const uint8_t* data, std::size_t size) {
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;  // no SOI
    std::size_t at = 2;
    while (at + 1 < size) {
        if (data[at] != 0xFF) return 1;  // not a marker where one must be
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the scan (or the end) comes first
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        if (at + 4 > size) return 1;
        const std::size_t length = static_cast<std::size_t>(data[at + 2] << 8 | data[at + 3]);
        if (length < 2 || length > size - at - 2) return 1;  // the segment runs past the file
        const uint8_t* segment = data + at + 4;
        const std::size_t segmentSize = length - 2;
        if (marker == 0xE1 && segmentSize >= 6 && std::memcmp(segment, "Exif\0\0", 6) == 0)
            return TiffOrientation(segment + 6, segmentSize - 6);
        at += 2 + length;
    }
    return 1;
}
