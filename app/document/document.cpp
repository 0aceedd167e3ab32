// The current document's life and the window's state that follows it
// (document.h).
#include "app/document/document.h"

#include "app/display/view_commands.h"
#include "app/document/edit_commands.h"
#include "app/resources/menu_ids.h"
#include "app/settings/recent_menu.h"
#include "app/state/app_state.h"
#include "app/state/selection_state.h"
#include "commands/crop_command.h"
#include "view/canvas.h"
#include "view/panel.h"
#include "view/selection_view.h"
#include "viewport/selection_rect.h"

namespace {

Document& TheDocument() {
    return app.document;
}

// destination's planes are freed; it takes over source's, and source is left
// empty: nothing is copied.
void MoveImage(ImageRecord& destination, ImageRecord& source) {
    ClearImage(destination);
    destination = source;
    ResetImage(source);
}

SIZE ImageSize(const ImageRecord& image) {
    return {image.Width(), image.Height()};
}

bool SizeDiffers(const ImageRecord& image, SIZE before) {
    return image.Width() != before.cx || image.Height() != before.cy;
}

// Panel, image and title for the current image; the window and the canvas
// have their size.
void DrawCurrentImage(HWND window) {
    const Document& document = TheDocument();
    DrawPanelBackground(app.canvas);
    RenderImage(app.canvas, document.current, document.selection.rect, document.selection.line);
    DrawFileInfo(app.canvas, document.current, document.selection.rect, document.selection.line);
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

// 上書き保存 is open while there is something to save.
void EnableSaveItem(HWND window) {
    EnableMenuItem(GetMenu(window), IDM_FILE_SAVE,
                   MF_BYCOMMAND | (DocumentNeedsSaving() ? MF_ENABLED : MF_GRAYED));
}

// Records a step just before it changes the current image, with the rectangle
// it changes: its region, or else the selection as it stands.
void RecordStep(const HistoryStep& step, const std::optional<PixelRect>& region) {
    Document& document = TheDocument();
    PushStep(document.history, document.current, step,
             region.has_value() ? region : document.selection.rect);
}

// After every step: the selection that goes with it, the view at its kept zoom
// and scroll (with the panel, readout and title when the size changed), and
// the Edit menu's texts and gray states.
void ShowStep(HWND window, bool sizeChanged, std::optional<PixelRect> selectionAfter) {
    Selection& selection = TheDocument().selection;
    selection.rect = selectionAfter;
    // A line stays on a picture of the same size (the profile follows it).
    if (sizeChanged || selectionAfter.has_value()) selection.line.reset();
    DrawSelectionLine(app.canvas, selectionAfter, selection.line);
    ShowImageChange(window, sizeChanged);
    UpdateEditMenu(window);
    EnableSaveItem(window);
}

// Undo or Redo, with the selection that goes with the step.
using HistoryMove = bool (*)(History&, ImageRecord&, std::optional<PixelRect>&);
void TakeHistoryStep(HWND window, HistoryMove move) {
    Document& document = TheDocument();
    const SIZE before = ImageSize(document.current);
    std::optional<PixelRect> selection;
    if (ImageLoaded() && move(document.history, document.current, selection))
        ShowStep(window, SizeDiffers(document.current, before), selection);
}

}  // namespace

void StartEmptyDocument() {
    Document& document = TheDocument();
    ResetImage(document.original);
    ResetImage(document.current);
    document.selection = Selection{};
    document.folderPlace = 0;
    document.folderCount = 0;
}

void AdoptImage(HWND window, ImageRecord& record, DocumentSource source, bool duringCreation) {
    Document& document = TheDocument();
    // The folder's steps set the place again after this.
    document.folderPlace = 0;
    document.folderCount = 0;
    document.selection = Selection{};  // a new image starts without a selection
    ResetHistory(document.history, source == DocumentSource::kFile ? record.path : L"",
                 SystemHistoryBudget());
    MoveImage(document.current, record);
    ClearImage(document.original);
    CopyImage(document.original, document.current);
    ShowDocumentChange(window, DocumentChange::kAdopted, duringCreation);
}

ImageSaveResult WriteCurrentImage(const wchar_t* path, OutputFormat format, int jpegQuality,
                                  FileFailure* failure) {
    return SaveImageFile(TheDocument().current, path, format, jpegQuality, failure);
}

void MarkImageSaved(HWND window) {
    Document& document = TheDocument();
    // Saved under another name, the image is no longer in its place in the folder.
    if (CompareStringOrdinal(document.current.path, -1, app.commandLinePath, -1, TRUE) !=
        CSTR_EQUAL) {
        document.folderPlace = 0;
        document.folderCount = 0;
    }
    CopyPath(document.current.path, app.commandLinePath);
    ClearImage(document.original);
    CopyImage(document.original, document.current);
    MarkSaved(document.history, app.commandLinePath);
    NoteRecentFile(window, app.commandLinePath);
    ShowDocumentChange(window, DocumentChange::kSaved);
}

void NoteFolderPlace(HWND window, int place, int count) {
    TheDocument().folderPlace = place;
    TheDocument().folderCount = count;
    ShowImageTitle(window);
}

void DropDocument() {
    Document& document = TheDocument();
    ClearHistory(document.history);
    ClearImage(document.original);
    ClearImage(document.current);
}

bool ImageLoaded() {
    return HoldsImage(TheDocument());
}

bool DocumentHasUnsavedSteps() {
    return ImageLoaded() && !AtSavedState(TheDocument().history);
}

bool DocumentNeedsSaving() {
    return DocumentHasUnsavedSteps() || (ImageLoaded() && !DocumentHasFile());
}

bool DocumentHasFile() {
    return ImageLoaded() && !TheDocument().history.origin.empty();
}

const std::optional<PixelRect>& CurrentSelection() {
    return TheDocument().selection.rect;
}

void SetSelection(HWND window, std::optional<PixelRect> selection) {
    const ImageRecord& image = TheDocument().current;
    if (selection.has_value() && !RectInsideImage(*selection, image.Width(), image.Height()))
        selection.reset();
    TheDocument().selection = Selection{selection, std::nullopt};
    DrawSelectionLine(app.canvas, selection);
    ShowImageChange(window);  // the view again, with the outline
    UpdateSelectionMenu(window);
}

const std::optional<PixelLine>& CurrentLine() {
    return TheDocument().selection.line;
}

void SetLineSelection(HWND window, std::optional<PixelLine> line) {
    const ImageRecord& image = TheDocument().current;
    const auto inside = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < image.Width() && y < image.Height();
    };
    if (line.has_value() && !(inside(line->x1, line->y1) && inside(line->x2, line->y2)))
        line.reset();
    TheDocument().selection = Selection{std::nullopt, line};
    DrawSelectionLine(app.canvas, std::nullopt, line);
    ShowImageChange(window);  // the view again, with the line
    UpdateSelectionMenu(window);
}

