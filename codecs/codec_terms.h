// What the file entry (image_file.h) and the codecs (codec.h) both speak of:
// the result of a load and the JPEG quality scale. Apart from the entry, so
// that the codecs, which the entry calls, do not include it back.
#pragma once

enum ImageLoadResult : int {
    kImageRefused = 0,     // unsupported, truncated, corrupt or mislabelled, or too many pixels
    kImageDecoded = 1,     // the record holds headers and three planes
    kImageCannotOpen = 2,  // the file could not be opened or read
};

// JPEG output: quality 1 to 100 (libjpeg's scale; WIC's is the same over
// 100), kDefaultJpegQuality unless the user says otherwise. Below
// kJpegFullColourQuality the colour is kept at half the resolution each way
// (4:2:0), from it at full resolution (4:4:4).
constexpr int kMinJpegQuality = 1;
constexpr int kMaxJpegQuality = 100;
constexpr int kDefaultJpegQuality = 90;
constexpr int kJpegFullColourQuality = 90;
