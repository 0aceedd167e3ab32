// The Edit menu: undo and redo over the session's history, the clipboard
// (copy the image, paste a bitmap or a PNG as a new image, copy the session as a
// lumarin-batch command), and keeping the menu's texts and gray states in
// step with them. The history itself is portable (history/); this file holds
// the window's one history and the Win32 side of the commands.
#pragma once

#include <windows.h>

#include <cstddef>

#include "commands/command_table.h"
#include "history/history.h"

// What the clipboard's image shows instead of a file name.
constexpr wchar_t kClipboardImageName[] = L"クリップボード";

// The window's history.
const History& AppHistory();
// The budget of the history's copies: a quarter of physical memory, at most
// 2 GiB; physicalBytes 0 (unknown) gives 256 MiB.
std::size_t HistoryBudgetFor(unsigned long long physicalBytes);

// An image is loaded; the commands that act on one do nothing without it.
bool ImageLoaded();

// A new image was loaded from path (empty when it came from no file);
// document.h calls these three as the document's life goes on.
void StartHistory(const wchar_t* path);
// The current image was saved to path.
void NoteImageSaved(const wchar_t* path);
// Forgets the history and frees its copies (the window's close).
void ReleaseHistory();

// Record a step just before it changes app.current.
void RecordCommandStep(HWND window, const ProcessingCommand& command, const CommandArgs& args);
void RecordShowOriginalStep(HWND window);

// 40140 to 40144.
void UndoLastStep(HWND window);
void RedoNextStep(HWND window);
void CopyImageToClipboard(HWND window);
void CopySessionCommand(HWND window);

// The undo and redo texts naming their steps, and the gray state of every
// Edit item; run after each change and when a menu opens (for the clipboard).
void UpdateEditMenu(HWND window);
