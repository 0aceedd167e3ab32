// Header sizes: PNG's IHDR, the first JPEG frame header (SOFn) before the
// first scan, GIF's logical screen and first image descriptor, the first
// TIFF directory's ImageWidth and ImageLength, and WebP's extended header
// (VP8X; a plain VP8 or VP8L image cannot claim more than 16384 x 16384,
// which the pixel limit holds), every HEIF or AVIF 'ispe' property, and a
// JPEG XL codestream's SizeHeader. Part lengths of the same formats, and the
// boxes of HEIF, AVIF and the JPEG XL container.
#include "codecs/declared_size.h"

#include <cstring>

#include "codecs/decoded_image.h"
#include "codecs/format_signature.h"

namespace {

uint32_t Big16(const uint8_t* p) {
    return uint32_t{p[0]} << 8 | p[1];
}
uint32_t Big32(const uint8_t* p) {
    return Big16(p) << 16 | Big16(p + 2);
}
uint32_t Little16(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8;
}
uint32_t Little24(const uint8_t* p) {
    return Little16(p) | uint32_t{p[2]} << 16;
}
uint32_t Little32(const uint8_t* p) {
    return Little16(p) | Little16(p + 2) << 16;
}

bool IsPng(const uint8_t* data, std::size_t size) {
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, kPng, 8) == 0;
}
bool IsJpeg(const uint8_t* data, std::size_t size) {
    return size >= 4 && data[0] == 0xFF && data[1] == 0xD8;
}
bool IsGif(const uint8_t* data, std::size_t size) {
    return size >= 13 &&
           (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}
bool IsWebp(const uint8_t* data, std::size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

bool IsFrameHeader(uint8_t marker) {
    // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The size a header declares, kept when it is over the pixel limit so that
// the refusal can say how large the picture claims to be.
struct Declared {
    uint64_t width = 0;
    uint64_t height = 0;

    bool Fits(uint64_t w, uint64_t h) {
        if (w == 0 || h == 0 || FitsPixelLimit(w, h)) return true;
        width = w;
        height = h;
        return false;
    }
};

bool JpegFits(const uint8_t* data, std::size_t size, Declared& declared) {
    std::size_t at = 2;
    while (at + 4 <= size && data[at] == 0xFF) {
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return true;  // no frame header before the scan
        const std::size_t length = Big16(data + at + 2);
        if (IsFrameHeader(marker)) {
            if (at + 9 > size) return true;
            const uint32_t height = Big16(data + at + 5);
            const uint32_t width = Big16(data + at + 7);
            // A height of 0 comes later in a DNL marker: the codec decides.
            return declared.Fits(width, height);
        }
        at += 2 + length;
    }
    return true;
}

// The segments from SOI to the first scan; markers without a length (RSTn,
// TEM) have none to check.
bool JpegSegmentsFit(const uint8_t* data, std::size_t size) {
    std::size_t at = 2;
    while (at + 2 <= size && data[at] == 0xFF) {
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9) return true;
        if (at + 4 > size) return false;  // a length cut off
        const std::size_t length = Big16(data + at + 2);
        if (length < 2 || length > size - at - 2) return false;
        if (marker == 0xDA) return true;  // the entropy-coded data has no lengths
        at += 2 + length;
    }
    return true;
}

bool PngChunksFit(const uint8_t* data, std::size_t size) {
    std::size_t at = 8;
    while (at < size) {
        if (size - at < 12) return false;  // a chunk's length, type or CRC cut off
        const uint32_t length = Big32(data + at);
        if (length > 0x7FFFFFFFu || length > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + std::size_t{length};
    }
    return true;  // no IEND: libpng refuses that itself
}

// True when the chunks run up to an IEND.
bool PngHasEnd(const uint8_t* data, std::size_t size) {
    std::size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = Big32(data + at);
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        if (length > size - at - 12) return false;
        at += 12 + std::size_t{length};
    }
    return false;
}

bool GifFits(const uint8_t* data, std::size_t size, Declared& declared) {
    if (!declared.Fits(Little16(data + 6), Little16(data + 8))) return false;
    // The first image descriptor, after the global colour table and any
    // extensions (each a label and sub-blocks up to an empty one).
    const std::size_t table = (data[10] & 0x80) != 0 ? 3u << ((data[10] & 7) + 1) : 0;
    std::size_t at = 13 + table;
    while (at + 2 <= size && data[at] == 0x21) {
        at += 2;
        while (at < size && data[at] != 0) at += 1 + std::size_t{data[at]};
        ++at;  // the empty block
    }
    if (at + 10 <= size && data[at] == 0x2C)
        return declared.Fits(Little16(data + at + 5), Little16(data + at + 7));
    return true;
}

// The first directory of a classic TIFF (BigTIFF is left to the codec).
struct TiffReader {
    const uint8_t* data;
    std::size_t size;
    bool little;

    uint32_t U16(std::size_t at) const { return little ? Little16(data + at) : Big16(data + at); }
    uint32_t U32(std::size_t at) const { return little ? Little32(data + at) : Big32(data + at); }

    // An entry's values as unsigned numbers (SHORT or LONG).
    struct Entry {
        uint32_t type = 0;
        uint32_t count = 0;
        std::size_t valuesAt = 0;  // where the values lie in the file
        bool present = false;
    };
    uint32_t Value(const Entry& e, uint32_t i) const {
        return e.type == 3 ? U16(e.valuesAt + 2 * std::size_t{i})
                           : U32(e.valuesAt + 4 * std::size_t{i});
    }
};

bool IsTiff(const uint8_t* data, std::size_t size) {
    return size >= 8 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                         (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

// Reads the first directory's entries that matter here. False when the
// directory itself, or an array of values it points to, lies outside the file.
struct TiffDirectory {
    TiffReader::Entry width, height, stripOffsets, stripCounts, tileOffsets, tileCounts;
};

bool ReadTiffDirectory(const TiffReader& r, TiffDirectory& dir) {
    const std::size_t at = r.U32(4);
    if (at > r.size || r.size - at < 2) return false;
    const std::size_t count = r.U16(at);
    if ((r.size - at - 2) / 12 < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = at + 2 + 12 * i;
        TiffReader::Entry e;
        e.type = r.U16(entry + 2);
        if (e.type != 3 && e.type != 4) continue;  // only SHORT and LONG values matter here
        e.count = r.U32(entry + 4);
        const uint64_t bytes = uint64_t{e.count} * (e.type == 3 ? 2 : 4);
        e.valuesAt = bytes <= 4 ? entry + 8 : r.U32(entry + 8);
        if (bytes > r.size || e.valuesAt > r.size - bytes) return false;  // values past the end
        e.present = e.count > 0;
        switch (r.U16(entry)) {
            case 256:
                dir.width = e;
                break;
            case 257:
                dir.height = e;
                break;
            case 273:
                dir.stripOffsets = e;
                break;
            case 279:
                dir.stripCounts = e;
                break;
            case 324:
                dir.tileOffsets = e;
                break;
            case 325:
                dir.tileCounts = e;
                break;
            default:
                break;
        }
    }
    return true;
}

bool TiffFits(const uint8_t* data, std::size_t size, Declared& declared) {
    const TiffReader r{data, size, data[0] == 'I'};
    TiffDirectory dir;
    if (!ReadTiffDirectory(r, dir)) return true;  // the parts check refuses it
    if (!dir.width.present || !dir.height.present) return true;
    return declared.Fits(r.Value(dir.width, 0), r.Value(dir.height, 0));
}

bool TiffPartsFit(const TiffReader& r, const TiffReader::Entry& offsets,
                  const TiffReader::Entry& counts) {
    if (!offsets.present || !counts.present) return true;
    const uint32_t n = offsets.count < counts.count ? offsets.count : counts.count;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t offset = r.Value(offsets, i);
        const uint64_t length = r.Value(counts, i);
        if (offset > r.size || length > r.size - offset) return false;
    }
    return true;
}

bool TiffStripsFit(const uint8_t* data, std::size_t size) {
    const TiffReader r{data, size, data[0] == 'I'};
    TiffDirectory dir;
    if (!ReadTiffDirectory(r, dir)) return false;
    return TiffPartsFit(r, dir.stripOffsets, dir.stripCounts) &&
           TiffPartsFit(r, dir.tileOffsets, dir.tileCounts);
}

bool WebpFits(const uint8_t* data, std::size_t size, Declared& declared) {
    if (size >= 30 && std::memcmp(data + 12, "VP8X", 4) == 0)
        return declared.Fits(uint64_t{Little24(data + 24)} + 1, uint64_t{Little24(data + 27)} + 1);
    return true;
}

bool WebpChunksFit(const uint8_t* data, std::size_t size) {
    const uint64_t riffEnd = uint64_t{Little32(data + 4)} + 8;
    if (riffEnd > size) return false;  // the file is shorter than it says
    std::size_t at = 12;
    while (at < riffEnd) {
        if (riffEnd - at < 8) return false;
        const uint64_t length = Little32(data + at + 4);
        if (length > riffEnd - at - 8) return false;
        at += 8 + static_cast<std::size_t>(length + (length & 1));
    }
    return true;
}

// ISO base media boxes (HEIF, AVIF and the JPEG XL container): a size of
// 1 is followed by a 64-bit one, 0 runs to the end of the enclosing box.
struct Box {
    std::size_t start = 0;  // where its header starts
    std::size_t body = 0;   // where its contents start
    std::size_t end = 0;    // one past its last byte
    const uint8_t* type = nullptr;
};

// The box at `at` within [at, limit); false when its header or its size
// does not fit there.
bool ReadBox(const uint8_t* data, std::size_t at, std::size_t limit, Box& box) {
    if (limit - at < 8) return false;
    uint64_t length = Big32(data + at);
    std::size_t header = 8;
    if (length == 1) {
        if (limit - at < 16) return false;
        length = uint64_t{Big32(data + at + 8)} << 32 | Big32(data + at + 12);
        header = 16;
    } else if (length == 0) {
        length = limit - at;
    }
    if (length < header || length > limit - at) return false;
    box = {at, at + header, at + static_cast<std::size_t>(length), data + at + 4};
    return true;
}

bool IsType(const Box& box, const char* type) {
    return std::memcmp(box.type, type, 4) == 0;
}

// The first box of `type` among the children in [from, to); false when
// there is none or a sibling before it does not fit.
bool FindBox(const uint8_t* data, std::size_t from, std::size_t to, const char* type, Box& found) {
    for (std::size_t at = from; at < to;) {
        Box box;
        if (!ReadBox(data, at, to, box)) return false;
        if (IsType(box, type)) {
            found = box;
            return true;
        }
        at = box.end;
    }
    return false;
}

// Every box at the top level and in 'meta' lies inside its parent (a file
// cut short ends inside its last box, usually 'mdat').
bool HeifBoxesFit(const uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at < size;) {
        Box box;
        if (!ReadBox(data, at, size, box)) return false;
        if (IsType(box, "meta")) {
            // A full box: version and flags before the children.
            for (std::size_t child = box.body + 4; child < box.end;) {
                Box inner;
                if (!ReadBox(data, child, box.end, inner)) return false;
                child = inner.end;
            }
        }
        at = box.end;
    }
    return true;
}

// Every 'ispe' (image spatial extents) property in meta/iprp/ipco: the
// primary picture's, a grid's whole size, its tiles', thumbnails'.
bool HeifFits(const uint8_t* data, std::size_t size, Declared& declared) {
    Box meta, iprp, ipco;
    if (!FindBox(data, 0, size, "meta", meta) || meta.end - meta.body < 4 ||
        !FindBox(data, meta.body + 4, meta.end, "iprp", iprp) ||
        !FindBox(data, iprp.body, iprp.end, "ipco", ipco))
        return true;  // no properties: libheif refuses the file itself
    for (std::size_t at = ipco.body; at < ipco.end;) {
        Box property;
        if (!ReadBox(data, at, ipco.end, property)) return true;  // the parts check refuses it
        if (IsType(property, "ispe") && property.end - property.body >= 12 &&
            !declared.Fits(Big32(data + property.body + 4), Big32(data + property.body + 8)))
            return false;
        at = property.end;
    }
    return true;
}

// A JPEG XL file's codestream: the file itself, or the contents of its
// 'jxlc' box or first 'jxlp' box (after that box's 4-byte index).
bool JxlCodestream(const uint8_t* data, std::size_t size, const uint8_t*& stream,
                   std::size_t& length) {
    if (size >= 2 && data[0] == 0xFF && data[1] == 0x0A) {
        stream = data;
        length = size;
        return true;
    }
    for (std::size_t at = 0; at < size;) {
        Box box;
        if (!ReadBox(data, at, size, box)) return false;
        if (IsType(box, "jxlc") || (IsType(box, "jxlp") && box.end - box.body >= 4)) {
            const std::size_t skip = IsType(box, "jxlp") ? 4 : 0;
            stream = data + box.body + skip;
            length = box.end - box.body - skip;
            return true;
        }
        at = box.end;
    }
    return false;
}

// The codestream's bits, least significant first.
struct BitReader {
    const uint8_t* data;
    std::size_t size;
    std::size_t bit = 0;
    bool overrun = false;

    uint32_t Read(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++bit) {
            if (bit / 8 >= size) {
                overrun = true;
                return 0;
            }
            value |= uint32_t{(data[bit / 8] >> (bit % 8)) & 1u} << i;
        }
        return value;
    }
    // A side of the SizeHeader that is not a multiple of 8: 9, 13, 18 or 30
    // bits of (side - 1), chosen by two bits.
    uint64_t Side() {
        static constexpr int kBits[4] = {9, 13, 18, 30};
        return uint64_t{Read(kBits[Read(2)])} + 1;
    }
};

// The SizeHeader after the codestream's signature FF 0A: the height, then
// the width as given or as a ratio of the height.
bool JxlFits(const uint8_t* data, std::size_t size, Declared& declared) {
    const uint8_t* stream = nullptr;
    std::size_t length = 0;
    if (!JxlCodestream(data, size, stream, length) || length < 2 || stream[0] != 0xFF ||
        stream[1] != 0x0A)
        return true;
    BitReader bits{stream + 2, length - 2};
    const bool small = bits.Read(1) != 0;
    const uint64_t height = small ? (uint64_t{bits.Read(5)} + 1) * 8 : bits.Side();
    const uint32_t ratio = bits.Read(3);
    static constexpr uint64_t kRatio[8][2] = {{1, 1}, {1, 1},  {12, 10}, {4, 3},
                                              {3, 2}, {16, 9}, {5, 4},   {2, 1}};
    uint64_t width = 0;
    if (ratio != 0)
        width = height * kRatio[ratio][0] / kRatio[ratio][1];
    else
        width = small ? (uint64_t{bits.Read(5)} + 1) * 8 : bits.Side();
    if (bits.overrun) return true;  // cut inside the header: the decoder refuses it
    return declared.Fits(width, height);
}

bool JxlBoxesFit(const uint8_t* data, std::size_t size) {
    if (size >= 2 && data[0] == 0xFF && data[1] == 0x0A) return true;  // no boxes
    for (std::size_t at = 0; at < size;) {
        Box box;
        if (!ReadBox(data, at, size, box)) return false;
        at = box.end;
    }
    return true;
}

}  // namespace

