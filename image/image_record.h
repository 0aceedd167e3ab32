// ImageRecord: an image in memory, three 8-bit planes with the BMP headers of
// the file it came from, and the four operations that empty, copy and restore
// records. Nothing here reads or writes files (see bmp.h).
//
// A plane holds biWidth x biHeight bytes, row-major, rows in BMP file order:
// plane row 0 is the bottom row of the picture, so pixel (x, y) counted from
// the bottom-left corner is at index y * biWidth + x.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/bmp_headers.h"

// Path buffers hold 260 characters including the terminating null.
constexpr int kPathCapacity = 260;

// The index of the first pixel of picture row y, counted from the top, in a
// plane of width x height pixels whose rows are kept bottom-up as a record's
// are: for planes that are not in a record (yet), such as an operation's
// output of another size.
inline std::size_t PictureRowStart(int32_t width, int32_t height, int32_t y) {
    return static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
}

struct ImageRecord {
    wchar_t path[kPathCapacity + 1];  // empty when the record is empty
    BmpFileHeader fileHeader;
    BmpInfoHeader infoHeader;  // as read, with biSizeImage, biClrUsed, biClrImportant normalized
    int32_t rowStride;         // bytes per row of the image's 24-bit form: round4(biWidth * 3)
    uint8_t* red;              // owned; null when empty
    uint8_t* green;
    uint8_t* blue;

    // The picture's size in pixels; 0 x 0 for an empty record.
    int32_t Width() const { return infoHeader.biWidth; }
    int32_t Height() const { return infoHeader.biHeight; }
    // Plane c: 0 red, 1 green, 2 blue.
    uint8_t* Plane(int c) const { return c == 0 ? red : c == 1 ? green : blue; }
    // The index in every plane of the first pixel of picture row y, counted
    // from the top: the planes keep the rows bottom-up, as a BMP file does.
    std::size_t PictureRowStart(int32_t y) const { return ::PictureRowStart(Width(), Height(), y); }
    // The first pixel of picture row y (0 = top) in plane c.
    uint8_t* PictureRow(int c, int32_t y) const { return Plane(c) + PictureRowStart(y); }
};

// Width x height as a size; 0 for an empty record.
std::size_t PixelCount(const ImageRecord& record);

// Empties the record without freeing anything; only for records that own no planes.
void ResetImage(ImageRecord& record);
// Frees the planes (red, green, blue) and empties the record. Safe on an empty record.
void ClearImage(ImageRecord& record);
// Frees the planes only and sets them to null; the path and headers stay.
void FreePlanes(ImageRecord& record);
// Makes destination, which must be empty, a deep copy of source.
void CopyImage(ImageRecord& destination, const ImageRecord& source);
// Copies original over current, in place when both have the same number of
// pixels, else into new planes (a turn or a resize changed current's size).
void RestoreOriginal(ImageRecord& current, const ImageRecord& original);

// Gives record new planes of width x height (owned by the record from now on)
// in place of its own, which are freed, and sets the size fields of its
// headers to match: biWidth, biHeight, rowStride and biSizeImage. What the
// headers say of the file it came from (bfSize, biBitCount) stays.
void ReplacePlanes(ImageRecord& record, int32_t width, int32_t height, uint8_t* red, uint8_t* green,
                   uint8_t* blue);
// The size fields of ReplacePlanes alone, for planes already swapped in.
void SetImageSize(ImageRecord& record, int32_t width, int32_t height);

// Bounded copy of a wide string into a buffer of kPathCapacity characters
// including the null. Returns false (and copies the truncated text) when the
// source did not fit.
bool CopyPath(wchar_t* destination, const wchar_t* source);
