// Internal to app/dialogs/: reading a dialog's edit box as text without the
// blanks around it, and refusing a value: a warning box owned by the dialog,
// then the box's text selected, so that the user can type it again.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring FieldText(HWND dialog, int id) {
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    std::wstring value = text;
    const std::size_t first = value.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {};
    return value.substr(first, value.find_last_not_of(L" \t") - first + 1);
}

inline void RefuseField(HWND dialog, int id, const wchar_t* message) {
    MessageBoxW(dialog, message, L"Lumarin", MB_ICONWARNING);
    HWND box = GetDlgItem(dialog, id);
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
}
