// The live preview of the dialogs on the canvas: the window's side of the
// dialog frame's PreviewHost (dialog_frame.h). While a previewing dialog is
// open, each set of values starts a preview (commands/preview_region.h) of
// the part of the picture that the view shows, on a worker thread and every
// logical processor; a newer set of values, or a scroll or zoom of the view,
// cancels the running one, so that the latest wins. A finished preview is put
// into a copy of the current image that the canvas draws in its place
// (Canvas::preview); closing the dialog, however, gives the view the image
// back, with the document and its history untouched. Only the window's
// thread calls these functions.
#pragma once

#include "commands/command_table.h"

// Makes the window's host the dialogs' host, and base (the seed and the
// region with which the command will run after its dialog's OK) what the
// previews of the next dialog use.
void PrepareLivePreview(const CommandArgs& base);
