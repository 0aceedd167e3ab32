// The current document and its life: the image that is adopted (from a file
// or the clipboard, moved in), each step's result applied to it (a command's
// new planes, a crop, show-original, undo and redo: the image, its size, the
// selection after the step and the redraw of the view, the panel, the readout
// and the title), the selection set on it, the image marked saved, asked
// whether it holds unsaved steps, and dropped. This unit is the one writer of
// app.document (document_record.h) and the one place that tells the window
// about those changes: the panel, the title, the view's size and the gray
// state of the menus. The file, edit, selection and operation units and the
// window call it; it calls only down, into the history, the Edit menu's state
// (edit_commands), the view and the recent files.
#pragma once

#include <windows.h>

#include <optional>

#include "codecs/image_file.h"
#include "commands/command_table.h"
#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "viewport/selection_line.h"

// Top-level positions of the menu bar that act on an image.
constexpr UINT kEditMenuPosition = 1;
constexpr UINT kViewMenuPosition = 2;
constexpr UINT kImageMenuPosition = 3;

// Where an adopted image came from; a pasted image has no file and no folder.
enum class DocumentSource { kFile, kClipboard };

// What changed, for ShowDocumentChange.
enum class DocumentChange {
    kAdopted,  // a new image: the window is sized for it and drawn again
    kSaved,    // the panel shows the header fields the save rewrote
};

// The window's start: no image, no selection, no history.
void StartEmptyDocument();
// Moves the decoded record in as the current image (its copy becomes the
// original), starts its history without a selection and shows it; record is
// left empty. During creation the window is not visible yet: its first paint
// shows the image.
void AdoptImage(HWND window, ImageRecord& record, DocumentSource source, bool duringCreation);
// Writes the current image to path in format (a JPEG at jpegQuality); the
// save rewrites the header fields it writes. Nothing else changes: the caller
// reports a failure (failure, when given, says why), and on success calls
// MarkImageSaved.
ImageSaveResult WriteCurrentImage(const wchar_t* path, OutputFormat format, int jpegQuality,
                                  FileFailure* failure = nullptr);
// The current image was written to app.commandLinePath: that becomes its file
// and its original, and the image counts as saved.
void MarkImageSaved(HWND window);
// The image's place in its folder (counted from 1) and the folder's number of
// pictures, shown in the title from now on.
void NoteFolderPlace(HWND window, int place, int count);
// Forgets the image and its history (the window's close).
void DropDocument();

// An image is loaded; the commands that act on one do nothing without it.
bool ImageLoaded();
// An image is loaded and steps were made on it since it was loaded or last
// saved (undoing back to that point counts as saved).
bool DocumentHasUnsavedSteps();
// The image came from a file or was saved to one (a pasted image not yet).
bool DocumentHasFile();
// 上書き保存 has something to do: unsaved steps, or an image without a file.
bool DocumentNeedsSaving();

// The selection's rectangle, in image pixels; none without one.
const std::optional<PixelRect>& CurrentSelection();
// Sets the selection (one outside the image counts as none) and shows it: the
// view's outline, the panel's line and the Edit menu's gray states.
void SetSelection(HWND window, std::optional<PixelRect> selection);
// The line selection (none while a rectangle or nothing is selected), and
// setting it in place of the rectangle, both ends inside the image.
const std::optional<PixelLine>& CurrentLine();
void SetLineSelection(HWND window, std::optional<PixelLine> line);

// A step of the command table has run on a copy of the current image (with
// args, as started): records the step, moves result in as the current image
// (result is left empty) and shows it. The view keeps its zoom and scroll;
// a change of size redraws the panel, the readout and the title as after a
// load. A whole-image step (a turn, a resize) ends the selection; any other
// keeps it.
void ApplyCommandResult(HWND window, const ProcessingCommand& command, const CommandArgs& args,
                        ImageRecord& result);
// The same for a step that ran on part's pixels alone (pixels, a record of
// part.read's pixels, as CopyStepPart made it): the history keeps only the
// pixels of part.changed, which take the result's; pixels is freed.
void ApplyCommandPartResult(HWND window, const ProcessingCommand& command, const CommandArgs& args,
                            const StepPart& part, ImageRecord& pixels);
// 切り抜き: crops the image to the selection as a step; the selection ends.
void CropToSelection(HWND window);
// 40012: the original again, as a step; a change of size ends the selection.
void ShowOriginalImage(HWND window);
// 40140 and 40141: the step before or after, with the selection that went
// with it.
void UndoLastStep(HWND window);
void RedoNextStep(HWND window);

// The one place that brings the window up to date after a new image or a save.
void ShowDocumentChange(HWND window, DocumentChange change, bool duringCreation = false);

// Grays or enables the Image menu, the View menu's zoom items, Save As and
// the Edit items that need an image; Save by DocumentNeedsSaving.
void EnableImageMenus(HWND window, bool enable);

// The panel and the title drawn again in the current language (its switch).
void RedrawDocumentTexts(HWND window);
