// Sampling: the image's planes to the view's 32-bit pixels, for the part of
// the zoomed image that the view shows and nothing more. At 100 % pixels are
// copied; above 100 % each image pixel becomes a block (whole factors give
// square blocks), never smoothed, since the view is for looking at pixels;
// below 100 % each view pixel is the exact average of the image area it
// covers, weighted by how much of each image pixel lies inside, so that fine
// patterns do not alias. The Win32 view puts the result on the screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_record.h"
#include "viewport/zoom.h"

// Three planes of width x height bytes, row 0 the bottom row of the picture.
struct PlaneSource {
    const uint8_t* red;
    const uint8_t* green;
    const uint8_t* blue;
    int64_t width;
    int64_t height;
};

PlaneSource PlanesOf(const ImageRecord& image);

// A view pixel as a top-down 32-bit DIB holds it: 0x00RRGGBB (bytes B, G, R, 0).
constexpr uint32_t PackViewPixel(uint32_t red, uint32_t green, uint32_t blue) {
    return (red << 16) | (green << 8) | blue;
}

// Fills width x height pixels of out (rows stride pixels apart, top row
// first) with the zoomed image's content pixels whose top-left one is
// (left, top); content pixels outside the zoomed image get background. The
// zoomed image is ZoomedLength(width) x ZoomedLength(height) of the planes.
//
// Below 100 % content pixel (c, r) averages the image rectangle
// [c den / num, (c + 1) den / num) x [r den / num, (r + 1) den / num),
// clipped to the image, each image pixel weighted by its area inside; the
// average is truncated. Above 100 % it is the image pixel that holds its
// centre, ((c + 1/2) den / num, (r + 1/2) den / num) rounded down, or the
// image's last pixel where that centre lies just past it.
void SampleView(const PlaneSource& image, Zoom zoom, int64_t left, int64_t top, int width,
                int height, uint32_t background, uint32_t* out, std::ptrdiff_t stride);
