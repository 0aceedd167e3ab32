// Whether an operation of the command table runs off the window's thread, as
// operation_run notes it, for the units below operation_run that gray their
// items meanwhile (the Edit menu): they read it here instead of calling up
// into operation_run, which itself records its step through them.
#pragma once

#include <windows.h>

// operation_run: a run started (true) or ended (false).
void NoteOperationRunning(bool running);

// Grays the Edit items that would change the image while an operation runs
// (after the Edit menu's own update); does nothing otherwise.
void GrayEditItemsWhileOperationRuns(HMENU menu);
