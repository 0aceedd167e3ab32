// An operation of the command table run off the window's thread: on a copy
// of the current image, on every logical processor, while the window keeps
// painting and answering. After half a second a progress bar shows over the
// view and the title shows the percent; Esc cancels, leaving the image and
// the history as they were; the commands that would change the image are
// grayed and refused until it ends. When it ends the step is recorded and
// the result shown as for any command. A run that ends within its first
// tenth of a second ends inside the command's own message, as before.
// Only the window's thread calls these functions.
#pragma once

#include <windows.h>

#include "app/operation/operation_state.h"
#include "commands/command_table.h"

// How the caller shows a finished result that has become app.current;
// sizeChanged when the step changed the picture's size.
using ShowOperationResult = void (*)(HWND window, bool sizeChanged);

// Starts command on a copy of app.current; when it has ended, records its
// step, makes the result app.current and calls show. At most one runs at a
// time; while one runs this does nothing.
void StartOperation(HWND window, const ProcessingCommand& command, const CommandArgs& args,
                    ShowOperationResult show);

bool OperationRunning();

// Esc: asks the running operation to stop; true when one was running. The
// window goes on as before when it has stopped.
bool CancelRunningOperation();

// Closing the window: cancels the running operation and waits for it; the
// window is then as before the run (closing may still be called off).
void CancelAndWaitForOperation();

// While an operation runs: true for the commands that must not run now (all
// but the view, help, copy, selection and exit commands).
bool RefusedWhileOperationRuns(int commandId);

// GrayEditItemsWhileOperationRuns: operation_state.h.

// WM_TIMER: true when the timer was the running operation's.
bool OnOperationTimer(HWND window, UINT_PTR timerId);

// For tests: the running operation's cancel flag is set, or none runs.
bool OperationCancelRequested();
