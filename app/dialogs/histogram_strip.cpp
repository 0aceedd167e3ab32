// The histogram strip (histogram_strip.h).
#include "app/dialogs/histogram_strip.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialog_memory.h"
#include "commands/param_text.h"
#include "commands/step_syntax.h"
#include "ops/plane_histogram.h"
#include "text/text.h"
#include "view/gdi_scope.h"
#include "work/work_context.h"

// Without the placeholder the box is all zeros; DrawHistogramStrip then finds a negative inside
// width and returns early.
RECT HistogramStripBox(HWND dialog, int placeholderId) {
    RECT box{};
    HWND placeholder = GetDlgItem(dialog, placeholderId);
    if (placeholder == nullptr) return box;
    GetWindowRect(placeholder, &box);
    // The rectangle is converted as two points, from screen coordinates (the null window) to the
    // dialog's client area, where painting and invalidation work.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    return box;
}

void DrawHistogramStrip(HDC dc, const RECT& box, const uint64_t (&counts)[256],
                        std::span<const int32_t> lines) {
    // A one-pixel black frame around a white inside of width x height.
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // FillRect leaves out the right and bottom edges, so a box from 0 to 258 has an inside from 1
    // to 257, which is 256 columns wide.
    const RECT inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    const int32_t width = inside.right - inside.left;
    const int32_t height = inside.bottom - inside.top;
    // Beyond this point width is at least 1, which the max_element over the columns relies on: on
    // an empty vector its result could not be read.
    if (width <= 0 || height <= 0) return;
    FillRect(dc, &inside, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    // Each column shows the tallest of its bins.
    std::vector<uint64_t> columns(static_cast<std::size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        const StripBins bins = StripColumnBins(x, width);
        // bins.last is the last bin of the column itself, while max_element wants an end past it,
        // hence the + 1.
        columns[static_cast<std::size_t>(x)] =
            *std::max_element(counts + bins.first, counts + bins.last + 1);
    }
    const uint64_t tallest = *std::max_element(columns.begin(), columns.end());
    ScopedBrush bar(CreateSolidBrush(kStripBarColour));
    for (int32_t x = 0; x < width; ++x) {
        const int32_t h = StripBarHeight(columns[static_cast<std::size_t>(x)], tallest, height);
        if (h == 0) continue;
        // Bars stand on the bottom edge: with inside.bottom at 101 and h at 10, rows 91 to 100 are
        // filled.
        const RECT column{inside.left + x, inside.bottom - h, inside.left + x + 1, inside.bottom};
        FillRect(dc, &column, bar.get());
    }
    ScopedBrush line(CreateSolidBrush(kStripLineColour));
    // The lines are drawn after the bars, over the full inside height, so a tall bar cannot hide
    // one.
    for (int32_t value : lines) {
        const int32_t x = inside.left + StripColumnOfValue(value, width);
        const RECT mark{x, inside.top, x + 1, inside.bottom};
        FillRect(dc, &mark, line.get());
    }
}

void RedrawHistogramStrip(HWND dialog, int placeholderId) {
    const RECT box = HistogramStripBox(dialog, placeholderId);
    // The background is not erased, because DrawHistogramStrip paints frame and inside over the
    // whole box; erasing first would only add flicker while the user types.
    InvalidateRect(dialog, &box, FALSE);
}

namespace {

// Characters read from a field, including the terminating null: as many as
// the parameter dialog reads.
constexpr int kFieldTextCapacity = 64;

// Text beyond 63 characters is cut off. Blanks are kept as typed; LooksLikeANumber skips leading
// ones itself.
std::wstring RawFieldText(HWND dialog, int id) {
    wchar_t text[kFieldTextCapacity] = {};
    const UINT length = GetDlgItemTextW(dialog, id, text, kFieldTextCapacity);
    return std::wstring(text, length);
}

RECT PlaceOf(HWND dialog, HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Hides the row of slot and lifts every control below it, and the dialog's
// bottom, by the distance from one row to the next; a template without the
// row has nothing to hide.
void DropRow(HWND dialog, int slot) {
    if (GetDlgItem(dialog, kParamEditIds[slot]) == nullptr) return;
    const RECT first = PlaceOf(dialog, GetDlgItem(dialog, kParamEditIds[0]));
    const RECT second = PlaceOf(dialog, GetDlgItem(dialog, kParamEditIds[1]));
    // The distance is measured between rows 0 and 1 whatever slot is dropped, so both must still
    // be in their places. With tops at 40 and 64, everything below the row rises by 24.
    const int lift = second.top - first.top;
    const RECT row = PlaceOf(dialog, GetDlgItem(dialog, kParamEditIds[slot]));
    ShowWindow(GetDlgItem(dialog, kParamEditIds[slot]), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, kParamLabelIds[slot]), SW_HIDE);
    // SWP_NOZORDER below matters to this walk: the children are visited in z-order, which moving
    // them must not change.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT place = PlaceOf(dialog, child);
        // The dialog is not shown yet, so a child's own style says whether it is.
        const bool shown = (GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) != 0;
        // The two pixels are a tolerance: a control whose top is up to that much lower still
        // counts as part of the row and stays.
        if (place.top > row.top + 2 && shown)
            SetWindowPos(child, nullptr, place.left, place.top - lift, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window{};
    GetWindowRect(dialog, &window);
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top - lift, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Whether the text reads as a number at all: its first character after the
// blanks is a digit, a sign or a point. Anything else is read as 0 by OK, but
// shows no preview.
bool LooksLikeANumber(const std::wstring& text) {
    // Only the first character after the blanks decides: " 12" and "-" pass, while "abc" and an
    // empty field do not.
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return false;
    const wchar_t c = text[first];
    return (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
}

}  // namespace

StripFieldsPage::StripFieldsPage(const ProcessingCommand& command, const ImageRecord& image,
                                 const std::optional<PixelRect>& region, CommandArgs& args)
    : command_(command), args_(args) {
    // The pixels are counted once, when the page is made; OnPaint draws from counts_, so a changed
    // field costs no new count.
    CountThreePlanes(image, region, counts_, WorkContext{LogicalProcessorCount()});
}

HWND StripFieldsPage::OnInit(HWND dialog) {
    SetDlgItemTextW(dialog, IDOK, Text(TextId::kButtonOk));
    SetDlgItemTextW(dialog, IDCANCEL, Text(TextId::kButtonCancel));
    // Slots go from last to first because DropRow measures rows 0 and 1. Dropping row 0 first
    // would lift row 1 onto its place, and a later drop of row 1 would measure a distance of 0.
    for (int slot = kParamSlotCount - 1; slot >= 0; --slot) {
        if (!command_.slots[slot].enabled) {
            DropRow(dialog, slot);
            continue;
        }
        SetDlgItemTextW(dialog, kParamLabelIds[slot], SlotLabel(command_.slots[slot]));
    }
    // The key is the one OnOk stores under. FirstTexts runs only if nothing was kept for this
    // command.
    if (!RecallDialogValues(dialog, command_.batchName)) FirstTexts(dialog);
    HWND first = GetDlgItem(dialog, kParamEditIds[0]);
    SendMessageW(first, EM_SETSEL, 0, -1);
    return first;
}

// Sets nothing, so on first use the fields stay as the template left them.
void StripFieldsPage::FirstTexts(HWND) {}

// OnOk, OnPaint and PreviewArgs all read through here, so the result, the lines and the preview
// agree on what a text means. A disabled slot gives 0 without its hidden field being read.
double StripFieldsPage::FieldValue(HWND dialog, int slot) const {
    const ParamSlotSpec& range = command_.slots[slot];
    if (!range.enabled) return 0.0;
    return ParamValueFromText(RawFieldText(dialog, kParamEditIds[slot]), range.minValue,
                              range.maxValue);
}

void StripFieldsPage::SetField(HWND dialog, int slot, double value) {
    // Setting the text raises EN_CHANGE as typing does, so OnCommand redraws the strip without a
    // further call.
    SetDlgItemTextW(dialog, kParamEditIds[slot], FormatStepValue(value).c_str());
}

bool StripFieldsPage::OnOk(HWND dialog) {
    std::vector<std::pair<int, std::wstring>> used;
    for (int slot = 0; slot < kParamSlotCount; ++slot) {
        args_.values[slot] = FieldValue(dialog, slot);
        if (command_.slots[slot].enabled)
            used.emplace_back(kParamEditIds[slot], FormatStepValue(args_.values[slot]));
    }
    // What is remembered is the formatted value that was used, not the typed text, and only for
    // enabled slots, so a recall never writes into a dropped row.
    RememberDialogTexts(command_.batchName, used);
    return true;
}

bool StripFieldsPage::OnCommand(HWND dialog, int id, int code) {
    for (int edit : kParamEditIds) {
        if (id == edit && code == EN_CHANGE) {
            RedrawHistogramStrip(dialog, IDC_STRIP_BOX);
            return true;
        }
    }
    // Only clicks reach OnButton; other notifications give false without asking it.
    return code == BN_CLICKED && OnButton(dialog, id);
}

bool StripFieldsPage::OnPaint(HWND dialog, HDC dc) {
    double values[kParamSlotCount];
    // The fields are read anew at each paint, which is why OnCommand need only invalidate the
    // strip.
    for (int slot = 0; slot < kParamSlotCount; ++slot) values[slot] = FieldValue(dialog, slot);
    std::vector<int32_t> lines = Lines(values);
    DrawHistogramStrip(dc, HistogramStripBox(dialog, IDC_STRIP_BOX), counts_, lines);
    return true;
}

bool StripFieldsPage::PreviewArgs(HWND dialog, CommandArgs& args) {
    // All enabled fields are checked before args is touched, so a false result leaves it
    // unchanged.
    for (int slot = 0; slot < kParamSlotCount; ++slot) {
        if (command_.slots[slot].enabled &&
            !LooksLikeANumber(RawFieldText(dialog, kParamEditIds[slot])))
            return false;
    }
    for (int slot = 0; slot < kParamSlotCount; ++slot) args.values[slot] = FieldValue(dialog, slot);
    // Whatever extra held before must not go along with the new values.
    args.extra.clear();
    return true;
}

// Skips the same disabled slots that OnInit drops, so no hidden row is listed.
std::vector<LabelFieldRow> StripFieldsPage::Rows() const {
    std::vector<LabelFieldRow> rows;
    for (int slot = 0; slot < kParamSlotCount; ++slot)
        if (command_.slots[slot].enabled)
            rows.push_back({kParamLabelIds[slot], kParamEditIds[slot]});
    return rows;
}

std::vector<SliderRow> StripFieldsPage::Sliders() const {
    std::vector<SliderRow> sliders;
    for (int slot = 0; slot < kParamSlotCount; ++slot) {
        const ParamSlotSpec& range = command_.slots[slot];
        if (!range.enabled) continue;
        // Whole numbers go by one; the gamma of levels on a logarithmic scale.
        const bool whole = range.maxValue - range.minValue >= 100.0;
        // The width of the range picks the form, not the slot: 0 to 255 spans 255 and goes by
        // whole numbers, while 0.1 to 10 spans 9.9 and gets the logarithmic scale.
        sliders.push_back(
            whole ? SliderRow{kParamEditIds[slot], range.minValue, range.maxValue}
                  : SliderRow{kParamEditIds[slot], range.minValue, range.maxValue, true, 0.1});
    }
    return sliders;
}
