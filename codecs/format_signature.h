// Which image format a file's first bytes are, and which one its extension
// names, apart from whether this build reads it: the codec entry chooses a
// decoder by the bytes, and a refused file is explained by comparing the two
// (a text file named .png is "not a PNG file").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class ImageFormat {
    kNone,  // no signature of an image format, or no extension that names one
    kBmp,
    kPng,
    kJpeg,
    kGif,
    kTiff,
    kWebp,
    kHeif,    // HEIF with HEVC pictures (.heic, .heif)
    kAvif,    // HEIF with AV1 pictures
    kJpegXl,  // a bare codestream or the ISO box container
    kJpegXr,
};

// The format whose signature data starts with; kNone when it is none of them.
ImageFormat FormatOfBytes(const uint8_t* data, std::size_t size);

// The format that an extension (lower case, with its dot) names.
ImageFormat FormatOfExtension(std::wstring_view extension);

// The format's name as users know it: "JPEG", "PNG", "HEIF", "JPEG XL".
const wchar_t* FormatName(ImageFormat format);

// The brands of an ISO base media file's 'ftyp' box at the start of data:
// kHeif or kAvif when one of them names that kind of HEIF file, else kNone.
ImageFormat HeifKindOfBrands(const uint8_t* data, std::size_t size);
