// Lumarin.ini: what the program remembers between runs (the window's
// placement, the one folder of the Open and Save As dialogs, the recent
// files, the language the user chose, whether the dialogs preview), as UTF-8 text in sections of
// key=value lines. Portable: the window reads and writes the file
// (app/settings_store); this unit turns its text into Settings and back.
//
// The file may have been damaged, cut short or written by someone else, so
// every key is read on its own: a key that is missing, out of range,
// not valid UTF-8, holds control characters, or is longer than a path may be
// is ignored and keeps its default, and nothing else is lost with it (of a
// key given twice the first counts; a path must be absolute). Full
// screen is not remembered: a start is always in a window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

// The window's normal (not maximized) rectangle in screen coordinates.
struct WindowPlacementSetting {
    bool present = false;  // all four of left, top, width and height were read
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
};

struct Settings {
    WindowPlacementSetting window;
    std::wstring folder;                    // empty: the dialogs' own choice
    std::vector<std::wstring> recentFiles;  // newest first, at most kRecentFileCount
    // [Interface] Language=ja or en, exactly; none: the display language decides.
    std::optional<Language> language;
    // [Results] Left, Top, Width, Height: where the results window was last
    // left (maximized is not used); read like the window's own keys.
    WindowPlacementSetting results;
    // [Interface] Preview=0 or 1: the dialogs' live preview; on unless turned off.
    bool preview = true;
};

// Larger than any screen; a value beyond it is damage, not a placement.
constexpr int kMaxCoordinate = 100000;
// The longest path kept (the program's path buffers hold 260 characters with the null).
constexpr std::size_t kMaxSettingPath = 259;
// A file larger than this is not a settings file; only this much is read.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

Settings ParseSettings(std::string_view text);
std::string FormatSettings(const Settings& settings);
