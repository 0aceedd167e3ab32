// The values of the geometry commands (rotate=, resize=) as they travel in
// CommandArgs::extra, so that the window's dialogs, lumarin-batch and the
// history build and read them alike, and the rules that turn a resize request
// into a size and a filter for a given image.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/command_table.h"
#include "geometry/geometry.h"

constexpr int32_t kMaxResizeSide = 65535;

CommandArgs RotateCommandArgs(const RotationSpec& rotation);
RotationSpec RotationOfArgs(const CommandArgs& args);

enum class ResizeMode {
    kPixels,      // width x height
    kAutoHeight,  // width; the height keeps the aspect ratio
    kAutoWidth,   // height; the width keeps the aspect ratio
    kPercent,     // each side times percent / 100
};

struct ResizeRequest {
    ResizeMode mode;
    double width;   // pixels, or the percentage for kPercent
    double height;  // pixels
    bool filterGiven;
    ResizeFilter filter;  // when filterGiven
};

CommandArgs ResizeCommandArgs(const ResizeRequest& request);
ResizeRequest ResizeRequestOfArgs(const CommandArgs& args);

// round(side * factor), halves up, at least 1: the other side of an "auto"
// request and each side of a percentage.
int64_t ScaledSide(int32_t side, double factor);

// The size that request gives for an image of width x height.
GeometrySize ResizedSize(const ResizeRequest& request, int32_t width, int32_t height);
// Lanczos 3 when the result has fewer pixels than the image, bicubic otherwise.
ResizeFilter DefaultResizeFilter(int32_t width, int32_t height, int64_t newWidth,
                                 int64_t newHeight);

// Empty when a result of width x height may be made; else the problem, in
// English for lumarin-batch.
std::string ResizeSizeProblem(int64_t width, int64_t height);
std::string ImageSizeProblem(int64_t width, int64_t height);

// The whole text (no blanks) is one decimal number: [-]digits[.digits][e[+-]digits],
// finite. What the words and the dialogs accept for an angle or a percentage.
bool ParseDecimalText(std::wstring_view text, double& value);
// The whole text is a whole number of at most nine digits.
bool ParseWholeNumberText(std::wstring_view text, int64_t& value);

// The names of the filters and interpolations in the batch words.
const char* ResizeFilterName(ResizeFilter filter);
const char* InterpolationName(Interpolation interpolation);
