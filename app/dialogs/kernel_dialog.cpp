// The custom kernel dialog: the coefficient rows are read by the portable
// rule of commands/kernel_syntax.h; this page of the dialog frame shows them,
// reads the divisor and the offset, and names what is wrong when OK cannot be
// taken.
#include "app/dialogs/kernel_dialog.h"

#include <string>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialog_memory.h"
#include "commands/kernel_syntax.h"
#include "text/text.h"

namespace {

// Characters of one field, including the terminating null: 15 rows of 15
// numbers leave room for long decimals.
constexpr int kKernelTextCapacity = 8192;
constexpr int kNumberTextCapacity = 64;
// The number fields are read without blanks, the ideographic space too.
constexpr wchar_t kBlanks[] = L" \t\u3000";

// The row number goes into the message only for a text that is not a number and for a row of
// uneven length; the other problems concern the kernel as a whole. The return after the switch
// covers a value outside the enumerators.
std::wstring RowsProblem(const KernelRows& rows) {
    switch (rows.problem) {
        case KernelRowsProblem::kNone:
            return {};
        case KernelRowsProblem::kEmpty:
            return Text(TextId::kKernelEmpty);
        case KernelRowsProblem::kNotANumber:
            return FormatText(TextId::kKernelNotNumber, {std::to_wstring(rows.row)});
        case KernelRowsProblem::kUnevenRow:
            return FormatText(TextId::kKernelRowLength, {std::to_wstring(rows.row)});
        case KernelRowsProblem::kWidth:
            return Text(TextId::kKernelWidthRefused);
        case KernelRowsProblem::kHeight:
            return Text(TextId::kKernelHeightRefused);
    }
    return {};
}

// OnInit recalls and OnOk remembers under this one key, so both must use the same word.
constexpr const char* kMemoryKey = "kernel";

// Works on the caller's kernel by reference: OnInit fills the fields from it, and OnOk writes it
// back once all three fields have passed. PreviewArgs repeats OnOk's checks without messages and
// without touching kernel_, so a rule changed in one of them must be changed in the other too.
class KernelPage : public DialogPage {
  public:
    explicit KernelPage(CustomKernel& kernel) : kernel_(kernel) {}

    HWND OnInit(HWND dialog) override {
        SetDlgItemTextW(dialog, IDC_KERNEL_TEXT,
                        FormatKernelRows(kernel_.width, kernel_.coefficients).c_str());
        // An empty divisor field stands for the default of whatever rows are typed. A divisor
        // equal to the default is therefore shown as empty, and keeps following the coefficients
        // when they are edited; a written number would stay fixed.
        const bool isDefault = kernel_.divisor == DefaultKernelDivisor(kernel_.coefficients);
        SetDlgItemTextW(dialog, IDC_KERNEL_DIVISOR,
                        isDefault ? L"" : FormatKernelNumber(kernel_.divisor).c_str());
        SetDlgItemTextW(dialog, IDC_KERNEL_OFFSET, FormatKernelNumber(kernel_.offset).c_str());
        // Must come after the fields are filled: the other way round, the kernel's own values
        // would overwrite the recalled ones.
        RecallDialogValues(dialog, kMemoryKey);
        return GetDlgItem(dialog, IDC_KERNEL_TEXT);
    }

