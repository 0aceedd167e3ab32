// The session's memory of the dialogs' values (dialog_memory.h).
#include "app/dialogs/dialog_memory.h"

#include <map>

namespace {

// The kind decides which value field of KeptControl is filled and which call puts it back.
// RememberDialogValues and RecallDialogValues each switch over it without a default, so a new kind
// needs a case in both.
enum class ControlKind { kText, kCheck, kChoice };

struct KeptControl {
    int id;
    ControlKind kind;
    std::wstring text;  // kText
    LRESULT state;      // kCheck: BST_*; kChoice: the list's index
};

// The one record of the session, by operation word; only the window's thread
// reads and writes it.
std::map<std::string, std::vector<KeptControl>, std::less<>>& Memory() {
    // Built on the first call. The transparent std::less<> lets RecallDialogValues look up a
    // string_view without making a std::string of it.
    static std::map<std::string, std::vector<KeptControl>, std::less<>> memory;
    return memory;
}

// Check boxes and radio buttons share the window class Button, so one kind serves both. The
// comparison ignores case, and a class that is neither Button nor ComboBox counts as text.
ControlKind KindOf(HWND control) {
    wchar_t className[16] = {};
    GetClassNameW(control, className, 16);
    if (CompareStringOrdinal(className, -1, L"Button", -1, TRUE) == CSTR_EQUAL) {
        return ControlKind::kCheck;
    }
    if (CompareStringOrdinal(className, -1, L"ComboBox", -1, TRUE) == CSTR_EQUAL) {
        return ControlKind::kChoice;
    }
    return ControlKind::kText;
}

// The buffer has one character more than the text, for the terminating null that GetWindowTextW
// writes; the last resize drops it again.
std::wstring TextOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

void RememberDialogValues(HWND dialog, std::string_view key, std::initializer_list<int> ids) {
    std::vector<KeptControl> kept;
    for (int id : ids) {
        HWND control = GetDlgItem(dialog, id);
        if (control == nullptr) continue;
        const ControlKind kind = KindOf(control);
        switch (kind) {
            case ControlKind::kText:
                kept.push_back({id, kind, TextOf(control), 0});
                break;
            case ControlKind::kCheck:
                kept.push_back({id, kind, {}, SendMessageW(control, BM_GETCHECK, 0, 0)});
                break;
            case ControlKind::kChoice:
                // With nothing chosen this is CB_ERR (-1), and CB_SETCURSEL with -1 clears the
                // choice again, so that state survives the round trip too.
                kept.push_back({id, kind, {}, SendMessageW(control, CB_GETCURSEL, 0, 0)});
                break;
        }
    }
    // The whole record is replaced, not merged: a control kept earlier under key but absent from
    // ids is forgotten.
    Memory().insert_or_assign(std::string(key), std::move(kept));
}

void RememberDialogTexts(std::string_view key,
                         const std::vector<std::pair<int, std::wstring>>& texts) {
    std::vector<KeptControl> kept;
    for (const auto& [id, text] : texts) kept.push_back({id, ControlKind::kText, text, 0});
    Memory().insert_or_assign(std::string(key), std::move(kept));
}

bool RecallDialogValues(HWND dialog, std::string_view key) {
    const auto found = Memory().find(key);
    if (found == Memory().end()) return false;
    // Controls are restored in the order they were kept. CheckDlgButton and CB_SETCURSEL send the
    // dialog no click or selection notification, so a page that enables controls by such a state
    // has to do that itself after the recall.
    for (const KeptControl& control : found->second) {
        switch (control.kind) {
            case ControlKind::kText:
                SetDlgItemTextW(dialog, control.id, control.text.c_str());
                break;
            case ControlKind::kCheck:
                CheckDlgButton(dialog, control.id, static_cast<UINT>(control.state));
                break;
            case ControlKind::kChoice:
                SendDlgItemMessageW(dialog, control.id, CB_SETCURSEL,
                                    static_cast<WPARAM>(control.state), 0);
                break;
        }
    }
    return true;
}

void ForgetDialogValues() {
    Memory().clear();
}
