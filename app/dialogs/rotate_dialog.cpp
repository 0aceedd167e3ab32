// The rotation dialog (resource 120): the angle, the interpolation, whether
// the canvas grows, and the background colour. OK checks every value and the
// size of the result before the dialog ends; a value out of range is refused
// with a warning and the dialog stays open, so nothing runs.
#include <cstdio>
#include <string>

#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/field_text.h"
#include "commands/geometry_args.h"
#include "image/decoded_image.h"

namespace {

struct RotateRequest {
    const ImageRecord* image;
    CommandArgs* args;
};

constexpr int kColourIds[] = {IDC_ROTATE_RED, IDC_ROTATE_GREEN, IDC_ROTATE_BLUE};

RotateRequest* RequestOf(HWND dialog) {
    return reinterpret_cast<RotateRequest*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

INT_PTR OnInitDialog(HWND dialog, LPARAM initParam) {
    SetWindowLongPtrW(dialog, GWLP_USERDATA, initParam);
    SetDlgItemTextW(dialog, IDC_ROTATE_ANGLE, L"0");
    CheckRadioButton(dialog, IDC_ROTATE_NEAREST, IDC_ROTATE_BICUBIC, IDC_ROTATE_BILINEAR);
    CheckRadioButton(dialog, IDC_ROTATE_GROW, IDC_ROTATE_KEEP, IDC_ROTATE_GROW);
    for (int id : kColourIds) SetDlgItemTextW(dialog, id, L"255");
    HWND angle = GetDlgItem(dialog, IDC_ROTATE_ANGLE);
    SetFocus(angle);
    SendMessageW(angle, EM_SETSEL, 0, -1);
    // FALSE: the focus has been placed; the dialog manager must not move it.
    return FALSE;
}

void OnOk(HWND dialog) {
    RotationSpec rotation = {0.0, Interpolation::kBilinear, false, {255, 255, 255}};
    if (!ParseDecimalText(FieldText(dialog, IDC_ROTATE_ANGLE), rotation.degrees) ||
        rotation.degrees < -360.0 || rotation.degrees > 360.0)
        return RefuseField(dialog, IDC_ROTATE_ANGLE,
                           L"角度は -360 から 360 までの数値で入力してください。");
    for (int c = 0; c < 3; ++c) {
        int64_t value = 0;
        if (!ParseWholeNumberText(FieldText(dialog, kColourIds[c]), value) || value > 255)
            return RefuseField(dialog, kColourIds[c],
                               L"背景色の R, G, B は 0 から 255 までの整数で入力してください。");
        rotation.background[c] = static_cast<uint8_t>(value);
    }
    if (IsDlgButtonChecked(dialog, IDC_ROTATE_NEAREST) == BST_CHECKED)
        rotation.interpolation = Interpolation::kNearest;
    if (IsDlgButtonChecked(dialog, IDC_ROTATE_BICUBIC) == BST_CHECKED)
        rotation.interpolation = Interpolation::kBicubic;
    rotation.keepCanvas = IsDlgButtonChecked(dialog, IDC_ROTATE_KEEP) == BST_CHECKED;
    RotateRequest* request = RequestOf(dialog);
    if (request != nullptr && request->image != nullptr) {
        const GeometrySize size =
            RotatedSize(request->image->Width(), request->image->Height(), rotation.degrees,
                        rotation.keepCanvas);
        if (!ImageSizeProblem(size.width, size.height).empty()) {
            wchar_t message[160];
            std::swprintf(message, 160,
                          L"回転後の画像 (%lld x %lld ピクセル) が大きすぎます。"
                          L"画像は %llu ピクセルまでです。",
                          static_cast<long long>(size.width), static_cast<long long>(size.height),
                          static_cast<unsigned long long>(kMaxImagePixels));
            return RefuseField(dialog, IDC_ROTATE_ANGLE, message);
        }
    }
    if (request != nullptr && request->args != nullptr) {
        const uint32_t seed = request->args->seed;
        *request->args = RotateCommandArgs(rotation);
        request->args->seed = seed;
    }
    EndDialog(dialog, IDOK);
}

}  // namespace

bool RunRotateDialog(HINSTANCE instance, HWND owner, const ImageRecord& image, CommandArgs& args) {
    RotateRequest request = {&image, &args};
    const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_ROTATE_DIALOG), owner,
                                           RotateDlgProc, reinterpret_cast<LPARAM>(&request));
    return result == IDOK;
}

INT_PTR CALLBACK RotateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog(dialog, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    OnOk(dialog);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}
