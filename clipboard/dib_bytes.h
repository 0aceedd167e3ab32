// A clipboard bitmap (CF_DIB or CF_DIBV5: an info header, any colour table
// or masks, then the rows; no file header) as an image and back. Portable:
// the BMP reader decodes the bitmap behind a file header made up for it, so
// the clipboard takes exactly the depths a file may have. The Win32 side is
// clipboard_win.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/bmp.h"

// The 24-bit bitmap of image: a 40-byte info header and the rows, as a
// 24-bit BMP file holds them after its file header.
std::vector<uint8_t> DibFromImage(const ImageRecord& image);

// Decodes a clipboard bitmap into record, which must own no planes; the
// path is not touched. The file size in the record's header is that of the
// image as a 24-bit BMP file, since a bitmap on the clipboard has no file.
BmpLoadResult DecodeDib(ImageRecord& record, const uint8_t* dib, std::size_t size);