bool DeclaredSizeFitsLimit(const uint8_t* data, std::size_t size) {
    uint64_t width = 0;
    uint64_t height = 0;
    return DeclaredSizeFitsLimit(data, size, width, height);
}

bool DeclaredSizeFitsLimit(const uint8_t* data, std::size_t size, uint64_t& width,
                           uint64_t& height) {
    Declared declared;
    bool fits = true;
    if (IsPng(data, size) && size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0)
        fits = declared.Fits(Big32(data + 16), Big32(data + 20));
    else if (IsJpeg(data, size))
        fits = JpegFits(data, size, declared);
    else if (IsGif(data, size))
        fits = GifFits(data, size, declared);
    else if (IsTiff(data, size))
        fits = TiffFits(data, size, declared);
    else if (IsWebp(data, size))
        fits = WebpFits(data, size, declared);
    else if (HeifKindOfBrands(data, size) != ImageFormat::kNone)
        fits = HeifFits(data, size, declared);
    else if (FormatOfBytes(data, size) == ImageFormat::kJpegXl)
        fits = JxlFits(data, size, declared);
    width = declared.width;
    height = declared.height;
    return fits;
}

bool PartsFitFile(const uint8_t* data, std::size_t size) {
    if (IsPng(data, size)) return PngChunksFit(data, size);
    if (IsJpeg(data, size)) return JpegSegmentsFit(data, size);
    if (IsTiff(data, size)) return TiffStripsFit(data, size);
    if (IsWebp(data, size)) return WebpChunksFit(data, size);
    if (HeifKindOfBrands(data, size) != ImageFormat::kNone) return HeifBoxesFit(data, size);
    if (FormatOfBytes(data, size) == ImageFormat::kJpegXl) return JxlBoxesFit(data, size);
    return true;
}

bool JpegReachesItsEnd(const uint8_t* data, std::size_t size) {
    std::size_t at = 2;
    while (at + 3 < size && data[at] == 0xFF) {
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xDA) break;
        const std::size_t length = static_cast<std::size_t>(data[at + 2] << 8 | data[at + 3]);
        at += 2 + length;
    }
    // From the end back: a whole file ends in FF D9, so this stops at once.
    for (std::size_t i = size; i >= at + 2; --i)
        if (data[i - 2] == 0xFF && data[i - 1] == 0xD9) return true;
    return false;
}

bool FileEndsEarly(const uint8_t* data, std::size_t size) {
    if (!PartsFitFile(data, size)) return true;
    if (IsPng(data, size)) return !PngHasEnd(data, size);
    if (IsJpeg(data, size)) return !JpegReachesItsEnd(data, size);
    if (IsGif(data, size)) return data[size - 1] != 0x3B;
    return false;
}
