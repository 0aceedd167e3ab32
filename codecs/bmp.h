// Reading and writing BMP files. The decoder reads through a BmpSource
// (bmp_source.h), a block at a time, so the same code decodes from memory (fuzzed and tested
// without files) and from a file that is never held whole; the encoder
// produces rows into a caller's buffer. LoadBmp and SaveBmp add the file
// access of bmp_file.h. Nothing here shows a message or ends the process,
// except on running out of memory (memory.h): callers decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/bmp_source.h"
#include "image/image_record.h"

enum BmpLoadResult : int {
    kBmpRefused = 0,     // unsupported depth or compression, or a malformed file
    kBmpDecoded = 1,     // the record holds the headers and three planes
    kBmpCannotOpen = 2,  // the file could not be opened or read
};

enum class BmpSaveResult {
    kSaved,
    kCannotCreate,  // the file (or its temporary) could not be created or replaced
    kWriteFailed,   // writing or flushing failed (a full disk); the target is unchanged
};

// The size of the blocks in which LoadBmp reads and SaveBmp writes: large
// enough that system calls cost little, small enough to stay in the cache
// between the copy from the file and the pass over the planes (1 MiB ran
// about 7% faster than 256 KiB and 64 KiB, and as fast as 4 MiB).
constexpr std::size_t kBmpBlockBytes = std::size_t{1024} << 10;
// Decodes a BMP file from source into record, which must own no planes. Every
// size is checked against source.Size() before the planes are allocated, so a
// file shorter than its headers say is refused without reading a pixel. On
// kBmpRefused the planes are null and the headers hold what was read; a
// source that fails to read after that gives kBmpCannotOpen, with the planes
// freed. The record's path is not touched.
BmpLoadResult DecodeBmp(ImageRecord& record, BmpSource& source);

// Why DecodeBmp refused a file of fileSize bytes, from the headers it left
// in record: in the order DecodeBmp checks them.
enum class BmpRefusal {
    kNotBmp,           // no "BM" signature, and the file is not one this reader takes
    kCutShort,         // shorter than its headers, or its pixels end past the file's end
    kUnsupportedKind,  // a depth or compression not read, a top-down or negative size
    kTooLarge,         // its 24-bit form or planes would pass 2^31 bytes
};
BmpRefusal WhyBmpRefused(const ImageRecord& record, uint64_t fileSize);

// The most pixels a BMP may have: its 24-bit form (3 bytes a pixel) and its
// planes stay under 2^31 bytes.
constexpr uint64_t kMaxBmpPixels = uint64_t{0x7FFFFFFF} / 3;

// DecodeBmp from a whole file held in memory.
BmpLoadResult DecodeBmp(ImageRecord& record, const uint8_t* data, std::size_t size);

// Copies filePath into record.path (filePath may be record.path itself),
// opens the file and decodes it, reading blocks of blockBytes (at least
// kBmpMinBlockBytes). record must own no planes. A path too long for
// record.path (kPathCapacity - 1 characters) gives kBmpCannotOpen.
BmpLoadResult LoadBmp(ImageRecord& record, const wchar_t* filePath,
                      std::size_t blockBytes = kBmpBlockBytes);

// The header fields as a 24-bit save writes them: bfSize = biSizeImage + 54,
// bfOffBits = 54, biSize = 40, biBitCount = 24; everything else as held.
void HeadersFor24BitSave(const ImageRecord& image, BmpFileHeader& fileHeader,
                         BmpInfoHeader& infoHeader);

// The 24-bit file form of pixels [first, first + count) of plane row `row`
// into out (3 x count bytes); with pad, the row's zero padding follows.
void EncodeBmp24Pixels(const ImageRecord& image, int32_t row, int32_t first, int32_t count,
                       bool pad, uint8_t* out);

// The complete 24-bit file for image, with the headers of HeadersFor24BitSave.
std::vector<uint8_t> EncodeBmp24(const ImageRecord& image);

// Writes image as a 24-bit BMP to path in blocks of blockBytes (at least
// kBmpMinBlockBytes), replacing any file of that name only once every byte is
// written and flushed. On kSaved the four rewritten header fields are stored
// in image; on failure image and any existing file are unchanged.
BmpSaveResult SaveBmp(ImageRecord& image, const wchar_t* path,
                      std::size_t blockBytes = kBmpBlockBytes);
