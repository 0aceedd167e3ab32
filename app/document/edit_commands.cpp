// The Edit menu's commands and state (edit_commands.h).
#include "app/document/edit_commands.h"

#include <string>

#include "app/display/wait_cursor.h"
#include "app/resources/menu_ids.h"
#include "app/state/app_state.h"
#include "app/state/operation_state.h"
#include "app/state/selection_state.h"
#include "clipboard/clipboard_win.h"
#include "history/command_line.h"
#include "text/text.h"

namespace {

// Puts the picture or the session's command line on the clipboard and rebuilds the Edit menu from
// the document's history. Both copy commands end a successful copy with UpdateEditMenu, because
// what they place on the clipboard decides whether Paste is enabled.
constexpr wchar_t kCaption[] = L"Lumarin";
// Text after the tab goes in the menu's shortcut column; it is display only and binds no key.
constexpr wchar_t kUndoKeys[] = L"\tCtrl+Z";
constexpr wchar_t kRedoKeys[] = L"\tCtrl+Y";

constexpr std::size_t kMaxBudget = std::size_t{2} << 30;

// Local to this file: document.h declares a global function of the same name, and including it
// here would make these calls ambiguous.
bool ImageLoaded() {
    return HoldsImage(app.document);
}

// The name a step goes by in the undo and redo items.
std::wstring StepName(HWND window, const HistoryStep& step) {
    // Only a kCommand step may be dereferenced here; a show-original step is recorded with a null
    // command and takes its name from the menu item instead.
    if (step.kind == StepKind::kCommand) return PlainMenuLabel(MenuLabel(*step.command));
    wchar_t label[128] = {};
    GetMenuStringW(GetMenu(window), IDM_EDIT_SHOW_ORIGINAL, label, 128, MF_BYCOMMAND);
    return PlainMenuLabel(label);
}

void SetItem(HMENU menu, UINT id, const std::wstring& text, bool enabled) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_STATE;
    info.fState = enabled ? MFS_ENABLED : MFS_GRAYED;
    // The cast is sound because SetMenuItemInfoW only reads the string and the menu keeps its own
    // copy, so a temporary will do.
    info.dwTypeData = const_cast<wchar_t*>(text.c_str());
    SetMenuItemInfoW(menu, id, FALSE, &info);
}

void EnableItem(HMENU menu, UINT id, bool enabled) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

std::wstring StepItemText(HWND window, const wchar_t* label, const HistoryStep* step,
                          const wchar_t* keys) {
    std::wstring text = label;
    if (step != nullptr) text += L" - " + StepName(window, *step);
    return text + keys;
}

}  // namespace

const History& AppHistory() {
    return app.document.history;
}

std::size_t HistoryBudgetFor(unsigned long long physicalBytes) {
    if (physicalBytes == 0) return std::size_t{256} << 20;
    // With 4 GiB the budget is 1 GiB; from 8 GiB up the quarter reaches the cap. The cast cannot
    // lose bits, as the quarter is below 2 GiB there.
    const unsigned long long quarter = physicalBytes / 4;
    return quarter < kMaxBudget ? static_cast<std::size_t>(quarter) : kMaxBudget;
}

std::size_t SystemHistoryBudget() {
    MEMORYSTATUSEX status{};
    // The call fails unless the size is set first, and a failure would give the 256 MiB budget.
    status.dwLength = sizeof status;
    return HistoryBudgetFor(GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0);
}

void CopyImageToClipboard(HWND window) {
    if (!ImageLoaded()) return;
    {
        WaitCursorScope wait;
        // The selection only, when there is one.
        ImageRecord part;
        // ClearImage runs even when no part was copied, so the record must start out empty.
        ResetImage(part);
        PutImageOnClipboard(window, CopySelectedPart(part) ? part : app.document.current);
        ClearImage(part);
    }
    UpdateEditMenu(window);  // a bitmap to paste now
}

void CopySessionCommand(HWND window) {
    if (!ImageLoaded()) return;
    std::wstring line;
    switch (WriteSessionCommand(app.document.history, line)) {
        case CommandLineResult::kWritten:
            PutTextOnClipboard(window, line);
            UpdateEditMenu(window);  // the bitmap there is gone
            return;
        case CommandLineResult::kNoFile:
            MessageBoxW(window, Text(TextId::kCopyCommandNoFile), kCaption, MB_ICONWARNING);
            return;
        case CommandLineResult::kUnquotable:
            MessageBoxW(window, Text(TextId::kCopyCommandUnquotable), kCaption, MB_ICONWARNING);
            return;
    }
}

void UpdateEditMenu(HWND window) {
    HMENU menu = GetMenu(window);
    if (menu == nullptr) return;
    const bool loaded = ImageLoaded();
    // A null step leaves its item with the bare label, grayed.
    const HistoryStep* undo = loaded ? UndoStep(app.document.history) : nullptr;
    const HistoryStep* redo = loaded ? RedoStep(app.document.history) : nullptr;
    SetItem(menu, IDM_EDIT_UNDO, StepItemText(window, Text(TextId::kMenuEditUndo), undo, kUndoKeys),
            undo != nullptr);
    SetItem(menu, IDM_EDIT_REDO, StepItemText(window, Text(TextId::kMenuEditRedo), redo, kRedoKeys),
            redo != nullptr);
    EnableItem(menu, IDM_EDIT_COPY, loaded);
    EnableItem(menu, IDM_EDIT_PASTE, ClipboardHasBitmap());
    EnableItem(menu, IDM_EDIT_COPY_COMMAND, loaded);
    EnableItem(menu, IDM_EDIT_SHOW_ORIGINAL, loaded);
    UpdateSelectionMenu(window);
    // Last, since the calls above enable items without regard to a running operation.
    GrayEditItemsWhileOperationRuns(menu);
}
