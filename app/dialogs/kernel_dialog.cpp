// The custom kernel dialog: the coefficient rows are read by the portable
// rule of commands/kernel_syntax.h; this file shows them, reads the divisor
// and the offset, and names what is wrong when OK cannot be taken.
#include "app/dialogs/kernel_dialog.h"

#include <string>

#include "app/dialogs/dialog_ids.h"
#include "commands/kernel_syntax.h"

namespace {

// Characters of one field, including the terminating null: 15 rows of 15
// numbers leave room for long decimals.
constexpr int kKernelTextCapacity = 8192;
// Includes the terminating null, so at most 63 characters of the divisor or the offset are read;
// longer text is cut off, not refused.
constexpr int kNumberTextCapacity = 64;

// Null until WM_INITDIALOG has stored the init parameter, and afterwards too if that parameter was
// 0.
CustomKernel* KernelOf(HWND dialog) {
    return reinterpret_cast<CustomKernel*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// GetDlgItemTextW returns the length without the null, so the resize drops both the null and the
// unused tail. Text of capacity characters or more arrives cut to capacity - 1.
std::wstring FieldText(HWND dialog, int id, int capacity) {
    std::wstring text(static_cast<std::size_t>(capacity), L'\0');
    const UINT length = GetDlgItemTextW(dialog, id, text.data(), capacity);
    text.resize(length);
    return text;
}

// U+3000 is the full-width space that Japanese input methods type. Text made only of blanks
// becomes empty, which OnOk takes as "use the default".
std::wstring Trimmed(std::wstring text) {
    const std::size_t first = text.find_first_not_of(L" \t\u3000");
    if (first == std::wstring::npos) return {};
    const std::size_t last = text.find_last_not_of(L" \t\u3000");
    return text.substr(first, last - first + 1);
}

// Shows the problem, puts the caret in the field, and keeps the dialog open.
void Refuse(HWND dialog, int field, const std::wstring& message) {
    MessageBoxW(dialog, message.c_str(), L"Lumarin", MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(dialog, field));
}

// The row number goes into the message unchanged, so it has to count from 1, like the first row
// the uneven-row message compares with.
std::wstring RowsProblem(const KernelRows& rows) {
    switch (rows.problem) {
        case KernelRowsProblem::kNone:
            return {};
        case KernelRowsProblem::kEmpty:
            return L"係数を入力してください。";
        case KernelRowsProblem::kNotANumber:
            return L"係数の" + std::to_wstring(rows.row) +
                   L"行目に数値として読めないものがあります。";
        case KernelRowsProblem::kUnevenRow:
            return L"係数の" + std::to_wstring(rows.row) + L"行目の個数が1行目と違います。";
        case KernelRowsProblem::kWidth:
            return L"1行の係数の個数は1～15の奇数にしてください。";
        case KernelRowsProblem::kHeight:
            return L"係数の行数は1～15の奇数にしてください。";
    }
    return {};
}

INT_PTR OnInitDialog(HWND dialog, LPARAM initParam) {
    SetWindowLongPtrW(dialog, GWLP_USERDATA, initParam);
    if (const CustomKernel* kernel = reinterpret_cast<const CustomKernel*>(initParam)) {
        SetDlgItemTextW(dialog, IDC_KERNEL_TEXT,
                        FormatKernelRows(kernel->width, kernel->coefficients).c_str());
        // A default divisor is shown as an empty box. OnOk then works it out again from the rows
        // as edited, whereas a number written here would stay fixed when the coefficients change.
        const bool isDefault = kernel->divisor == DefaultKernelDivisor(kernel->coefficients);
        SetDlgItemTextW(dialog, IDC_KERNEL_DIVISOR,
                        isDefault ? L"" : FormatKernelNumber(kernel->divisor).c_str());
        SetDlgItemTextW(dialog, IDC_KERNEL_OFFSET, FormatKernelNumber(kernel->offset).c_str());
    }
    SetFocus(GetDlgItem(dialog, IDC_KERNEL_TEXT));
    // FALSE keeps the dialog manager from moving the focus set above.
    return FALSE;
}

// Every field is checked before the kernel is written, so a refusal leaves the caller's values
// whole and the dialog open.
void OnOk(HWND dialog) {
    const KernelRows rows =
        ParseKernelRows(FieldText(dialog, IDC_KERNEL_TEXT, kKernelTextCapacity));
    if (rows.problem != KernelRowsProblem::kNone)
        return Refuse(dialog, IDC_KERNEL_TEXT, RowsProblem(rows));
    double divisor = DefaultKernelDivisor(rows.coefficients);
    const std::wstring divisorText =
        Trimmed(FieldText(dialog, IDC_KERNEL_DIVISOR, kNumberTextCapacity));
    if (!divisorText.empty() && !ParseKernelNumber(divisorText, divisor))
        return Refuse(dialog, IDC_KERNEL_DIVISOR, L"除数が数値として読めません。");
    // Tested after both sources, so a typed 0 and a default of 0 are refused alike.
    if (divisor == 0) return Refuse(dialog, IDC_KERNEL_DIVISOR, L"除数に0は指定できません。");
    double offset = 0;
    const std::wstring offsetText =
        Trimmed(FieldText(dialog, IDC_KERNEL_OFFSET, kNumberTextCapacity));
    // An empty box keeps the offset 0; the range is tested only once the text has parsed.
    if (!offsetText.empty() &&
        (!ParseKernelNumber(offsetText, offset) || offset < -255 || offset > 255))
        return Refuse(dialog, IDC_KERNEL_OFFSET, L"オフセットは-255～255の数値にしてください。");
    if (CustomKernel* kernel = KernelOf(dialog)) {
        kernel->width = rows.width;
        kernel->height = rows.height;
        kernel->coefficients = rows.coefficients;
        kernel->divisor = divisor;
        kernel->offset = offset;
    }
    EndDialog(dialog, IDOK);
}

}  // namespace

bool RunKernelDialog(HINSTANCE instance, HWND owner, CustomKernel& kernel) {
    // The call is modal, so the pointer to kernel outlives the dialog. A failure to create it
    // returns a value other than IDOK and counts as false.
    const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_KERNEL_DIALOG), owner,
                                           KernelDlgProc, reinterpret_cast<LPARAM>(&kernel));
    return result == IDOK;
}

INT_PTR CALLBACK KernelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog(dialog, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    OnOk(dialog);
                    return TRUE;
                case IDCANCEL:
                    // Escape and the close box arrive here too; the kernel stays untouched.
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}

bool AskForKernel(HINSTANCE instance, HWND owner, CommandArgs& args) {
    // Built afresh on each call, so earlier input is not remembered. The coefficients add up to
    // 16, equal to the divisor, so a flat area of 100 stays 1600 / 16 = 100.
    CustomKernel kernel = {3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0};
    if (!RunKernelDialog(instance, owner, kernel)) return false;
    KernelToArgs(kernel, args);
    return true;
}
