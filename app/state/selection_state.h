// What the Edit menu and the clipboard read of the selection, below the
// document (document.h), which owns the selection and brings these up to date:
// the gray states of the selection's menu items, and a copy of the selected
// pixels.
#pragma once

#include <windows.h>

#include "image/image_record.h"

// The gray states of 切り抜き, すべて選択, 選択解除 and 計測.
void UpdateSelectionMenu(HWND window);

// part (which owns no planes) becomes a copy of the selected pixels; false
// without a selection.
bool CopySelectedPart(ImageRecord& part);
