// The decoders of the portable codec side, each over a whole file in
// memory; codec_posix.cpp chooses between them by the file's signature.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/image_file.h"

ImageLoadResult DecodePng(ImageRecord& record, const uint8_t* data, std::size_t size);
ImageLoadResult DecodeJpeg(ImageRecord& record, const uint8_t* data, std::size_t size);
ImageLoadResult DecodeTiff(ImageRecord& record, const uint8_t* data, std::size_t size);
ImageLoadResult DecodeGif(ImageRecord& record, const uint8_t* data, std::size_t size);
ImageLoadResult DecodeWebp(ImageRecord& record, const uint8_t* data, std::size_t size);
// HEIF files with HEVC pictures, and AVIF files: each refuses the other's
// brands, though libheif reads both.
ImageLoadResult DecodeHeif(ImageRecord& record, const uint8_t* data, std::size_t size);
ImageLoadResult DecodeAvif(ImageRecord& record, const uint8_t* data, std::size_t size);
ImageLoadResult DecodeJpegXl(ImageRecord& record, const uint8_t* data, std::size_t size);
// The same; cutShort rises when libjxl wanted more bytes than the file has.
ImageLoadResult DecodeJpegXl(ImageRecord& record, const uint8_t* data, std::size_t size,
                             bool& cutShort);
