// The parameter input dialog (resource 105): up to three labelled number
// fields described by a ParamBlock. It keeps no state between openings: the
// block travels through DialogBoxParamW's init parameter and the edit boxes
// start empty every time.
#include <string_view>

#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialogs.h"
#include "commands/param_text.h"

namespace {

// Characters read from an edit box, including the terminating null.
constexpr int kParamTextCapacity = 64;

ParamBlock* BlockOf(HWND dialog) {
    return reinterpret_cast<ParamBlock*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

INT_PTR OnInitDialog(HWND dialog, LPARAM initParam) {
    SetWindowLongPtrW(dialog, GWLP_USERDATA, initParam);
    // Opened without a block (init parameter 0) the dialog keeps its
    // placeholders, and OK writes nothing.
    if (const ParamBlock* block = reinterpret_cast<const ParamBlock*>(initParam)) {
        for (int slot = 0; slot < kParamSlotCount; ++slot) {
            SetDlgItemTextW(dialog, kParamLabelIds[slot], block->label[slot]);
        }
        for (int slot = 0; slot < kParamSlotCount; ++slot) {
            if (!block->enabled[slot])
                SendDlgItemMessageW(dialog, kParamEditIds[slot], EM_SETREADONLY, TRUE, 0);
        }
    }
    SetFocus(GetDlgItem(dialog, IDC_PARAM_EDIT0));
    // FALSE: the focus has been placed; the dialog manager must not move it.
    return FALSE;
}

// Every slot is read, enabled or not: a read-only box is empty and its range
// is 0 to 0, so its value becomes 0.
void OnOk(HWND dialog) {
    ParamBlock* block = BlockOf(dialog);
    if (block != nullptr) {
        for (int slot = 0; slot < kParamSlotCount; ++slot) {
            wchar_t text[kParamTextCapacity] = {};
            const UINT length =
                GetDlgItemTextW(dialog, kParamEditIds[slot], text, kParamTextCapacity);
            block->value[slot] = ParamValueFromText(std::wstring_view(text, length),
                                                    block->minValue[slot], block->maxValue[slot]);
        }
    }
    EndDialog(dialog, IDOK);
}

}  // namespace

bool RunParamDialog(HINSTANCE instance, HWND owner, ParamBlock& block) {
    const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_PARAM_DIALOG), owner,
                                           ParamDlgProc, reinterpret_cast<LPARAM>(&block));
    return result == IDOK;
}

INT_PTR CALLBACK ParamDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog(dialog, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    OnOk(dialog);
                    return TRUE;
                // Escape and the close box arrive here as IDCANCEL too.
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}
