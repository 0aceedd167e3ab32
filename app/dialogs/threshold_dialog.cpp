// The threshold dialog (threshold_dialog.h), a page with a histogram strip.
#include "app/dialogs/threshold_dialog.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/histogram_strip.h"
#include "ops/auto_threshold.h"
#include "text/text.h"

namespace {

// Lets a threshold or a range be set against a histogram. StripFieldsPage supplies the counts and
// fields; this page adds the lines drawn on the strip and the two automatic buttons. Whether the
// command's second slot is enabled decides between one value and two, for lines and buttons alike.
class ThresholdPage : public StripFieldsPage {
  public:
    using StripFieldsPage::StripFieldsPage;

    HWND OnInit(HWND dialog) override {
        SetDlgItemTextW(dialog, IDC_THRESHOLD_OTSU, Text(TextId::kThresholdOtsu));
        SetDlgItemTextW(dialog, IDC_THRESHOLD_TRIANGLE, Text(TextId::kThresholdTriangle));
        return StripFieldsPage::OnInit(dialog);
    }

  protected:
    // Fractions are cut off: 99.7 gives a line at 99. Without a range the second value is ignored,
    // not drawn at 0.
    std::vector<int32_t> Lines(const double (&values)[kParamSlotCount]) const override {
        if (!IsRange()) return {static_cast<int32_t>(values[0])};
        return {static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1])};
    }

    bool OnButton(HWND dialog, int id) override {
        if (id != IDC_THRESHOLD_OTSU && id != IDC_THRESHOLD_TRIANGLE) return false;
        const int32_t t =
            id == IDC_THRESHOLD_OTSU ? OtsuThresholdOf(Counts()) : TriangleThresholdOf(Counts());
        SetField(dialog, 0, ThresholdFromAutomatic(t));
        if (IsRange()) SetField(dialog, 1, 255);
        return true;
    }

  private:
    bool IsRange() const { return Command().slots[1].enabled; }
};

}  // namespace

// For example, 127 gives 128, while 255 would give 256 and is held at 255.
int32_t ThresholdFromAutomatic(int32_t t) {
    return std::clamp(t + 1, 0, 255);
}

bool RunThresholdDialog(HINSTANCE instance, HWND owner, const ProcessingCommand& command,
                        const ImageRecord& image, const std::optional<PixelRect>& region,
                        CommandArgs& args) {
    ThresholdPage page(command, image, region, args);
    DialogFrame frame{IDD_THRESHOLD_DIALOG, &page, Text(TextId::kThresholdDialogTitle)};
    // Rows and sliders come from the page, so it is built before the frame.
    frame.rows = page.Rows();
    frame.sliders = page.Sliders();
    frame.previewCommand = &command;
    return RunDialogFrame(instance, owner, frame) == IDOK;
}
