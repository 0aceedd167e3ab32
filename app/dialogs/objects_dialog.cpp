// The objects dialog (objects_dialog.h). OK checks the threshold and the
// minimum area; a value out of range is refused with a warning and the
// dialog stays open.
#include "app/dialogs/objects_dialog.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "ops/auto_threshold.h"
#include "ops/histogram.h"
#include "text/text.h"

namespace {

constexpr int kMinAreaRowIds[] = {IDC_OBJECTS_MIN_AREA_LABEL, IDC_OBJECTS_MIN_AREA};

// The dialog without the minimum area: its row is hidden and the buttons
// and the dialog's bottom come up by the row's height.
void DropMinAreaRow(HWND dialog) {
    // The lift is the distance between the bottoms of the two rows. With bottoms at 150 and 128,
    // the buttons and the dialog's lower edge come up by 22. Both are screen coordinates, which a
    // difference can use without mapping.
    RECT area{}, kind{};
    GetWindowRect(GetDlgItem(dialog, IDC_OBJECTS_MIN_AREA), &area);
    GetWindowRect(GetDlgItem(dialog, IDC_OBJECTS_CONNECTIVITY), &kind);
    const int lift = area.bottom - kind.bottom;
    for (int id : kMinAreaRowIds) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    for (int id : {IDOK, IDCANCEL}) {
        HWND button = GetDlgItem(dialog, id);
        RECT place{};
        GetWindowRect(button, &place);
        // GetWindowRect gives screen coordinates, while SetWindowPos places a child in its
        // parent's client coordinates. The rectangle is mapped as its two corner points.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        SetWindowPos(button, nullptr, place.left, place.top - lift, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window{};
    GetWindowRect(dialog, &window);
    // Takes the lift off the outer height, caption and borders included, which is the size that
    // SetWindowPos expects.
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top - lift, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// One page serves both kinds of dialog; kLabel goes without the minimum area. The fields start
// from rule_, the Otsu button changes only the threshold field, and rule_ itself is written at the
// end of a successful OnOk. Image, region and rule are references, so they must outlive the page.
class ObjectsPage : public DialogPage {
  public:
    ObjectsPage(ObjectsDialogKind kind, const ImageRecord& image,
                const std::optional<PixelRect>& region, ObjectRule& rule)
        : kind_(kind), image_(image), region_(region), rule_(rule) {}

    HWND OnInit(HWND dialog) override {
        const std::pair<int, TextId> texts[] = {
            {IDC_OBJECTS_THRESHOLD_LABEL, TextId::kObjectsThreshold},
            {IDC_OBJECTS_OTSU, TextId::kObjectsOtsu},
            {IDC_OBJECTS_KIND, TextId::kObjectsKind},
            {IDC_OBJECTS_LIGHT, TextId::kObjectsLight},
            {IDC_OBJECTS_DARK, TextId::kObjectsDark},
            {IDC_OBJECTS_CONNECTIVITY, TextId::kObjectsConnectivity},
            {IDC_OBJECTS_EIGHT, TextId::kObjectsEight},
            {IDC_OBJECTS_FOUR, TextId::kObjectsFour},
            {IDC_OBJECTS_MIN_AREA_LABEL, TextId::kObjectsMinArea},
        };
        for (const auto& [id, text] : texts) SetDlgItemTextW(dialog, id, Text(text));
        SetDlgItemInt(dialog, IDC_OBJECTS_THRESHOLD, static_cast<UINT>(rule_.threshold), FALSE);
        // CheckRadioButton checks one button and clears the others whose ids lie between the first
        // two given, so the ids of each group must stay next to each other.
        CheckRadioButton(dialog, IDC_OBJECTS_LIGHT, IDC_OBJECTS_DARK,
                         rule_.dark ? IDC_OBJECTS_DARK : IDC_OBJECTS_LIGHT);
        // A connectivity other than 4 is shown as eight, in step with OnOk, which gives either 4
        // or 8.
        CheckRadioButton(dialog, IDC_OBJECTS_EIGHT, IDC_OBJECTS_FOUR,
                         rule_.connectivity == 4 ? IDC_OBJECTS_FOUR : IDC_OBJECTS_EIGHT);
        // Written as text because OnOk accepts areas up to INT64_MAX, more than the 32 bits that
        // SetDlgItemInt takes.
        SetDlgItemTextW(dialog, IDC_OBJECTS_MIN_AREA, std::to_wstring(rule_.minArea).c_str());
        if (kind_ == ObjectsDialogKind::kLabel) DropMinAreaRow(dialog);
        HWND threshold = GetDlgItem(dialog, IDC_OBJECTS_THRESHOLD);
        // Selects the whole text, so that typing replaces the old threshold.
        SendMessageW(threshold, EM_SETSEL, 0, -1);
        return threshold;
    }

    bool OnCommand(HWND dialog, int id, int code) override {
        if (id != IDC_OBJECTS_OTSU || code != BN_CLICKED) return false;
        // Computed at the click from the region, or from the whole picture without one. The result
        // only fills the field, where it can still be edited before OK.
        SetDlgItemInt(dialog, IDC_OBJECTS_THRESHOLD,
                      static_cast<UINT>(OtsuObjectThreshold(image_, region_)), FALSE);
        return true;
    }

    bool OnOk(HWND dialog) override {
        int64_t threshold = 0;
        if (!WholeFieldInRange(dialog, IDC_OBJECTS_THRESHOLD, 0, 255, threshold)) {
            RefuseField(dialog, IDC_OBJECTS_THRESHOLD, Text(TextId::kObjectsBadThreshold));
            return false;
        }
        // Starts with the rule's own value, which the kLabel dialog hands back unchanged.
        int64_t minArea = rule_.minArea;
        // The kind is tested first, so that the hidden field of a kLabel dialog is not read and
        // cannot cause a refusal.
        if (kind_ == ObjectsDialogKind::kParticles &&
            !WholeFieldInRange(dialog, IDC_OBJECTS_MIN_AREA, 1, INT64_MAX, minArea)) {
            RefuseField(dialog, IDC_OBJECTS_MIN_AREA, Text(TextId::kObjectsBadMinArea));
            return false;
        }
        // Both checks have passed by now, so a refusal leaves the whole rule as it was. The
        // threshold lies in 0..255 and fits an int.
        rule_.threshold = static_cast<int>(threshold);
        rule_.dark = IsDlgButtonChecked(dialog, IDC_OBJECTS_DARK) == BST_CHECKED;
        rule_.connectivity = IsDlgButtonChecked(dialog, IDC_OBJECTS_FOUR) == BST_CHECKED ? 4 : 8;
        rule_.minArea = minArea;
        return true;
    }

  private:
    ObjectsDialogKind kind_;
    const ImageRecord& image_;
    const std::optional<PixelRect>& region_;
    ObjectRule& rule_;
};

}  // namespace

// Finds one threshold for the three planes together: their histograms are added value by value and
// Otsu's method runs on the sum.
int OtsuObjectThreshold(const ImageRecord& image, const std::optional<PixelRect>& region) {
    HistogramTables tables{};
    if (region.has_value())
        ComputeHistogram(image, *region, tables);
    else
        ComputeHistogram(image, tables);
    uint64_t counts[256] = {};
    // Each count is widened before the addition. Three counts of 1,000,000,000 make 3,000,000,000,
    // which a signed 32-bit sum could not hold.
    for (int v = 0; v < 256; ++v)
        counts[v] = static_cast<uint64_t>(tables.redCount[v]) +
                    static_cast<uint64_t>(tables.greenCount[v]) +
                    static_cast<uint64_t>(tables.blueCount[v]);
    // The object threshold is one above Otsu's value, so 127 gives 128. The limit keeps 255 at
    // 255, the highest value that OnOk accepts.
    return std::min(OtsuThresholdOf(counts) + 1, 255);
}

bool RunObjectsDialog(HINSTANCE instance, HWND owner, ObjectsDialogKind kind,
                      const ImageRecord& image, const std::optional<PixelRect>& region,
                      ObjectRule& rule) {
    ObjectsPage page(kind, image, region, rule);
    const TextId title =
        kind == ObjectsDialogKind::kLabel ? TextId::kLabelDialogTitle : TextId::kObjectsDialogTitle;
    // The minimum area row is listed for both kinds, although OnInit hides it for kLabel.
    const DialogFrame frame{IDD_OBJECTS_DIALOG,
                            &page,
                            Text(title),
                            {{IDC_OBJECTS_THRESHOLD_LABEL, IDC_OBJECTS_THRESHOLD},
                             {IDC_OBJECTS_MIN_AREA_LABEL, IDC_OBJECTS_MIN_AREA}}};
    return RunDialogFrame(instance, owner, frame) == IDOK;
}
