// Profiles: the values along a straight line, and the mean of each column
// of a rectangle, per plane and for the NTSC gray of each pixel, with the
// CSV text that lumarin-batch profile prints and the plot window copies.
//
// A line from (x1, y1) to (x2, y2) of length L is sampled at N = ceil(L + 1)
// points equally spaced from one end to the other, both ends included (as
// skimage.measure.profile_line places them); at each point every value is
// interpolated bilinearly between the four nearest pixel centres, which lie
// at whole coordinates.
#pragma once

#include <string>
#include <vector>

#include "image/image_record.h"
#include "image/pixel_rect.h"

struct ProfileSample {
    double x = 0, y = 0;  // the point, in picture coordinates (y down)
    double red = 0, green = 0, blue = 0, gray = 0;
};

// The samples of the line between two pixels of image (both inside it; else none).
std::vector<ProfileSample> LineProfile(const ImageRecord& image, int32_t x1, int32_t y1, int32_t x2,
                                       int32_t y2);
// The mean of each column of rect (inside image; else none), y left at 0.
std::vector<ProfileSample> ColumnProfile(const ImageRecord& image, const PixelRect& rect);

// "i,x,y,R,G,B,Gray" and a line per sample, i from 0, every number with 3
// decimals; each line ends in a line break.
std::wstring LineProfileCsv(const std::vector<ProfileSample>& samples);
// "i,x,R,G,B,Gray" and a line per column, x a whole number, the means with 3 decimals.
std::wstring ColumnProfileCsv(const std::vector<ProfileSample>& samples);
