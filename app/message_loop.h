// Start-up helpers of WinMain: the command-line path and the message loop.
#pragma once

#include <windows.h>

#include "app/state/app_state.h"

// Notes the first argument after the program's own name in
// state.commandLinePath and raises hasCommandLineFile; later arguments are
// ignored. An argument too long for the buffer is stored as an empty path, so
// that the load refuses it instead of opening a truncated name.
void StoreCommandLinePath(AppState& state, const wchar_t* commandLine);

// Translates message through the accelerator table keys when it is meant for
// mainWindow or one of its children; true when it became a command.
bool TranslateMainWindowKeys(HWND mainWindow, HACCEL keys, MSG& message);

// Dispatches messages until WM_QUIT and returns its exit code, turning the
// keyboard shortcuts of the accelerator table into commands of mainWindow.
// When GetMessageW fails it says so and returns -1.
int RunMessageLoop(HINSTANCE instance, HWND mainWindow);
