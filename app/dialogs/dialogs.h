// The two modal dialogs of the main window: the parameter input dialog
// (resource 105) and the histogram window (resource 106).
#pragma once

#include <windows.h>

#include "commands/param_block.h"
#include "ops/histogram.h"

// Opens dialog 105 over owner with the slots of block; on OK (true) every
// slot's value holds the clamped number typed into it. Cancel, Escape, the
// close box and a failure to create the dialog give false and leave the values.
bool RunParamDialog(HINSTANCE instance, HWND owner, ParamBlock& block);
INT_PTR CALLBACK ParamDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Opens dialog 106 over owner, drawing the three charts of tables on every paint.
// title: the window's caption instead of the resource's (the histogram of a selection says so).
void ShowHistogramWindow(HINSTANCE instance, HWND owner, const HistogramTables& tables,
                         const wchar_t* title = nullptr);
INT_PTR CALLBACK HistogramDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Draws one chart: frame, 256 bars in colour, the cumulative curve, labels.
void DrawHistogram(HDC deviceContext, const int32_t counts[256], int32_t pixelCount,
                   COLORREF colour, int baseY);
