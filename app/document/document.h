// The current document's life: the image that is adopted (from a file or the
// clipboard), marked saved, asked whether it holds unsaved steps, and dropped.
// This unit is the one owner of those changes and the one place that tells
// the window about them: the panel, the title, the view's size and the gray
// state of the menus. The file and edit commands and the window call it; it
// calls only down, into the history (edit_commands) and the view.
#pragma once

#include <windows.h>

#include "image/image_record.h"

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

// Makes the decoded record the current and original image, starts its
// history and shows it; record is emptied. During creation the window is not
// visible yet: its first paint shows the image.
void AdoptImage(HWND window, ImageRecord& record, DocumentSource source, bool duringCreation);
// The current image was written to app.commandLinePath: that becomes its file
// and its original, and the image counts as saved.
void MarkImageSaved(HWND window);
// Forgets the image and its history (the window's close).
void DropDocument();

// An image is loaded and steps were made on it since it was loaded or last
// saved (undoing back to that point counts as saved).
bool DocumentHasUnsavedSteps();
// The image came from a file or was saved to one (a pasted image not yet).
bool DocumentHasFile();

// The one place that brings the window up to date after a change.
void ShowDocumentChange(HWND window, DocumentChange change, bool duringCreation = false);

// Grays or enables the View and Image menus, Save As and the Edit items that
// need an image.
void EnableImageMenus(HWND window, bool enable);
