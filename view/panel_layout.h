// Where the information panel puts its parts and in which colours: the
// frame, the five file lines, the coordinate line and the readout's cells.
// The panel (panel.h) and the selection's line under the file lines
// (selection_view.h) both place themselves by these numbers.
#pragma once

#include <windows.h>

constexpr COLORREF kPanelFrameColour = RGB(67, 63, 48);
constexpr COLORREF kPanelFillColour = RGB(197, 193, 178);  // also the coordinate strip
constexpr COLORREF kCellOutlineColour = RGB(255, 255, 255);

constexpr int kPanelFrameWidth = 4;
constexpr int kInfoTextX = 20;  // from the panel's left edge
constexpr int kInfoFirstLineY = 20;
constexpr int kInfoLineSpacing = 20;
constexpr int kReadoutCells = 7;  // per row and per column
constexpr int kReadoutCellSize = 35;
constexpr int kReadoutLeft = 10;     // from the panel's left edge
constexpr int kReadoutTop = 255;     // above the canvas's bottom
constexpr int kCoordinateTop = 270;  // above the canvas's bottom
// Tall enough for the file lines' font, which the coordinates use.
constexpr int kCoordinateBottom = 257;
constexpr int kCoordinateRight = 185;  // from the panel's left edge
