// The analysis commands of the main window: 粒子解析 (the objects dialog,
// then the objects window), プロファイル (the profile window), and the values of the label step,
// asked in the same dialog.
#pragma once

#include <windows.h>

#include "commands/command_table.h"

// True when id is one of these commands (and it has run).
bool RunAnalysisCommand(HWND window, int id);
// Asks the label step's values (threshold, dark, connectivity) in the
// objects dialog; false on Cancel.
bool AskForLabel(HWND window, CommandArgs& args);
