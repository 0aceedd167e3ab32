// The decoders of the portable codec side, each over a whole file in
// memory; codec_posix.cpp chooses between them by the file's signature.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/image_file.h"

ImageLoadResult DecodePng(ImageRecord& record, const uint8_t* data, std::size_t size);
ImageLoadResult DecodeJpeg(ImageRecord& record, const uint8_t* data, std::size_t size);
// DecodeJpeg at 1 / reduction of the size each way (reduction 2, 4 or 8;
// any other counts as 1), each side rounded up, then turned upright: for a
// view that shows a large picture reduced before its whole decode is needed.
// A picture over the pixel limit is refused at any reduction.
ImageLoadResult DecodeJpegReduced(ImageRecord& record, const uint8_t* data, std::size_t size,
                                  int reduction);
// The largest reduction of DecodeJpegReduced whose picture, shown at zoom
// (1 = 100 %) of the whole, needs no enlarging: 8 up to 12.5 %, 4 up to 25 %,
// 2 up to 50 %, else 1.
int JpegReductionForZoom(double zoom);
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
