// The program's settings (Lumarin.ini): where the file lives (beside
// Lumarin.exe when that folder is writable, as in the portable zip; otherwise
// %APPDATA%\Lumarin), and the store in AppState that the window reads and
// changes, read at start and written at exit through settings/settings_store.h.
#pragma once

#include <string>

#include "settings/settings_file.h"

// What the program remembers; defaults until LoadAppSettings.
Settings& AppSettings();

// Beside the program when its folder is writable, else under %APPDATA%
// (created when missing); empty when neither can be found.
std::wstring DefaultSettingsPath();

// Reads path (a missing or unreadable file gives the defaults) and makes it
// the file that SaveAppSettings writes. A remembered folder that does not
// exist any more is forgotten.
void LoadAppSettings(const std::wstring& path);
// Writes the settings to the file LoadAppSettings named; false, and nothing
// written, when there is none or writing failed (the old file then stays).
bool SaveAppSettings();
// Forgets the file and the settings (the tests' fresh start).
void ResetAppSettings();
