// The custom kernel dialog (resource IDD_KERNEL_DIALOG): the kernel's rows as
// text, its divisor and its offset. A kernel that does not parse is refused
// with a message that names the row, and the dialog stays open.
#pragma once

#include <windows.h>

#include "commands/command_table.h"
#include "filters/large_filters.h"

// Opens the dialog over owner, filled with kernel; on OK (true) kernel holds
// what was typed. Cancel, Escape and the close box give false and leave it.
bool RunKernelDialog(HINSTANCE instance, HWND owner, CustomKernel& kernel);

// What the window calls for the custom kernel's row: the dialog, opened with
// a 3 x 3 smoothing kernel, and on OK the kernel in args. False on Cancel.
bool AskForKernel(HINSTANCE instance, HWND owner, CommandArgs& args);