    // A refusal names the problem and puts the caret in the field, leaving
    // the text as typed.
    bool OnOk(HWND dialog) override {
        const KernelRows rows =
            ParseKernelRows(FieldText(dialog, IDC_KERNEL_TEXT, kKernelTextCapacity, L""));
        // The rows are checked first because the default divisor is worked out from their
        // coefficients. The first field that fails ends the check, so one message is shown at a
        // time.
        if (rows.problem != KernelRowsProblem::kNone)
            return Refuse(dialog, IDC_KERNEL_TEXT, RowsProblem(rows));
        double divisor = DefaultKernelDivisor(rows.coefficients);
        const std::wstring divisorText =
            FieldText(dialog, IDC_KERNEL_DIVISOR, kNumberTextCapacity, kBlanks);
        // An empty field skips the parser and keeps the default set above.
        if (!divisorText.empty() && !ParseKernelNumber(divisorText, divisor))
            return Refuse(dialog, IDC_KERNEL_DIVISOR, Text(TextId::kKernelDivisorNotNumber));
        // Tests the divisor in effect, typed or default, so that zero is refused from either
        // source.
        if (divisor == 0)
            return Refuse(dialog, IDC_KERNEL_DIVISOR, Text(TextId::kKernelDivisorZero));
        double offset = 0;
        const std::wstring offsetText =
            FieldText(dialog, IDC_KERNEL_OFFSET, kNumberTextCapacity, kBlanks);
        // An empty field means 0. The parser runs before the limits are tested, because they read
        // the number that it stores. Both limits are allowed: 255 passes and 256 is refused.
        if (!offsetText.empty() &&
            (!ParseKernelNumber(offsetText, offset) || offset < -255 || offset > 255))
            return Refuse(dialog, IDC_KERNEL_OFFSET, Text(TextId::kKernelOffsetRefused));
        // Reached only when all three fields have passed, so a refused text is not remembered.
        RememberDialogValues(dialog, kMemoryKey,
                             {IDC_KERNEL_TEXT, IDC_KERNEL_DIVISOR, IDC_KERNEL_OFFSET});
        // Nothing is written to kernel_ before this point, so a refused OK leaves the caller's
        // kernel as it was.
        kernel_.width = rows.width;
        kernel_.height = rows.height;
        kernel_.coefficients = rows.coefficients;
        kernel_.divisor = divisor;
        kernel_.offset = offset;
        return true;
    }

    // The kernel that OK would take now; false while OK would refuse it.
    bool PreviewArgs(HWND dialog, CommandArgs& args) override {
        const KernelRows rows =
            ParseKernelRows(FieldText(dialog, IDC_KERNEL_TEXT, kKernelTextCapacity, L""));
        if (rows.problem != KernelRowsProblem::kNone) return false;
        // Starts with the default divisor and offset 0, the values that empty fields leave in
        // place, in a local kernel so that a preview does not change kernel_.
        CustomKernel kernel{rows.width, rows.height, rows.coefficients,
                            DefaultKernelDivisor(rows.coefficients), 0};
        const std::wstring divisorText =
            FieldText(dialog, IDC_KERNEL_DIVISOR, kNumberTextCapacity, kBlanks);
        if (!divisorText.empty() && !ParseKernelNumber(divisorText, kernel.divisor)) return false;
        if (kernel.divisor == 0) return false;
        const std::wstring offsetText =
            FieldText(dialog, IDC_KERNEL_OFFSET, kNumberTextCapacity, kBlanks);
        if (!offsetText.empty() && (!ParseKernelNumber(offsetText, kernel.offset) ||
                                    kernel.offset < -255 || kernel.offset > 255))
            return false;
        // The seed and the region belong to the caller and not to the kernel. They are saved and
        // put back around KernelToArgs, so that they keep their values whatever that call writes
        // to args.
        const uint32_t seed = args.seed;
        const std::optional<PixelRect> region = args.region;
        KernelToArgs(kernel, args);
        args.seed = seed;
        args.region = region;
        return true;
    }

  private:
    // Returns false in every case, so that OnOk can show the message and refuse in one statement.
    static bool Refuse(HWND dialog, int field, const std::wstring& message) {
        RefuseField(dialog, field, message, false);
        return false;
    }

    CustomKernel& kernel_;
};

}  // namespace

// The frame holds a pointer to the page, and the page a reference to kernel, so both must live
// until RunDialogFrame returns. A result other than IDOK counts as a cancel.
bool RunKernelDialog(HINSTANCE instance, HWND owner, CustomKernel& kernel) {
    KernelPage page(kernel);
    const DialogFrame frame{IDD_KERNEL_DIALOG,
                            &page,
                            nullptr,
                            {{0, IDC_KERNEL_DIVISOR}, {0, IDC_KERNEL_OFFSET}},
                            {},
                            FindCommandByName("kernel")};
    return RunDialogFrame(instance, owner, frame) == IDOK;
}

bool AskForKernel(HINSTANCE instance, HWND owner, CommandArgs& args) {
    // The nine weights add up to 16 (1+2+1, 2+4+2, 1+2+1), the same as the divisor, so the
    // kernel's total weight is 1. The dialog edits this local copy, and args is written only after
    // OK.
    CustomKernel kernel = {3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0};
    if (!RunKernelDialog(instance, owner, kernel)) return false;
    KernelToArgs(kernel, args);
    return true;
}
