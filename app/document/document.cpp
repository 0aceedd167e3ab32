// The current document's life and the window's state that follows it
// (document.h).
#include "app/document/document.h"

#include "app/app_state.h"
#include "app/document/edit_commands.h"
#include "app/settings/recent_menu.h"
#include "app/resources/menu_ids.h"
#include "app/view_commands.h"
#include "view/canvas.h"
#include "view/panel.h"

namespace {

// Panel, image and title for the current image; the window and the canvas
// have their size.
void DrawCurrentImage(HWND window) {
    DrawPanelBackground(app.canvas);
    RenderImage(app.canvas, app.current);
    DrawFileInfo(app.canvas, app.current);
    ShowImageTitle(window);
}

// The items that need the image's file: the folder's steps and reload.
void EnableFileItems(HWND window) {
    HMENU menu = GetMenu(window);
    const UINT state = DocumentHasFile() ? MF_ENABLED : MF_GRAYED;
    for (UINT id :
         {IDM_FILE_NEXT, IDM_FILE_PREVIOUS, IDM_FILE_FIRST, IDM_FILE_LAST, IDM_FILE_RELOAD})
        EnableMenuItem(menu, id, MF_BYCOMMAND | state);
}

}  // namespace

void AdoptImage(HWND window, ImageRecord& record, DocumentSource source, bool duringCreation) {
    // The folder's steps set the place again after this.
    app.folderPlace = 0;
    app.folderCount = 0;
    app.canvas.selection.reset();  // a new image starts without a selection
    StartHistory(source == DocumentSource::kFile ? record.path : L"");
    ClearImage(app.original);
    ClearImage(app.current);
    CopyImage(app.original, record);
    CopyImage(app.current, record);
    ClearImage(record);
    ShowDocumentChange(window, DocumentChange::kAdopted, duringCreation);
}

void MarkImageSaved(HWND window) {
    // Saved under another name, the image is no longer in its place in the folder.
    if (CompareStringOrdinal(app.current.path, -1, app.commandLinePath, -1, TRUE) != CSTR_EQUAL) {
        app.folderPlace = 0;
        app.folderCount = 0;
    }
    CopyPath(app.current.path, app.commandLinePath);
    ClearImage(app.original);
    CopyImage(app.original, app.current);
    NoteImageSaved(app.commandLinePath);
    NoteRecentFile(window, app.commandLinePath);
    ShowDocumentChange(window, DocumentChange::kSaved);
}

void DropDocument() {
    ReleaseHistory();
    ClearImage(app.original);
    ClearImage(app.current);
}

bool DocumentHasUnsavedSteps() {
    return ImageLoaded() && !AtSavedState(AppHistory());
}

bool DocumentHasFile() {
    return ImageLoaded() && !AppHistory().origin.empty();
}

void ShowDocumentChange(HWND window, DocumentChange change, bool duringCreation) {
    switch (change) {
        case DocumentChange::kAdopted:
            if (app.canvas.fullScreen) {
                // The window keeps the monitor; the new picture fits it.
                app.canvas.viewport = Viewport{};
                app.canvas.viewport.fitsView = true;
                DrawCurrentImage(window);
                ShowImageChange(window);
                return;
            }
            PlaceWindowForImage(window);
            DrawCurrentImage(window);
            if (duringCreation) {
                EnableImageMenus(window, true);
                return;
            }
            InvalidateRect(window, nullptr, FALSE);
            EnableImageMenus(window, true);
            DrawMenuBar(window);
            return;
        case DocumentChange::kSaved:
            // The size is unchanged, so the window, the canvas and the view
            // are kept.
            DrawCurrentImage(window);
            InvalidateRect(window, nullptr, FALSE);
            EnableFileItems(window);
            UpdateEditMenu(window);
            return;
    }
}

void EnableImageMenus(HWND window, bool enable) {
    HMENU menu = GetMenu(window);
    const UINT state = enable ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(menu, kViewMenuPosition, MF_BYPOSITION | state);
    EnableMenuItem(menu, kImageMenuPosition, MF_BYPOSITION | state);
    EnableMenuItem(menu, IDM_FILE_SAVE_AS, MF_BYCOMMAND | state);
    EnableFileItems(window);
    // The Edit menu stays open for pasting; its items gray one by one.
    UpdateEditMenu(window);
}
