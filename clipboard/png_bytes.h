// A PNG on the clipboard (the registered format "PNG", which browsers,
// office programs and Wine's bridge for the X display's image/png put there)
// as an image. Portable: the bytes go to this build's codecs exactly as a PNG
// file's would, with the same pixel limit. The Win32 side is
// clipboard_win.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/image_file.h"

// The name under which programs register the format.
constexpr wchar_t kClipboardPngFormatName[] = L"PNG";

// Decodes the clipboard's PNG bytes into record, which must own no planes;
// the path is not touched. Bytes that do not start with the PNG signature
// are refused whatever the codecs could make of them, since the format names
// what they must be. As for a clipboard bitmap, the file size in the record's
// header is that of the image as a 24-bit BMP file; the depth stays the PNG's.
ImageLoadResult DecodeClipboardPng(ImageRecord& record, const uint8_t* png, std::size_t size);
