// The information panel (the right-hand kPanelWidth pixels of the canvas):
// the view background, the five file-information lines, the coordinate line
// and the 7 x 7 pixel readout; and the main window's title. Everything here
// draws into the canvas only; the caller invalidates the window afterwards.
#pragma once

#include <windows.h>

#include <optional>

#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "view/canvas_record.h"
#include "view/panel_layout.h"
#include "viewport/selection_line.h"
#include "viewport/zoom.h"

constexpr int kTitleCapacity = 128;  // characters including the null

// Black text over light pixels, white over dark: the weighted sum leans on
// green, which the eye sees brightest.
constexpr COLORREF ReadoutTextColour(int red, int green, int blue) {
    return (2 * red + 4 * green + blue) / 7 >= 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// Paints the view background and the empty, framed panel; wipes all text.
void DrawPanelBackground(Canvas& canvas);
// The five lines for image at the panel's top, over whatever is there, and
// the line of selection under them (selection_view.h).
void DrawFileInfo(Canvas& canvas, const ImageRecord& image,
                  const std::optional<PixelRect>& selection,
                  const std::optional<PixelLine>& line = std::nullopt);
// The coordinate line and the 7 x 7 cells around the image pixel under
// (x, y), in client (= canvas) coordinates, at the canvas's zoom and scroll;
// the coordinates shown are the image's. Cells outside image show the
// background colour without text. The canvas remembers (x, y).
void DrawPixelReadout(Canvas& canvas, const ImageRecord& image, int x, int y);
// "Lumarin - name.ext" from image's path, at other zooms than 100 % followed
// by the zoom: "Lumarin - name.ext (25%)".
void UpdateWindowTitle(HWND window, const ImageRecord& image, Zoom zoom);
// The same with the image's place in its folder after the name, when count is
// not 0: "Lumarin - name.ext [3/40] (25%)".
void UpdateWindowTitle(HWND window, const ImageRecord& image, Zoom zoom, int place, int count);
