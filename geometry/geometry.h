// The geometry operations: turns by multiples of 90 degrees, rotation by any
// angle and resizing. Each one gives the image new planes of a new size
// (ReplacePlanes); the old planes are freed when the new ones are complete.
//
// Every mapping here works in picture coordinates as the screen shows them:
// x to the right, y downwards from the top row, and pixel (x, y) has its
// centre at (x + 0.5, y + 0.5). Plane row 0 is the bottom row of the picture
// (image_record.h); picture rows are reached through PictureRow and
// PictureRowStart.
//
// The rows of the result are split into bands over work.threads threads
// (ForEachBand); every output row is computed from the input alone, so the
// bytes do not depend on the number of threads. An empty image is left as it is.
#pragma once

#include <cstdint>

#include "image/image_record.h"
#include "work/work_context.h"

// Clockwise on screen by 90 degrees: width and height swap. Exact pixel moves.
void Rotate90(ImageRecord& image, const WorkContext& work = {});
// Half a turn: the size stays.
void Rotate180(ImageRecord& image, const WorkContext& work = {});
// Counter-clockwise on screen by 90 degrees (clockwise by 270).
void Rotate270(ImageRecord& image, const WorkContext& work = {});

enum class Interpolation { kNearest, kBilinear, kBicubic };

struct RotationSpec {
    double degrees;  // positive: clockwise on screen
    Interpolation interpolation;
    bool keepCanvas;        // false: the canvas grows to hold the whole turned picture
    uint8_t background[3];  // red, green, blue of the pixels that the picture leaves uncovered
};

struct GeometrySize {
    int64_t width;
    int64_t height;
};

// The size of the canvas that RotateByAngle gives: the source's own size when
// keepCanvas, else ceil(w |cos a| + h |sin a| - 1e-6) x ceil(w |sin a| + h |cos a| - 1e-6).
GeometrySize RotatedSize(int32_t width, int32_t height, double degrees, bool keepCanvas);

// Turns the picture about its centre; the source's centre lands on the
// canvas's centre. Each output pixel's centre is mapped back into the source
// and interpolated there, the source read as if surrounded by the background
// colour (every tap outside it takes the background). Multiples of 90 degrees
// move pixels exactly, as the turns above do.
void RotateByAngle(ImageRecord& image, const RotationSpec& rotation, const WorkContext& work = {});

enum class ResizeFilter { kNearest, kBox, kBilinear, kBicubic, kLanczos };

// Resizes to width x height (both at least 1) with Pillow's resampling: rows
// first, then columns, the intermediate rounded and clamped to 0..255; when
// shrinking, the filter's support grows by in / out so that every output
// pixel averages the pixels it covers; the weights of each output pixel are
// normalised to sum 1 (those outside the image dropped first) and held in
// 22-bit fixed point. Nearest takes source index floor((x + 0.5) * in / out),
// accumulated in double precision step by step as Pillow does.
void Resize(ImageRecord& image, int32_t width, int32_t height, ResizeFilter filter,
            const WorkContext& work = {});

// A block of RotateByAngle's result computed on its own, for pictures held
// in blocks: output columns [x, x + blockWidth) and rows [y, y + blockHeight)
// of the rotation of a width x height picture read the source rectangle that
// RotateSourceOf gives (never empty), and RotateBlock turns a window holding
// that rectangle's pixels into the bytes that RotateByAngle gives there.
struct RotateBlockSource {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
RotateBlockSource RotateSourceOf(int32_t width, int32_t height, const RotationSpec& rotation,
                                 int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight);
void RotateBlock(ImageRecord& window, int32_t width, int32_t height, const RotationSpec& rotation,
                 int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                 const WorkContext& work = {});

// A block of Resize's result computed on its own, for pictures held in
// blocks: output columns [x, x + blockWidth) and rows [y, y + blockHeight) of
// the resize of an inWidth x inHeight picture to width x height read the
// source rectangle that ResizeSourceOf gives, and ResizeBlock turns a window
// holding that rectangle's pixels into the very bytes that Resize gives there.
struct ResizeBlockSource {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
ResizeBlockSource ResizeSourceOf(int32_t inWidth, int32_t inHeight, int32_t width, int32_t height,
                                 ResizeFilter filter, int32_t x, int32_t y, int32_t blockWidth,
                                 int32_t blockHeight);
void ResizeBlock(ImageRecord& window, int32_t inWidth, int32_t inHeight, int32_t width,
                 int32_t height, ResizeFilter filter, int32_t x, int32_t y, int32_t blockWidth,
                 int32_t blockHeight, const WorkContext& work = {});
