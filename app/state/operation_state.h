// What the other units ask of the operation that runs (its record is
// app.operation, operation_record.h; operation_run.h starts and ends it):
// whether one runs, which command it runs, whether it was asked to stop, and
// which commands and Edit items it refuses meanwhile. Below operation_run,
// which records its step through the units that ask here (the Edit menu).
#pragma once

#include <windows.h>

#include "commands/command_table.h"

bool OperationRunning();
// The command that runs now; null when none does.
const ProcessingCommand* RunningCommand();

// For tests: the running operation's cancel flag is set, or none runs.
bool OperationCancelRequested();

// While an operation runs: true for the commands that must not run now (all
// but the view, help, copy, selection and exit commands).
bool RefusedWhileOperationRuns(int commandId);
// The same for a menu item's id, whatever runs: whether it stays enabled
// while an operation runs.
bool AllowedWhileOperationRuns(UINT commandId);

// Grays the Edit items that would change the image while an operation runs
// (after the Edit menu's own update); does nothing otherwise.
void GrayEditItemsWhileOperationRuns(HMENU menu);
