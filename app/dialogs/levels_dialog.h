// The levels dialog (resource 141) of the levels step (明るさ・コントラスト):
// the histogram of the picture or of the selection with the low and high
// values drawn on it, the low, high and gamma fields, and 自動, which puts in
// the low and high that levels=auto picks (saturation 0.35 %) from that
// histogram. When the automatic setting leaves the picture as it is (its low
// is not below its high, as for a picture of one value), 自動 puts in 0 and
// 255, which leave it as it is too.
#pragma once

#include <windows.h>

#include <optional>

#include "commands/command_table.h"
#include "image/image_record.h"
#include "image/pixel_rect.h"

// Opens the dialog over owner for command (levels) on region of image (the
// whole picture without one); on OK (true) args.values hold low, high and
// gamma as the parameter dialog reads them, and args.extra is empty.
bool RunLevelsDialog(HINSTANCE instance, HWND owner, const ProcessingCommand& command,
                     const ImageRecord& image, const std::optional<PixelRect>& region,
                     CommandArgs& args);
