// The rotation dialog (resource 120): the angle, the interpolation, whether
// the canvas grows, and the background colour. OK checks every value and the
// size of the result before the dialog ends; a value out of range is refused
// with a warning and the dialog stays open, so nothing runs. A page of the
// dialog frame (dialog_frame.h).
#include <cstdio>
#include <string>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialog_memory.h"
#include "app/dialogs/dialogs.h"
#include "codecs/decoded_image.h"
#include "commands/geometry_args.h"
#include "text/text.h"

namespace {

// Turns what the user enters for a rotation into command arguments. RunRotateDialog builds a page
// around the caller's image and arguments and hands it to the frame. OnOk and PreviewArgs both go
// through Read, so the preview takes exactly the fields that OK would take; they differ in that a
// refusal makes OK warn, while the preview only reports that it has no arguments. The caller's
// arguments are written in OnOk alone, after Read has accepted everything.
constexpr int kColourIds[] = {IDC_ROTATE_RED, IDC_ROTATE_GREEN, IDC_ROTATE_BLUE};
constexpr const char* kMemoryKey = "rotate";

class RotatePage : public DialogPage {
  public:
    RotatePage(const ImageRecord& image, CommandArgs& args) : image_(image), args_(args) {}

    HWND OnInit(HWND dialog) override {
        SetDlgItemTextW(dialog, IDC_ROTATE_ANGLE, L"0");
        CheckRadioButton(dialog, IDC_ROTATE_NEAREST, IDC_ROTATE_BICUBIC, IDC_ROTATE_BILINEAR);
        CheckRadioButton(dialog, IDC_ROTATE_GROW, IDC_ROTATE_KEEP, IDC_ROTATE_GROW);
        for (int id : kColourIds) SetDlgItemTextW(dialog, id, L"255");
        // Comes after the defaults, so that whatever was remembered replaces them.
        RecallDialogValues(dialog, kMemoryKey);
        HWND angle = GetDlgItem(dialog, IDC_ROTATE_ANGLE);
        SetFocus(angle);
        SendMessageW(angle, EM_SETSEL, 0, -1);
        return angle;
    }

    bool OnOk(HWND dialog) override {
        RotationSpec rotation{};
        std::wstring refusal;
        const int field = Read(dialog, rotation, refusal);
        if (field != 0) return Refuse(dialog, field, refusal);
        // Reached only once Read has accepted the fields, so a refused text is not remembered.
        RememberDialogValues(
            dialog, kMemoryKey,
            {IDC_ROTATE_ANGLE, IDC_ROTATE_NEAREST, IDC_ROTATE_BILINEAR, IDC_ROTATE_BICUBIC,
             IDC_ROTATE_GROW, IDC_ROTATE_KEEP, IDC_ROTATE_RED, IDC_ROTATE_GREEN, IDC_ROTATE_BLUE});
        // The assignment replaces the whole of args_, so the seed the caller had put there is
        // carried across it.
        const uint32_t seed = args_.seed;
        args_ = RotateCommandArgs(rotation);
        args_.seed = seed;
        return true;
    }

    bool PreviewArgs(HWND dialog, CommandArgs& args) override {
        RotationSpec rotation{};
        std::wstring refusal;
        if (Read(dialog, rotation, refusal) != 0) return false;
        const CommandArgs rotated = RotateCommandArgs(rotation);
        // Only extra and the slot values are copied; the rest of args, its seed included, stays as
        // it was passed in.
        args.extra = rotated.extra;
        for (int i = 0; i < kParamSlotCount; ++i) args.values[i] = rotated.values[i];
        return true;
    }

  private:
    // The fields as OK takes them; the field that OK refuses (and why in
    // refusal), or 0.
    int Read(HWND dialog, RotationSpec& rotation, std::wstring& refusal) const {
        // Bilinear has no test of its own below: it is the result when neither of the other two
        // buttons is checked.
        rotation = {0.0, Interpolation::kBilinear, false, {255, 255, 255}};
        if (!DecimalFieldInRange(dialog, IDC_ROTATE_ANGLE, -360.0, 360.0, rotation.degrees)) {
            refusal = Text(TextId::kRotateAngleRefused);
            return IDC_ROTATE_ANGLE;
        }
        for (int c = 0; c < 3; ++c) {
            int64_t value = 0;
            if (!WholeFieldInRange(dialog, kColourIds[c], 0, 255, value)) {
                refusal = Text(TextId::kRotateColourRefused);
                return kColourIds[c];
            }
            // The range check above makes the cast lossless. The index follows kColourIds, so
            // background[0] is red and background[2] is blue.
            rotation.background[c] = static_cast<uint8_t>(value);
        }
        if (IsDlgButtonChecked(dialog, IDC_ROTATE_NEAREST) == BST_CHECKED)
            rotation.interpolation = Interpolation::kNearest;
        if (IsDlgButtonChecked(dialog, IDC_ROTATE_BICUBIC) == BST_CHECKED)
            rotation.interpolation = Interpolation::kBicubic;
        rotation.keepCanvas = IsDlgButtonChecked(dialog, IDC_ROTATE_KEEP) == BST_CHECKED;
        // The size depends on both the angle and the canvas choice, so this check has to come
        // after they are read.
        const GeometrySize size =
            RotatedSize(image_.Width(), image_.Height(), rotation.degrees, rotation.keepCanvas);
        if (!ImageSizeProblem(size.width, size.height).empty()) {
            refusal = FormatText(TextId::kRotateTooLarge,
                                 {std::to_wstring(size.width), std::to_wstring(size.height),
                                  std::to_wstring(kMaxImagePixels)});
            // No single field holds the size, so the refusal points at the angle.
            return IDC_ROTATE_ANGLE;
        }
        return 0;
    }

    static bool Refuse(HWND dialog, int id, const std::wstring& message) {
        RefuseField(dialog, id, message);
        return false;
    }

    // Both refer to the caller's objects, which must outlive the page.
    const ImageRecord& image_;
    CommandArgs& args_;
};

}  // namespace

bool RunRotateDialog(HINSTANCE instance, HWND owner, const ImageRecord& image, CommandArgs& args) {
    RotatePage page(image, args);
    // The members are filled by position: no title, one row for the angle without a label id, no
    // sliders, and the command that the preview runs.
    const DialogFrame frame{IDD_ROTATE_DIALOG,       &page, nullptr,
                            {{0, IDC_ROTATE_ANGLE}}, {},    FindCommandByName("rotate")};
    return RunDialogFrame(instance, owner, frame) == IDOK;
}
