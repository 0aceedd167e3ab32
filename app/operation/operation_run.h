// An operation of the command table run off the window's thread: on a copy
// of the current image, on every logical processor, while the window keeps
// painting and answering. After half a second a progress bar shows over the
// view and the title shows the percent; Esc cancels, leaving the image and
// the history as they were; the commands that would change the image are
// grayed and refused until it ends. When it ends the step is recorded and
// the result shown as for any command (the document applies it). A run that
// ends within its first tenth of a second ends inside the command's own
// message, as before. The run's record is app.operation (operation_record.h);
// what the other units ask of it is operation_state.h. Only the window's
// thread calls these functions.
#pragma once

#include <windows.h>

#include "app/state/operation_state.h"
#include "commands/command_table.h"

// Starts command on a copy of the current image; when it has ended, the
// document applies the result as the command's step (ApplyCommandResult). At
// most one runs at a time; while one runs this does nothing.
void StartOperation(HWND window, const ProcessingCommand& command, const CommandArgs& args);

// OperationRunning, RunningCommand, OperationCancelRequested,
// RefusedWhileOperationRuns and GrayEditItemsWhileOperationRuns:
// operation_state.h.

// Esc: asks the running operation to stop; true when one was running. The
// window goes on as before when it has stopped.
bool CancelRunningOperation();

// Closing the window: cancels the running operation and waits for it; the
// window is then as before the run (closing may still be called off).
void CancelAndWaitForOperation();

// WM_TIMER: true when the timer was the running operation's.
bool OnOperationTimer(HWND window, UINT_PTR timerId);
