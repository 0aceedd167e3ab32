// A drag of the selection under way on the view (selection_commands.h): the
// image pixel under the press, where it was pressed (view pixels), whether the
// pointer has moved far enough to be a drag, and whether the drag scrolls.
#pragma once

#include <windows.h>

#include "viewport/view_geometry.h"

struct SelectionDrag {
    bool active = false;
    bool moved = false;
    ImagePoint press{};
    POINT pressPoint{};
    bool scrolling = false;
    bool line = false;  // begun with Alt: a line selection
    // A line was drawn while Alt was held: its release must not put the menu
    // bar in keyboard mode. Outlives the drag until that release.
    bool swallowAltRelease = false;
};
