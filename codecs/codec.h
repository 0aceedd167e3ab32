// The codecs for formats other than BMP, behind one interface with a Windows
// side (codec_win.cpp: the Windows Imaging Component) and a portable side
// (codec_posix.cpp: libpng, libjpeg-turbo, libtiff, giflib, libwebp, libheif
// for HEIF and AVIF, and libjxl).
// Both decode from memory, so that the tests and the fuzz targets reach them
// without files, and both end in the same ImageRecord as a BMP
// (decoded_image.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "codecs/codec_terms.h"
#include "codecs/file_failure.h"
#include "codecs/format_signature.h"
#include "image/image_record.h"

// True when extension (lower case, with its dot: L".png") goes to this build's
// codecs.
bool CodecReadsExtension(std::wstring_view extension);

// Decodes one image file held in memory into record, which must own no
// planes; the format is found from the bytes, not from a name. On
// kImageRefused the planes are null. The record's path is not touched.
ImageLoadResult DecodeCodecImage(ImageRecord& record, const uint8_t* data, std::size_t size);
// The same; on kImageRefused, failure says why. named is the format that the
// file's name gives (kNone when it gives none): bytes of no format are "not
// a named file". The Windows side tells a format whose codec Windows lacks.
ImageLoadResult DecodeCodecImage(ImageRecord& record, const uint8_t* data, std::size_t size,
                                 ImageFormat named, FileFailure& failure);

// The complete PNG file of image: 8-bit RGB, not interlaced, top row first.
// False (and output empty) only when the encoder fails.
bool EncodePng24(const ImageRecord& image, std::vector<uint8_t>& output);

// The complete baseline JPEG file of image (YCbCr, 8 bits, top row first,
// no EXIF: the picture is stored upright) at a quality of codec_terms.h's
// scale; one outside 1 to 100 is clamped. False (and output empty) when
// the encoder fails or a side is longer than JPEG's 65535.
bool EncodeJpeg(const ImageRecord& image, int quality, std::vector<uint8_t>& output);
