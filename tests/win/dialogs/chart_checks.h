// Pixel checks of one histogram chart at base line baseY, shared by the tests
// that draw into a memory bitmap and those that read the window back. Pixels
// marked kCovered (under a control) are skipped.
#pragma once

#include <cstdint>

#include "tests/win/dialogs/dialog_test_support.h"

// The black one-pixel border of (9, baseY - 81) to (266, baseY + 1).
void ExpectChartFrame(const PixelImage& image, int baseY);
// Frame inside all white: no bar and no curve.
void ExpectEmptyChartArea(const PixelImage& image, int baseY);
// The chart of a channel whose pixels all have the value bin: one bar of the
// full 80 pixels at x = 10 + bin, the curve along the base line up to that
// bin, a jump to baseY - 80 there, and along baseY - 80 to the end; nothing
// else inside the frame.
void ExpectSingleBinChart(const PixelImage& image, int baseY, int bin, uint32_t colour);
// "0" under the left end and "255" under the right end, in dark text drawn
// without filling its background; nothing else is drawn between them.
void ExpectChartLabels(const PixelImage& image, int baseY);
