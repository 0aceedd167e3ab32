// The Edit menu: the clipboard (copy the image, copy the session as a
// lumarin-batch command), the budget of the document's history, and keeping
// the menu's texts and gray states in step with the history and the
// clipboard. Undo and redo change the image, so they are the document's
// (document.h), as is the paste's new image; the history itself is portable
// (history/) and lives in the document's record.
#pragma once

#include <windows.h>

#include <cstddef>

#include "commands/command_table.h"
#include "history/history.h"

// The document's history.
const History& AppHistory();
// The budget of the history's copies: a quarter of physical memory, at most
// 2 GiB; physicalBytes 0 (unknown) gives 256 MiB.
std::size_t HistoryBudgetFor(unsigned long long physicalBytes);
// HistoryBudgetFor this machine's memory.
std::size_t SystemHistoryBudget();

// 40142 and 40144.
void CopyImageToClipboard(HWND window);
void CopySessionCommand(HWND window);

// The undo and redo texts naming their steps, and the gray state of every
// Edit item; run after each change and when a menu opens (for the clipboard).
void UpdateEditMenu(HWND window);
