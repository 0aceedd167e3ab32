// The levels dialog (levels_dialog.h), a page with a histogram strip.
#include "app/dialogs/levels_dialog.h"

#include <vector>

#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/histogram_strip.h"
#include "ops/levels.h"
#include "text/text.h"

namespace {

// Slots 0, 1 and 2 are the low, high and gamma values. The base class reads the fields and takes
// OK; this page adds the first texts, the two lines on the strip and the automatic button.
class LevelsPage : public StripFieldsPage {
  public:
    using StripFieldsPage::StripFieldsPage;

    HWND OnInit(HWND dialog) override {
        SetDlgItemTextW(dialog, IDC_LEVELS_AUTO, Text(TextId::kLevelsAuto));
        return StripFieldsPage::OnInit(dialog);
    }

  protected:
    // The first use shows the values that leave the picture as it is.
    void FirstTexts(HWND dialog) override {
        SetField(dialog, 0, 0);
        SetField(dialog, 1, 255);
        SetField(dialog, 2, 1);
    }

    std::vector<int32_t> Lines(const double (&values)[kParamSlotCount]) const override {
        // The cast drops the fraction, so a low of 12.7 draws its line at 12. Gamma has no place
        // on the value axis and gets no line.
        return {static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1])};
    }

    bool OnButton(HWND dialog, int id) override {
        if (id != IDC_LEVELS_AUTO) return false;
        LevelsRange range = AutoLevelsRange(Counts(), kDefaultLevelsSaturation);
        if (range.low >= range.high) range = {0, 255};
        // Only low and high are set; gamma keeps what was typed. Each SetField also redraws the
        // strip, so its lines follow.
        SetField(dialog, 0, range.low);
        SetField(dialog, 1, range.high);
        return true;
    }
};

}  // namespace

bool RunLevelsDialog(HINSTANCE instance, HWND owner, const ProcessingCommand& command,
                     const ImageRecord& image, const std::optional<PixelRect>& region,
                     CommandArgs& args) {
    LevelsPage page(command, image, region, args);
    DialogFrame frame{IDD_LEVELS_DIALOG, &page, Text(TextId::kLevelsDialogTitle)};
    frame.rows = page.Rows();
    frame.sliders = page.Sliders();
    frame.previewCommand = &command;
    const bool ok = RunDialogFrame(instance, owner, frame) == IDOK;
    // The three values are the whole setting, so extra must not keep an earlier one. After a
    // cancel it stays untouched.
    if (ok) args.extra.clear();
    return ok;
}
