// The selection as the Edit menu and the clipboard read it (selection_state.h).
#include "app/state/selection_state.h"

#include "app/resources/menu_ids.h"
#include "app/state/app_state.h"
#include "commands/crop_command.h"

// Both functions read the global app.document and check for a loaded image before the selection's
// rectangle, so a rectangle without an image counts as no selection.
void UpdateSelectionMenu(HWND window) {
    HMENU menu = GetMenu(window);
    if (menu == nullptr) return;
    const Document& document = app.document;
    const bool loaded = HoldsImage(document);
    const bool selected = loaded && document.selection.rect.has_value();
    auto enable = [&](UINT id, bool on) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDM_EDIT_CROP, selected);
    enable(IDM_EDIT_SELECT_ALL, loaded);
    enable(IDM_EDIT_DESELECT, selected);
    enable(IDM_IMAGE_MEASURE, loaded);
}

bool CopySelectedPart(ImageRecord& part) {
    const Document& document = app.document;
    // On false, part is left untouched.
    if (!HoldsImage(document) || !document.selection.rect.has_value()) return false;
    // The crop runs on the full copy in part, so document.current keeps its size; even a small
    // selection first costs a whole image.
    CopyImage(part, document.current);
    RunCommand(CropCommand(), part, CropArgs(*document.selection.rect));
    return true;
}
