// The parameter input dialog (resource 105): up to three labelled number
// fields described by a ParamBlock, on the dialog frame (dialog_frame.h). The
// block travels with the page; the edit boxes start empty, or with the values
// that OK last took for the same operation (dialog_memory.h).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialog_memory.h"
#include "app/dialogs/dialogs.h"
#include "commands/param_text.h"
#include "commands/step_syntax.h"

namespace {

// Characters read from an edit box, including the terminating null.
constexpr int kParamTextCapacity = 64;

class ParamPage : public DialogPage {
  public:
    ParamPage(ParamBlock* block, const char* memoryKey) : block_(block), memoryKey_(memoryKey) {}

    HWND OnInit(HWND dialog) override {
        // Opened without a block the dialog keeps its placeholders, and OK
        // writes nothing.
        if (block_ != nullptr) {
            for (int slot = 0; slot < kParamSlotCount; ++slot)
                SetDlgItemTextW(dialog, kParamLabelIds[slot], block_->label[slot]);
            for (int slot = 0; slot < kParamSlotCount; ++slot) {
                if (!block_->enabled[slot])
                    SendDlgItemMessageW(dialog, kParamEditIds[slot], EM_SETREADONLY, TRUE, 0);
            }
            if (memoryKey_ != nullptr) RecallDialogValues(dialog, memoryKey_);
        }
        HWND first = GetDlgItem(dialog, IDC_PARAM_EDIT0);
        SendMessageW(first, EM_SETSEL, 0, -1);
        return first;
    }

    // Every slot is read, enabled or not: a read-only box is empty and its
    // range is 0 to 0, so its value becomes 0.
    bool OnOk(HWND dialog) override {
        if (block_ == nullptr) return true;
        for (int slot = 0; slot < kParamSlotCount; ++slot) {
            wchar_t text[kParamTextCapacity] = {};
            const UINT length =
                GetDlgItemTextW(dialog, kParamEditIds[slot], text, kParamTextCapacity);
            block_->value[slot] = ParamValueFromText(
                std::wstring_view(text, length), block_->minValue[slot], block_->maxValue[slot]);
        }
        // What is kept is the value used, so that a clamped text comes back as its value.
        if (memoryKey_ != nullptr) {
            std::vector<std::pair<int, std::wstring>> used;
            for (int slot = 0; slot < kParamSlotCount; ++slot)
                if (block_->enabled[slot])
                    used.emplace_back(kParamEditIds[slot], FormatStepValue(block_->value[slot]));
            RememberDialogTexts(memoryKey_, used);
        }
        return true;
    }

    // The values that OK would read now.
    bool PreviewArgs(HWND dialog, CommandArgs& args) override {
        if (block_ == nullptr) return false;
        for (int slot = 0; slot < kParamSlotCount; ++slot) {
            wchar_t text[kParamTextCapacity] = {};
            const UINT length =
                GetDlgItemTextW(dialog, kParamEditIds[slot], text, kParamTextCapacity);
            args.values[slot] = ParamValueFromText(std::wstring_view(text, length),
                                                   block_->minValue[slot], block_->maxValue[slot]);
        }
        return true;
    }

  private:
    ParamBlock* block_;
    const char* memoryKey_;
};

// The slider of a slot: on the slot's range, but gamma from 0.1 to 10 and
// the sigmas from 0.1 to 30 on a logarithmic scale; tenths for the amount.
SliderRow SliderFor(int fieldId, const ParamSlotSpec& slot) {
    switch (slot.label) {
        case TextId::kSlotGamma:
        case TextId::kSlotLevelsGamma:
            return {fieldId, 0.1, 10.0, true};
        case TextId::kSlotSigma:
            return {fieldId, 0.1, 30.0, true};
        case TextId::kSlotAmount:
            return {fieldId, slot.minValue, slot.maxValue, false, 0.1};
        default:
            return {fieldId, slot.minValue, slot.maxValue};
    }
}

}  // namespace

bool RunParamDialog(HINSTANCE instance, HWND owner, ParamBlock& block, const char* memoryKey,
                    const ProcessingCommand* preview) {
    ParamPage page(&block, memoryKey);
    DialogFrame frame{IDD_PARAM_DIALOG, &page};
    frame.previewCommand = preview;
    if (preview != nullptr)
        for (int slot = 0; slot < kParamSlotCount; ++slot)
            if (preview->slots[slot].enabled &&
                preview->slots[slot].maxValue > preview->slots[slot].minValue)
                frame.sliders.push_back(SliderFor(kParamEditIds[slot], preview->slots[slot]));
    for (int slot = 0; slot < kParamSlotCount; ++slot)
        frame.rows.push_back({kParamLabelIds[slot], kParamEditIds[slot]});
    return RunDialogFrame(instance, owner, frame) == IDOK;
}
