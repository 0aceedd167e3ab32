// The threshold dialog (resource 140) of the binarizations that ask a
// threshold (binarize) or a range (binarize-range): the histogram of the
// picture or of the selection with the threshold, or both ends of the range,
// drawn on it, the fields, and the buttons 大津 and 三角法 that put in
// T = t + 1 for the t that Otsu's method or the triangle method choose on
// that histogram (the automatic steps keep the values above t, binarize=T
// those at or above T, so both make the same white). For a range they set
// its minimum to T and its maximum to 255.
#pragma once

#include <windows.h>

#include <optional>

#include "commands/command_table.h"
#include "image/image_record.h"
#include "image/pixel_rect.h"

// Opens the dialog over owner for command (binarize or binarize-range) on
// region of image (the whole picture without one); on OK (true) args.values
// hold the fields' values as the parameter dialog reads them.
bool RunThresholdDialog(HINSTANCE instance, HWND owner, const ProcessingCommand& command,
                        const ImageRecord& image, const std::optional<PixelRect>& region,
                        CommandArgs& args);

// The value that the buttons put in: t + 1 within 0..255.
int32_t ThresholdFromAutomatic(int32_t t);
