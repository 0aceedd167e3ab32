// The dialogs' texts by template (dialog_texts.h).
#include "app/dialogs/dialog_texts.h"

#include "app/dialogs/dialog_ids.h"

namespace {

using enum TextId;

// OK and Cancel of every dialog; the histogram window has OK alone.
constexpr DialogControlText kParamTexts[] = {
    {0, kParamDialogTitle},
    {IDOK, kButtonOk},
    {IDCANCEL, kButtonCancel},
};

constexpr DialogControlText kHistogramTexts[] = {
    {0, kHistogramTitle},
    {IDOK, kButtonOk},
};

// The fields IDC_ROTATE_ANGLE, IDC_ROTATE_RED, IDC_ROTATE_GREEN and IDC_ROTATE_BLUE have no entry,
// so their contents are left alone. The filter names are the same text ids as in kResizeTexts; a
// changed wording shows in both dialogs.
constexpr DialogControlText kRotateTexts[] = {
    {0, kRotateTitle},
    {IDC_ROTATE_ANGLE_LABEL, kRotateAngle},
    {IDC_ROTATE_INTERPOLATION, kRotateInterpolation},
    {IDC_ROTATE_NEAREST, kFilterNearest},
    {IDC_ROTATE_BILINEAR, kFilterBilinear},
    {IDC_ROTATE_BICUBIC, kFilterBicubic},
    {IDC_ROTATE_CANVAS, kRotateCanvas},
    {IDC_ROTATE_GROW, kRotateGrow},
    {IDC_ROTATE_KEEP, kRotateKeep},
    {IDC_ROTATE_BACKGROUND, kRotateBackground},
    {IDC_ROTATE_RED_LABEL, kRotateRed},
    {IDC_ROTATE_GREEN_LABEL, kRotateGreen},
    {IDC_ROTATE_BLUE_LABEL, kRotateBlue},
    {IDOK, kButtonOk},
    {IDCANCEL, kButtonCancel},
};

// IDC_RESIZE_CURRENT and the width and height fields are left out, so applying this table does not
// overwrite what they show.
constexpr DialogControlText kResizeTexts[] = {
    {0, kResizeTitle},
    {IDC_RESIZE_WIDTH_LABEL, kResizeWidth},
    {IDC_RESIZE_HEIGHT_LABEL, kResizeHeight},
    {IDC_RESIZE_PIXELS, kResizePixels},
    {IDC_RESIZE_PERCENT, kResizePercent},
    {IDC_RESIZE_KEEP_ASPECT, kResizeKeepAspect},
    {IDC_RESIZE_FILTER, kResizeFilter},
    {IDC_RESIZE_NEAREST, kFilterNearest},
    {IDC_RESIZE_BOX, kFilterBox},
    {IDC_RESIZE_BILINEAR, kFilterBilinear},
    {IDC_RESIZE_BICUBIC, kFilterBicubic},
    {IDC_RESIZE_LANCZOS, kFilterLanczos},
    {IDOK, kButtonOk},
    {IDCANCEL, kButtonCancel},
};

constexpr DialogControlText kKernelTexts[] = {
    {0, kKernelTitle},
    {IDC_KERNEL_COEFFICIENTS, kKernelCoefficients},
    {IDC_KERNEL_HELP, kKernelHelp},
    {IDC_KERNEL_DIVISOR_LABEL, kKernelDivisor},
    {IDC_KERNEL_OFFSET_LABEL, kKernelOffset},
    {IDOK, kButtonOk},
    {IDCANCEL, kButtonCancel},
};

}  // namespace

// The spans point into constant arrays of static storage, so a caller may keep them. A new table
// takes effect only once its template has a case here.
std::span<const DialogControlText> DialogTexts(int templateId) {
    switch (templateId) {
        case IDD_PARAM_DIALOG:
            return kParamTexts;
        case IDD_HISTOGRAM_WINDOW:
            return kHistogramTexts;
        case IDD_ROTATE_DIALOG:
            return kRotateTexts;
        case IDD_RESIZE_DIALOG:
            return kResizeTexts;
        case IDD_KERNEL_DIALOG:
            return kKernelTexts;
    }
    // An empty span makes ApplyDialogTexts do nothing. The frequency, objects, threshold and
    // levels templates end here, as they have no case above.
    return {};
}

void ApplyDialogTexts(HWND dialog, int templateId) {
    for (const DialogControlText& entry : DialogTexts(templateId)) {
        // The caption belongs to the dialog window itself, not to a child, so id 0 is handled
        // before GetDlgItem is asked for a control.
        if (entry.controlId == 0) {
            SetWindowTextW(dialog, Text(entry.text));
        } else if (HWND control = GetDlgItem(dialog, entry.controlId)) {
            SetWindowTextW(control, Text(entry.text));
        }
    }
}
