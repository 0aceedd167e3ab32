// The information panel (the right-hand kPanelWidth pixels of the canvas):
// the view background, the five file-information lines, the coordinate line
// and the 7 x 7 pixel readout; and the main window's title. Everything here
// draws into the canvas only; the caller invalidates the window afterwards.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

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
// The panel's first line for image, "ファイル名： name.ext", the name shortened in
// its middle (keeping the extension) so that the line, in the panel's font,
// ends before the panel's frame; shortened tells whether it was. dc is any
// device context of the screen's kind; its font is left as it was.
std::wstring FileNameLineOf(HDC dc, const ImageRecord& image, bool* shortened = nullptr);
// The tooltip over the panel's name line: made on first need, it shows the
// whole name while canvas.fileNameTip holds one (DrawFileInfo sets it) and
// nothing otherwise. window is the one the canvas is painted into; called as
// it paints, it sends the tooltip only what changed.
void UpdateFileNameTip(HWND window, Canvas& canvas);
// The tool's id and the name line's place in the window's client area.
constexpr UINT_PTR kFileNameTipId = 1;
RECT FileNameLineBox(const Canvas& canvas);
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
