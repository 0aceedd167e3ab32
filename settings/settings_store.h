// Lumarin.ini on disk, the platform half of settings/ (settings_store_win.cpp;
// the text itself is settings_file.h's): reading it, and writing it through a
// temporary file that then replaces the old one, so that a crash never leaves
// half a file. Where the file lives is the program's choice (app/settings/).
#pragma once

#include <string>

#include "settings/settings_file.h"

// What the program remembers, and the file it came from and goes back to
// (empty: none, and nothing is written).
struct SettingsStore {
    Settings settings;
    std::wstring path;
};

// Reads path (a missing or unreadable file gives the defaults) into store and
// makes it the file that SaveSettingsStore writes. A remembered folder that
// does not exist any more is forgotten.
void LoadSettingsStore(SettingsStore& store, const std::wstring& path);
// Writes the settings to the store's file; false, and nothing written, when
// there is none or writing failed (the old file then stays).
bool SaveSettingsStore(const SettingsStore& store);
