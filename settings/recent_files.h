// The recent files of the File menu: the last files opened (Open, a drop, the
// command line, the list itself) or saved, newest first, each once, at most
// ten. Portable; the window keeps the list in its settings and builds the
// submenu from RecentMenuLabel.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kRecentFileCount = 10;

// path becomes the newest entry; the same path in another letter case (one
// file on Windows) is not kept twice; the oldest falls off beyond ten. An
// empty path changes nothing.
void AddRecentFile(std::vector<std::wstring>& list, std::wstring_view path);
// Removes path (in any letter case); false when it was not there.
bool RemoveRecentFile(std::vector<std::wstring>& list, std::wstring_view path);

// The menu text of entry index (0 for the newest): "&1 path" to "&9 path" and
// "&0 path" for the tenth, with each "&" of the path doubled so that it shows.
// A path longer than maxLength characters keeps its start and its name
// around "...".
std::wstring RecentMenuLabel(std::size_t index, std::wstring_view path, std::size_t maxLength = 80);
