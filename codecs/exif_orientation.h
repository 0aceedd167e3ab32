// The EXIF orientation of a JPEG file (tag 274 of the first image file
// directory in its APP1 "Exif" segment): how the stored picture must be
// turned to stand upright. Read from the bytes alone, so that both builds
// apply the same rule whatever their decoder does with it.
#pragma once

#include <cstddef>
#include <cstdint>

// 1 to 8 as the file says; 1 when the data is not a JPEG, has no EXIF
// segment, or the tag is missing, malformed or out of range.
int JpegExifOrientation(const uint8_t* data, std::size_t size);

// The same from the TIFF structure that follows "Exif\0\0" (byte-order mark,
// 42, the offset of the first directory).
int TiffOrientation(const uint8_t* tiff, std::size_t size);
