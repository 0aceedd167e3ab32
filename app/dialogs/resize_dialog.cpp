// The resize dialog (resource 121): the new width and height in pixels (the
// default) or in percent, "keep the aspect ratio" (on: typing one side sets
// the other), and the filter (Lanczos 3 when the result has fewer pixels,
// bicubic otherwise, until the user picks one). OK checks the sizes (1 to
// 65535 pixels a side, and the pixel limit) before the dialog ends; a value
// out of range is refused with a warning and the dialog stays open. A page of
// the dialog frame (dialog_frame.h).
#include <cmath>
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

struct ResizeState {
    const ImageRecord* image;
    CommandArgs* args;
    bool filling = false;       // the dialog itself is setting a box's text
    bool filterChosen = false;  // the user picked a filter: it no longer follows the size
    bool percent = false;       // the unit of the two boxes
};

constexpr int kFilterIds[] = {IDC_RESIZE_NEAREST, IDC_RESIZE_BOX, IDC_RESIZE_BILINEAR,
                              IDC_RESIZE_BICUBIC, IDC_RESIZE_LANCZOS};
constexpr const char* kMemoryKey = "resize";
constexpr ResizeFilter kFilters[] = {ResizeFilter::kNearest, ResizeFilter::kBox,
                                     ResizeFilter::kBilinear, ResizeFilter::kBicubic,
                                     ResizeFilter::kLanczos};

int32_t SourceSide(const ResizeState& state, bool height) {
    return height ? state.image->Height() : state.image->Width();
}

// A percentage with at most two decimals, without trailing zeros.
std::wstring PercentText(double percent) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.2f", percent);
    std::wstring value = text;
    while (value.back() == L'0') value.pop_back();
    if (value.back() == L'.') value.pop_back();
    return value;
}

void SetBox(HWND dialog, ResizeState& state, int id, const std::wstring& text) {
    state.filling = true;
    SetDlgItemTextW(dialog, id, text.c_str());
    state.filling = false;
}

// The value of one box as a side in pixels, or -1 when it is not a valid number.
int64_t SideOf(HWND dialog, const ResizeState& state, int id) {
    const std::wstring text = FieldText(dialog, id);
    const bool height = id == IDC_RESIZE_HEIGHT;
    if (state.percent) {
        double percent = 0;
        if (!ParseDecimalText(text, percent) || !(percent > 0)) return -1;
        return ScaledSide(SourceSide(state, height), percent / 100.0);
    }
    int64_t pixels = 0;
    if (!ParseWholeNumberText(text, pixels)) return -1;
    return pixels;
}

void FollowWithFilter(HWND dialog, const ResizeState& state) {
    if (state.filterChosen) return;
    const int64_t w = SideOf(dialog, state, IDC_RESIZE_WIDTH);
    const int64_t h = SideOf(dialog, state, IDC_RESIZE_HEIGHT);
    if (w < 1 || h < 1) return;
    const ResizeFilter filter =
        DefaultResizeFilter(SourceSide(state, false), SourceSide(state, true), w, h);
    CheckRadioButton(dialog, IDC_RESIZE_NEAREST, IDC_RESIZE_LANCZOS,
                     filter == ResizeFilter::kLanczos ? IDC_RESIZE_LANCZOS : IDC_RESIZE_BICUBIC);
}

// One side was typed: with the aspect ratio kept, the other follows.
void OnSideTyped(HWND dialog, ResizeState& state, int id) {
    if (state.filling) return;
    if (IsDlgButtonChecked(dialog, IDC_RESIZE_KEEP_ASPECT) == BST_CHECKED) {
        const bool typedHeight = id == IDC_RESIZE_HEIGHT;
        const int other = typedHeight ? IDC_RESIZE_WIDTH : IDC_RESIZE_HEIGHT;
        const std::wstring text = FieldText(dialog, id);
        if (state.percent) {
            double percent = 0;
            if (ParseDecimalText(text, percent) && percent > 0) SetBox(dialog, state, other, text);
        } else {
            int64_t pixels = 0;
            if (ParseWholeNumberText(text, pixels) && pixels > 0) {
                const double factor = static_cast<double>(pixels) / SourceSide(state, typedHeight);
                SetBox(dialog, state, other,
                       std::to_wstring(ScaledSide(SourceSide(state, !typedHeight), factor)));
            }
        }
    }
    FollowWithFilter(dialog, state);
}

// The unit changed: both boxes are written again in the new unit.
void OnUnit(HWND dialog, ResizeState& state, bool percent) {
    if (percent == state.percent) return;
    const int ids[2] = {IDC_RESIZE_WIDTH, IDC_RESIZE_HEIGHT};
    const int64_t sides[2] = {SideOf(dialog, state, ids[0]), SideOf(dialog, state, ids[1])};
    state.percent = percent;
    for (int i = 0; i < 2; ++i) {
        if (sides[i] < 1) continue;  // left as typed
        const double source = SourceSide(state, i == 1);
        SetBox(dialog, state, ids[i],
               percent ? PercentText(100.0 * static_cast<double>(sides[i]) / source)
                       : std::to_wstring(sides[i]));
    }
}

