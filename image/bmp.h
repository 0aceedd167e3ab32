// Reading and writing BMP files. Decoding and encoding work on bytes in
// memory (and can be fuzzed and tested without files); LoadBmp and SaveBmp add
// the file access of bmp_file.h. Nothing here shows a message or ends the
// process, except on running out of memory (memory.h): callers decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// Decodes a whole BMP file held in memory into record, which must own no
// planes. On kBmpRefused the planes are null and the headers hold what was read.
// The record's path is not touched.
BmpLoadResult DecodeBmp(ImageRecord& record, const uint8_t* data, std::size_t size);

// Copies filePath into record.path (filePath may be record.path itself),
// reads the file and decodes it. record must own no planes. A path too long
// for record.path (kPathCapacity - 1 characters) gives kBmpCannotOpen.
BmpLoadResult LoadBmp(ImageRecord& record, const wchar_t* filePath);

// The header fields as a 24-bit save writes them: bfSize = biSizeImage + 54,
// bfOffBits = 54, biSize = 40, biBitCount = 24; everything else as held.
void HeadersFor24BitSave(const ImageRecord& image, BmpFileHeader& fileHeader,
                         BmpInfoHeader& infoHeader);

// The complete 24-bit file for image, with the headers of HeadersFor24BitSave.
std::vector<uint8_t> EncodeBmp24(const ImageRecord& image);

// Writes image as a 24-bit BMP to path, replacing any file of that name only
// once every byte is written and flushed. On kSaved the four rewritten header
// fields are stored in image; on failure image and any existing file are unchanged.
BmpSaveResult SaveBmp(ImageRecord& image, const wchar_t* path);
