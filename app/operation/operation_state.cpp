// Whether an operation runs (operation_state.h).
#include "app/operation/operation_state.h"

#include <initializer_list>

#include "app/resources/menu_ids.h"

namespace {

bool operationRunning = false;

}  // namespace

void NoteOperationRunning(bool running) {
    // Only the flag changes here; items already grayed stay so until other code enables them.
    operationRunning = running;
}

void GrayEditItemsWhileOperationRuns(HMENU menu) {
    if (!operationRunning || menu == nullptr) return;
    // Looked up by command id, submenus included, so menu may be the whole bar.
    for (UINT id :
         {IDM_EDIT_UNDO, IDM_EDIT_REDO, IDM_EDIT_PASTE, IDM_EDIT_CROP, IDM_EDIT_SHOW_ORIGINAL})
        EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
}