HWND FillDialog(HWND dialog, ResizeState& state) {
    const int32_t w = SourceSide(state, false);
    const int32_t h = SourceSide(state, true);
    const std::wstring current =
        FormatText(TextId::kResizeCurrent, {std::to_wstring(w), std::to_wstring(h)});
    SetDlgItemTextW(dialog, IDC_RESIZE_CURRENT, current.c_str());
    SetBox(dialog, state, IDC_RESIZE_WIDTH, std::to_wstring(w));
    SetBox(dialog, state, IDC_RESIZE_HEIGHT, std::to_wstring(h));
    CheckRadioButton(dialog, IDC_RESIZE_PIXELS, IDC_RESIZE_PERCENT, IDC_RESIZE_PIXELS);
    CheckDlgButton(dialog, IDC_RESIZE_KEEP_ASPECT, BST_CHECKED);
    FollowWithFilter(dialog, state);
    // The last values taken in this session stand as they were, the filter
    // included: nothing follows while they are put back.
    state.filling = true;
    if (RecallDialogValues(dialog, kMemoryKey)) {
        state.percent = IsDlgButtonChecked(dialog, IDC_RESIZE_PERCENT) == BST_CHECKED;
        state.filterChosen = true;
    }
    state.filling = false;
    HWND width = GetDlgItem(dialog, IDC_RESIZE_WIDTH);
    SetFocus(width);
    SendMessageW(width, EM_SETSEL, 0, -1);
    return width;
}

bool TakeValues(HWND dialog, ResizeState& state) {
    const wchar_t* const sideMessage =
        Text(state.percent ? TextId::kResizePercentRefused : TextId::kResizePixelsRefused);
    int64_t sides[2] = {};
    const int ids[2] = {IDC_RESIZE_WIDTH, IDC_RESIZE_HEIGHT};
    for (int i = 0; i < 2; ++i) {
        sides[i] = SideOf(dialog, state, ids[i]);
        if (sides[i] < 1 || sides[i] > kMaxResizeSide) {
            RefuseField(dialog, ids[i], sideMessage);
            return false;
        }
    }
    if (!ImageSizeProblem(sides[0], sides[1]).empty()) {
        const std::wstring message = FormatText(
            TextId::kResizeTooLarge, {std::to_wstring(sides[0]), std::to_wstring(sides[1]),
                                      std::to_wstring(kMaxImagePixels)});
        RefuseField(dialog, IDC_RESIZE_WIDTH, message);
        return false;
    }
    ResizeRequest request = {ResizeMode::kPixels, static_cast<double>(sides[0]),
                             static_cast<double>(sides[1]), true, ResizeFilter::kLanczos};
    for (int i = 0; i < 5; ++i)
        if (IsDlgButtonChecked(dialog, kFilterIds[i]) == BST_CHECKED) request.filter = kFilters[i];
    // One percentage for both sides is written as such ("resize=50%").
    double percent = 0;
    const std::wstring widthText = FieldText(dialog, IDC_RESIZE_WIDTH);
    if (state.percent && widthText == FieldText(dialog, IDC_RESIZE_HEIGHT) &&
        ParseDecimalText(widthText, percent)) {
        request.mode = ResizeMode::kPercent;
        request.width = percent;
        request.height = 0;
    }
    RememberDialogValues(
        dialog, kMemoryKey,
        {IDC_RESIZE_WIDTH, IDC_RESIZE_HEIGHT, IDC_RESIZE_PIXELS, IDC_RESIZE_PERCENT,
         IDC_RESIZE_KEEP_ASPECT, IDC_RESIZE_NEAREST, IDC_RESIZE_BOX, IDC_RESIZE_BILINEAR,
         IDC_RESIZE_BICUBIC, IDC_RESIZE_LANCZOS});
    if (state.args != nullptr) {
        const uint32_t seed = state.args->seed;
        *state.args = ResizeCommandArgs(request);
        state.args->seed = seed;
    }
    return true;
}

bool OnResizeCommand(HWND dialog, ResizeState& state, int id, int code) {
    switch (id) {
        case IDC_RESIZE_WIDTH:
        case IDC_RESIZE_HEIGHT:
            if (code == EN_CHANGE) OnSideTyped(dialog, state, id);
            return true;
        case IDC_RESIZE_PIXELS:
        case IDC_RESIZE_PERCENT:
            if (code == BN_CLICKED) OnUnit(dialog, state, id == IDC_RESIZE_PERCENT);
            return true;
        case IDC_RESIZE_KEEP_ASPECT:
            // Turned on again: the height follows the width as it stands.
            if (code == BN_CLICKED) OnSideTyped(dialog, state, IDC_RESIZE_WIDTH);
            return true;
        case IDC_RESIZE_NEAREST:
        case IDC_RESIZE_BOX:
        case IDC_RESIZE_BILINEAR:
        case IDC_RESIZE_BICUBIC:
        case IDC_RESIZE_LANCZOS:
            if (code == BN_CLICKED) state.filterChosen = true;
            return true;
    }
    return false;
}

class ResizePage : public DialogPage {
  public:
    explicit ResizePage(ResizeState& state) : state_(state) {}
    HWND OnInit(HWND dialog) override { return FillDialog(dialog, state_); }
    bool OnOk(HWND dialog) override { return TakeValues(dialog, state_); }
    bool OnCommand(HWND dialog, int id, int code) override {
        return OnResizeCommand(dialog, state_, id, code);
    }

  private:
    ResizeState& state_;
};

}  // namespace

bool RunResizeDialog(HINSTANCE instance, HWND owner, const ImageRecord& image, CommandArgs& args) {
    ResizeState state = {&image, &args};
    ResizePage page(state);
    const DialogFrame frame{
        IDD_RESIZE_DIALOG, &page, nullptr, {{0, IDC_RESIZE_WIDTH}, {0, IDC_RESIZE_HEIGHT}}};
    return RunDialogFrame(instance, owner, frame) == IDOK;
}
