// EncodePng24: the PNG's chunks written here, its one zlib stream by
// libdeflate. The settings are chosen for speed, as a viewer's save should
// be: the Sub filter alone on every row, which suits photographs and
// gradients and costs one subtraction a byte, and libdeflate's fastest
// level, which both takes about half the time of zlib's level 1 with the
// run-length strategy (what libpng was asked for before) and writes smaller
// files. libdeflate compresses whole buffers, so the filtered rows are held
// at once: one picture's bytes beside the planes while the file is written.
#include <libdeflate.h>
#include <zlib.h>

#include <cstring>

#include "codecs/codec.h"
#include "image/memory.h"

namespace {

constexpr int kDeflateLevel = 1;
// Below this many filtered bytes zlib compresses instead, at level 1 with the
// run-length strategy: libdeflate passes inputs of up to 55 bytes through
// uncompressed and keeps fewer matches in short ones, and at these sizes
// either takes microseconds.
constexpr std::size_t kLibdeflateFrom = std::size_t{64} << 10;
// A stream this many times smaller than its rows is a flat picture's.
constexpr std::size_t kFlatRatio = 32;
constexpr uint8_t kNoFilter = 0, kSubFilter = 1;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length is at most 2^31 - 1.
constexpr std::size_t kLargestChunk = 0x7FFFFFFF;

void Put32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// Frames the chunk at `start` whose `length` bytes of data are already in
// place after room for its length and kind: writes those two and the CRC.
void CloseChunk(uint8_t* start, const char* kind, std::size_t length) {
    Put32(start, static_cast<uint32_t>(length));
    std::memcpy(start + 4, kind, 4);
    Put32(start + 8 + length, libdeflate_crc32(0, start + 4, length + 4));
}

// The rows top to bottom, each its filter byte and then the Sub differences
// of its interleaved samples: out[i] = sample[i] - sample[i - 3].
void FilterRows(const ImageRecord& image, uint8_t* out) {
    const auto w = static_cast<std::size_t>(image.infoHeader.biWidth);
    const int32_t h = image.infoHeader.biHeight;
    const std::size_t rowBytes = 1 + 3 * w;
    // PNG rows go top to bottom; plane row 0 is the bottom of the picture.
    for (int32_t y = h - 1; y >= 0; --y) {
        const std::size_t base = static_cast<std::size_t>(y) * w;
        const uint8_t* r = image.red + base;
        const uint8_t* g = image.green + base;
        const uint8_t* b = image.blue + base;
        uint8_t* row = out + static_cast<std::size_t>(h - 1 - y) * rowBytes;
        // A row of one pixel is the same under either: it says None, as
        // libpng's do, which compresses a byte or two smaller.
        row[0] = w == 1 ? kNoFilter : kSubFilter;
        uint8_t pr = 0, pg = 0, pb = 0;
        for (std::size_t x = 0; x < w; ++x) {
            row[1 + 3 * x] = static_cast<uint8_t>(r[x] - pr);
            row[2 + 3 * x] = static_cast<uint8_t>(g[x] - pg);
            row[3 + 3 * x] = static_cast<uint8_t>(b[x] - pb);
            pr = r[x];
            pg = g[x];
            pb = b[x];
        }
    }
}

// The small pictures' stream; 0 when zlib fails.
std::size_t ZlibCompress(const uint8_t* in, std::size_t size, uint8_t* out, std::size_t room) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return 0;
    stream.next_in = const_cast<uint8_t*>(in);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(room);
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    return done ? written : 0;
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

bool EncodePng24(const ImageRecord& image, std::vector<uint8_t>& output) {
    output.clear();
    // PNG has no empty images.
    if (image.infoHeader.biWidth <= 0 || image.infoHeader.biHeight <= 0) return false;
    const auto w = static_cast<std::size_t>(image.infoHeader.biWidth);
    const auto h = static_cast<std::size_t>(image.infoHeader.biHeight);
    const std::size_t filteredBytes = (1 + 3 * w) * h;
    ScratchBuffer filtered = AllocateScratch(filteredBytes);
    FilterRows(image, filtered.get());

    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kDeflateLevel));
    if (compressor == nullptr) ExitOutOfMemory();
    const bool small = filteredBytes < kLibdeflateFrom;
    const std::size_t bound = small
                                  ? compressBound(static_cast<uLong>(filteredBytes))
                                  : libdeflate_zlib_compress_bound(compressor.get(), filteredBytes);
    // Signature, IHDR (25 bytes with its frame), IDAT's frame, IEND.
    constexpr std::size_t kIhdr = 8 + 13 + 4, kFrame = 12;
    const std::size_t idatAt = sizeof kSignature + kIhdr;
    const ScratchBuffer file = AllocateScratch(idatAt + kFrame + bound + kFrame);
    uint8_t* p = file.get();
    std::memcpy(p, kSignature, sizeof kSignature);
    uint8_t* ihdr = p + sizeof kSignature;
    Put32(ihdr + 8, static_cast<uint32_t>(w));
    Put32(ihdr + 12, static_cast<uint32_t>(h));
    const uint8_t depthTypeMethods[5] = {8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, none, no Adam7
    std::memcpy(ihdr + 16, depthTypeMethods, 5);
    CloseChunk(ihdr, "IHDR", 13);

    uint8_t* idat = p + idatAt;
    std::size_t packed = small ? ZlibCompress(filtered.get(), filteredBytes, idat + 8, bound)
                               : libdeflate_zlib_compress(compressor.get(), filtered.get(),
                                                          filteredBytes, idat + 8, bound);
    if (!small && packed != 0 && packed < filteredBytes / kFlatRatio) {
        // Flat pictures: zlib's run-length strategy finds runs a little
        // longer, and on such rows it is fast. The smaller stream is kept.
        const ScratchBuffer runs = AllocateScratch(packed);
        const std::size_t shorter = ZlibCompress(filtered.get(), filteredBytes, runs.get(), packed);
        if (shorter != 0 && shorter < packed) {
            std::memcpy(idat + 8, runs.get(), shorter);
            packed = shorter;
        }
    }
    // Under the pixel limit the stream is far below a chunk's largest length.
    if (packed == 0 || packed > kLargestChunk) return false;
    // The rows go before the file's bytes are copied out: the peak is the
    // planes, the rows and the stream (the untouched end of the bound's
    // room costs nothing).
    filtered.reset();
    CloseChunk(idat, "IDAT", packed);
    uint8_t* iend = idat + kFrame + packed;
    CloseChunk(iend, "IEND", 0);
    output.assign(p, iend + kFrame);
    return true;
}