void ApplyCommandResult(HWND window, const ProcessingCommand& command, const CommandArgs& args,
                        ImageRecord& result) {
    Document& document = TheDocument();
    const SIZE before = ImageSize(document.current);
    // The history takes the planes that the result replaces rather than a
    // copy of them: the picture is not held a third time.
    PushStepTakingPlanes(document.history, document.current, {StepKind::kCommand, &command, args},
                         args.region.has_value() ? args.region : document.selection.rect);
    MoveImage(document.current, result);
    const bool sizeChanged = SizeDiffers(document.current, before);
    ShowStep(window, sizeChanged,
             command.scope == CommandScope::kWholeImage ? std::nullopt : document.selection.rect);
}

void ApplyCommandPartResult(HWND window, const ProcessingCommand& command, const CommandArgs& args,
                            const StepPart& part, ImageRecord& pixels) {
    Document& document = TheDocument();
    PushAreaStep(document.history, document.current, {StepKind::kCommand, &command, args},
                 part.changed, args.region.has_value() ? args.region : document.selection.rect);
    PutStepPartBack(pixels, part, document.current);
    ClearImage(pixels);
    ShowStep(window, false, document.selection.rect);
}

void CropToSelection(HWND window) {
    Document& document = TheDocument();
    if (!ImageLoaded() || !document.selection.rect.has_value()) return;
    const ProcessingCommand& crop = CropCommand();
    const CommandArgs args = CropArgs(*document.selection.rect);
    RecordStep({StepKind::kCommand, &crop, args}, args.region);
    RunCommand(crop, document.current, args);
    ShowStep(window, true, std::nullopt);
}

void ShowOriginalImage(HWND window) {
    Document& document = TheDocument();
    if (!ImageLoaded()) return;
    RecordStep({StepKind::kShowOriginal, nullptr, {}}, std::nullopt);
    const bool sizeChanged = SizeDiffers(document.current, ImageSize(document.original));
    RestoreOriginal(document.current, document.original);
    // A change of size ends the selection.
    ShowStep(window, sizeChanged, sizeChanged ? std::nullopt : document.selection.rect);
}

void UndoLastStep(HWND window) {
    TakeHistoryStep(window, Undo);
}

void RedoNextStep(HWND window) {
    TakeHistoryStep(window, Redo);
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
            EnableSaveItem(window);
            return;
    }
}

void EnableImageMenus(HWND window, bool enable) {
    HMENU menu = GetMenu(window);
    const UINT state = enable ? MF_ENABLED : MF_GRAYED;
    // The View menu stays open for its language submenu; its zoom items gray.
    for (UINT id : {IDM_VIEW_ZOOM_IN, IDM_VIEW_ZOOM_OUT, IDM_VIEW_ACTUAL_SIZE, IDM_VIEW_FIT,
                    IDM_VIEW_FULL_SCREEN})
        EnableMenuItem(menu, id, MF_BYCOMMAND | state);
    EnableMenuItem(menu, kImageMenuPosition, MF_BYPOSITION | state);
    EnableMenuItem(menu, IDM_FILE_SAVE_AS, MF_BYCOMMAND | state);
    EnableFileItems(window);
    EnableSaveItem(window);
    // The Edit menu stays open for pasting; its items gray one by one.
    UpdateEditMenu(window);
}

void RedrawDocumentTexts(HWND window) {
    if (ImageLoaded()) DrawCurrentImage(window);
    InvalidateRect(window, nullptr, FALSE);
}
