// Plain per-pixel references of the geometry operations, written from their
// definitions in picture coordinates (y downwards, pixel centres at + 0.5),
// with the C library's trigonometry and double precision throughout.
#pragma once

#include <cstdint>

#include "geometry/geometry.h"
#include "tests/support/test_images.h"

// Sample c (0 red, 1 green, 2 blue) of picture pixel (x, y), row 0 at the top.
uint8_t PictureAt(const ImageRecord& image, int c, int32_t x, int32_t y);

TestImage ReferenceTurn(const TestImage& in, int clockwiseQuarters);
TestImage ReferenceRotate(const TestImage& in, const RotationSpec& rotation);
// Nearest-neighbour rotation: how many output pixels take a value that no
// source pixel within 1e-9 of the mapped point holds (at 45 degrees a centre
// can map onto a pixel edge, where rounding decides either way).
int NearestRotationMismatches(const TestImage& in, const RotationSpec& rotation,
                              const TestImage& got);
TestImage ReferenceResize(const TestImage& in, int32_t width, int32_t height, ResizeFilter filter);

// The largest difference of any sample; -1 when the sizes differ.
int LargestDifference(const ImageRecord& a, const ImageRecord& b);
