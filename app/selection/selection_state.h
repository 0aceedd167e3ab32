// What the Edit menu and the clipboard read of the selection, below the
// selection's commands (selection_commands.h), which record their crop step
// through the Edit menu's history: the selection itself, the gray states of
// its menu items, and a copy of the selected pixels.
#pragma once

#include <windows.h>

#include <optional>

#include "image/image_record.h"
#include "image/pixel_rect.h"

const std::optional<PixelRect>& CurrentSelection();

// The gray states of 切り抜き, すべて選択, 選択解除 and 計測.
void UpdateSelectionMenu(HWND window);

// part (which owns no planes) becomes a copy of the selected pixels; false
// without a selection.
bool CopySelectedPart(ImageRecord& part);
