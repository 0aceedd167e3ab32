// What the other units ask of the running operation (operation_state.h).
#include "app/state/operation_state.h"

#include <initializer_list>

#include "app/resources/menu_ids.h"
#include "app/state/app_state.h"

// Answers questions about the running operation from app.operation alone, where a null pointer
// means that none runs. The menu and command checks build on that test and on one list of
// permitted ids.
bool OperationRunning() {
    return app.operation != nullptr;
}

const ProcessingCommand* RunningCommand() {
    return app.operation != nullptr ? app.operation->command : nullptr;
}

bool OperationCancelRequested() {
    return app.operation == nullptr || app.operation->cancel.load();
}

// A list of what is permitted: a command id added elsewhere is refused during a run until it is
// named here.
bool AllowedWhileOperationRuns(UINT id) {
    switch (id) {
        case IDM_FILE_EXIT:
        case IDM_EDIT_COPY:
        case IDM_EDIT_COPY_COMMAND:
        case IDM_EDIT_SELECT_ALL:
        case IDM_EDIT_DESELECT:
        case IDM_VIEW_ZOOM_IN:
        case IDM_VIEW_ZOOM_OUT:
        case IDM_VIEW_ACTUAL_SIZE:
        case IDM_VIEW_FIT:
        case IDM_VIEW_FULL_SCREEN:
        case IDM_HELP_IMAGE_PROCESSING:
        case IDM_HELP_README:
        case IDM_HELP_ABOUT:
            return true;
        default:
            return false;
    }
}

bool RefusedWhileOperationRuns(int commandId) {
    return OperationRunning() && !AllowedWhileOperationRuns(static_cast<UINT>(commandId));
}

// Only grays and never enables, so a menu update that runs afterwards could undo it.
void GrayEditItemsWhileOperationRuns(HMENU menu) {
    if (!OperationRunning() || menu == nullptr) return;
    for (UINT id :
         {IDM_EDIT_UNDO, IDM_EDIT_REDO, IDM_EDIT_PASTE, IDM_EDIT_CROP, IDM_EDIT_SHOW_ORIGINAL})
        EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
}
