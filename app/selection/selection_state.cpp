// The selection as the Edit menu and the clipboard read it (selection_state.h).
#include "app/selection/selection_state.h"

#include "app/app_state.h"
#include "app/resources/menu_ids.h"
#include "commands/crop_command.h"

namespace {

// Answers the menu's and the clipboard's questions about the selection straight from app, with no
// state of its own. An image counts as shown while current has a red plane, and both the menu
// states and the copy test that before they look at the selection.
bool ImageShown() {
    return app.current.red != nullptr;
}

}  // namespace

const std::optional<PixelRect>& CurrentSelection() {
    return app.canvas.selection;
}

void UpdateSelectionMenu(HWND window) {
    HMENU menu = GetMenu(window);
    if (menu == nullptr) return;
    const bool loaded = ImageShown();
    const bool selected = loaded && app.canvas.selection.has_value();
    auto enable = [&](UINT id, bool on) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDM_EDIT_CROP, selected);
    enable(IDM_EDIT_SELECT_ALL, loaded);
    enable(IDM_EDIT_DESELECT, selected);
    enable(IDM_IMAGE_MEASURE, loaded);
}

bool CopySelectedPart(ImageRecord& part) {
    if (!ImageShown() || !app.canvas.selection.has_value()) return false;
    CopyImage(part, app.current);
    // The crop runs on the copy, so app.current keeps all its pixels.
    RunCommand(CropCommand(), part, CropArgs(*app.canvas.selection));
    return true;
}
