// The histogram strip of a dialog page: the histogram of the three planes
// together (ops/plane_histogram.h) as grey bars in a framed white box, with a
// vertical line at each value that the page's fields give. The page keeps a
// hidden static control in its template where the strip goes, so that the
// frame's layout moves and widens the strip as it does the rows, paints the
// strip from its OnPaint, and redraws it when a field changes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/dialogs/dialog_frame.h"
#include "image/image_record.h"
#include "image/pixel_rect.h"

// The strip's box in the dialog's client coordinates: the place of its
// placeholder control.
RECT HistogramStripBox(HWND dialog, int placeholderId);

// Draws the frame, the bars (scaled to the tallest column) and one line per
// value (0..255) inside box.
void DrawHistogramStrip(HDC dc, const RECT& box, const uint64_t (&counts)[256],
                        std::span<const int32_t> lines);

// Asks for the strip to be painted again (after a field it follows changed).
void RedrawHistogramStrip(HWND dialog, int placeholderId);

// The colours, for the tests that read the strip back.
constexpr COLORREF kStripBarColour = RGB(96, 96, 96);
constexpr COLORREF kStripLineColour = RGB(230, 0, 0);

// A page of a histogram strip (placeholder IDC_STRIP_BOX) over up to three
// rows of a label and a field (kParamLabelIds, kParamEditIds), one for each of
// the command's slots: the labels are the slots' own, the rows of slots that
// the command does not use are hidden, and every field is read exactly as the
// parameter dialog reads it (ParamValueFromText over the slot's range), so
// that OK gives the values that the parameter dialog gives for the same
// texts. The strip shows the histogram of the picture, or of the region,
// with the lines that the fields' values give. The values that OK takes are
// kept for the session under the command's word and shown again next time.
class StripFieldsPage : public DialogPage {
  public:
    StripFieldsPage(const ProcessingCommand& command, const ImageRecord& image,
                    const std::optional<PixelRect>& region, CommandArgs& args);

    HWND OnInit(HWND dialog) override;
    bool OnOk(HWND dialog) override;
    bool OnCommand(HWND dialog, int id, int code) override;
    bool OnPaint(HWND dialog, HDC dc) override;
    bool PreviewArgs(HWND dialog, CommandArgs& args) override;

    // The frame's rows and sliders for these fields.
    std::vector<LabelFieldRow> Rows() const;
    std::vector<SliderRow> Sliders() const;

  protected:
    // The fields' texts on the first use of the session.
    virtual void FirstTexts(HWND dialog);
    // The values at which the strip draws its lines, from the fields' values.
    virtual std::vector<int32_t> Lines(const double (&values)[kParamSlotCount]) const = 0;
    // A click on a button of the page's own; true when it was one.
    virtual bool OnButton(HWND dialog, int id) = 0;

    // The histogram of the picture (or of the region) that the strip shows.
    const uint64_t (&Counts() const)[256] { return counts_; }
    const ProcessingCommand& Command() const { return command_; }
    // The slot's field read as OK reads it.
    double FieldValue(HWND dialog, int slot) const;
    // Writes value into the slot's field (which redraws the strip).
    static void SetField(HWND dialog, int slot, double value);

  private:
    const ProcessingCommand& command_;
    CommandArgs& args_;
    uint64_t counts_[256];
};
