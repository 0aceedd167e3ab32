// The selection as the window shows it: a one-pixel dashed outline over the
// image in the view, black and white dashes so that it shows on any colour,
// at the canvas's zoom and scroll; and the panel's line under the file
// information. Both draw into the canvas only, never into the image's planes,
// so the readout and every command see the pixels as they are.
#pragma once

#include <optional>

#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "view/canvas_record.h"
#include "viewport/selection_line.h"

// The length of each dash in view pixels.
constexpr int kSelectionDash = 4;

// Over the visible part of the view, the outline of selection on the
// view pixels that show the rectangle's edge pixels (RectOnContent); nothing
// without a selection. RenderImage calls it after drawing the image.
void DrawSelectionOutline(Canvas& canvas, const ImageRecord& image,
                          const std::optional<PixelRect>& selection);

// The line selection from the centre of one end pixel to the other's, one
// view pixel wide, in black and white dashes of kSelectionDash pixels counted
// along the line; nothing without one.
void DrawLineSelection(Canvas& canvas, const ImageRecord& image,
                       const std::optional<PixelLine>& line);

// The same outline of canvas.highlight in red and yellow, so that it shows
// beside the selection's black and white.
void DrawHighlightOutline(Canvas& canvas, const ImageRecord& image);

// The top of the selection's line in a canvas of that height: under the
// five file lines, moved up as far as needed to stay clear of the coordinate
// line above the readout.
int SelectionLineTop(int canvasHeight);
// Wipes the line's place in the panel and writes "選択範囲： X, Y, W x H"
// there while there is a selection, or "線： X1, Y1 - X2, Y2 (長さ L)" for a line.
void DrawSelectionLine(Canvas& canvas, const std::optional<PixelRect>& selection,
                       const std::optional<PixelLine>& line = std::nullopt);
