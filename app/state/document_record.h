// The document's record: the current image, the original it can go back to,
// the selection on it, its history of steps and its place in its folder.
// app/document/document.h is the one unit that changes the image and the
// selection; everything else reads them here.
#pragma once

#include <optional>

#include "history/history.h"
#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "viewport/selection_line.h"

// What is selected on the image, in image pixels: a rectangle, a line (for
// a profile), or nothing; never both.
struct Selection {
    std::optional<PixelRect> rect;
    std::optional<PixelLine> line;
};

struct Document {
    ImageRecord current;   // what the view shows and the steps change
    ImageRecord original;  // as last loaded or saved; show-original copies it back
    Selection selection;
    History history;  // the steps since the load, for undo, redo and the command line
    // The image's place in its folder, counted from 1, and the folder's number
    // of pictures, shown in the title once the user has moved through the
    // folder; 0 and 0 when it was opened alone.
    int folderPlace = 0;
    int folderCount = 0;
};

// An image is loaded.
inline bool HoldsImage(const Document& document) {
    return document.current.red != nullptr;
}
