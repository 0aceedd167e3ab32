// The objects dialog (resource 123), a page of the dialog frame: the
// threshold T of the foreground, with a button that puts in Otsu's value of
// the picture (or of the rectangle), bright or dark objects, the
// connectivity, and for 粒子解析 the minimum area. ラベリング asks the same
// without the minimum area, which its step does not take.
#pragma once

#include <windows.h>

#include <optional>

#include "analysis/object_rule.h"
#include "image/image_record.h"
#include "image/pixel_rect.h"

enum class ObjectsDialogKind { kParticles, kLabel };

// Opens the dialog over owner with rule's values; on OK (true) rule holds
// the checked values (its minimum area only for kParticles). Otsu's value is
// computed from region of image (the whole picture without one).
bool RunObjectsDialog(HINSTANCE instance, HWND owner, ObjectsDialogKind kind,
                      const ImageRecord& image, const std::optional<PixelRect>& region,
                      ObjectRule& rule);

// The threshold that the Otsu button gives: Otsu's t over the three planes'
// histogram taken together, plus 1, as the binarization keeps the values
// above t (so that T = t + 1 makes the same foreground).
int OtsuObjectThreshold(const ImageRecord& image, const std::optional<PixelRect>& region);
