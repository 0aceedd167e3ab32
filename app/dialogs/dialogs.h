// The modal dialogs of the main window: the parameter input dialog
// (resource 105), the histogram window (resource 106), and the dialogs of
// the rotation by an angle (120) and of the resize (121), each a page of the
// one dialog frame (dialog_frame.h).
#pragma once

#include <windows.h>

#include "commands/command_table.h"
#include "commands/param_block.h"
#include "image/image_record.h"
#include "ops/histogram.h"

// Opens dialog 105 over owner with the slots of block; on OK (true) every
// slot's value holds the clamped number typed into it. Cancel, Escape, the
// close box and a failure to create the dialog give false and leave the values.
// With a memoryKey (the operation's word) the boxes show the values that OK
// last took under that key in this session (dialog_memory.h); without one,
// or on the first use, they start empty. With preview, the canvas shows that
// command's result with the values typed.
bool RunParamDialog(HINSTANCE instance, HWND owner, ParamBlock& block,
                    const char* memoryKey = nullptr, const ProcessingCommand* preview = nullptr);

// Opens dialog 106 over owner, drawing the three charts of tables on every paint.
// title: the window's caption instead of the resource's (the histogram of a selection says so).
void ShowHistogramWindow(HINSTANCE instance, HWND owner, const HistogramTables& tables,
                         const wchar_t* title = nullptr);

// Draws one chart: frame, 256 bars in colour, the cumulative curve, labels.
void DrawHistogram(HDC deviceContext, const int32_t counts[256], int32_t pixelCount,
                   COLORREF colour, int baseY);

// Opens dialog 120 over owner for image; on OK (true) args holds the
// rotation's values (RotateCommandArgs), all checked, its seed kept.
bool RunRotateDialog(HINSTANCE instance, HWND owner, const ImageRecord& image, CommandArgs& args);

// Opens dialog 121 over owner for image; on OK (true) args holds the resize
// (ResizeCommandArgs, the filter always named), its size checked.
bool RunResizeDialog(HINSTANCE instance, HWND owner, const ImageRecord& image, CommandArgs& args);
