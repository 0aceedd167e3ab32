// The one frame of the modal dialogs (parameters, custom kernel, rotation,
// resize, histogram): it creates the dialog from its template over its owner
// and runs its own loop until it ends, modal towards the owner's menus and
// commands but not towards its canvas, which keeps scrolling and zooming
// under a live preview; it sets the caption given at run
// time, hands the dialog's messages to the page that fills it in, ends it on
// OK (when the page takes the values) and on Cancel, Escape and the close box,
// and lays out the rows of a label beside its field so that every label's
// text, as measured in the dialog's own font, fits: a row whose text is wider
// than its label widens the label column, moves what stands right of it
// (fields, the buttons) and grows what spans it, and the dialog grows by as
// much. With texts that fit the template nothing moves, so the templates stay
// the look; texts given at run time in another language, or a larger font
// (144 DPI), get room. Here too: reading a field's text, the range check of a
// number field and the refusal of a value.
//
// A page keeps only what differs: what it shows at the start, what OK reads,
// the commands of its own controls, and what it paints. Later rows (a live
// preview check box, a slider beside a numeric field, a histogram strip) are
// rows of this frame: the page hears of every change of a field through
// OnCommand, and the layout step is where a row of another kind gets its place.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "commands/command_table.h"

class DialogPage {
  public:
    virtual ~DialogPage() = default;
    // WM_INITDIALOG, after the frame has set the caption: fills the controls
    // and returns the control that has the focus first (the page may select
    // its text), or null to leave the focus alone.
    virtual HWND OnInit(HWND dialog) = 0;
    // OK: reads and checks the values; true ends the dialog with IDOK, false
    // (after a refusal) keeps it open.
    virtual bool OnOk(HWND dialog);
    // Any other WM_COMMAND (a field's EN_CHANGE, a button's BN_CLICKED); true
    // when the page handled it.
    virtual bool OnCommand(HWND dialog, int id, int code);
    // WM_PAINT: draws on the client area; false for a page that paints nothing.
    virtual bool OnPaint(HWND dialog, HDC dc);
    // The live preview: the values that the fields give now, as OK would
    // give them (args.values and args.extra; the caller keeps the seed and
    // the region); false while a field's text is not a value, which keeps
    // the last good preview. A page without a preview keeps this default.
    virtual bool PreviewArgs(HWND dialog, CommandArgs& args);
};

// A slider beside a numeric field, in step with it both ways: its span (on a
// logarithmic scale when logarithmic, for gamma and the sigmas) and the
// change of one key press (Page Up and Page Down move ten of them).
struct SliderRow {
    int fieldId;
    double min;
    double max;
    bool logarithmic = false;
    double step = 1.0;
};

// A label and the field it names. A label without an id of its own (-1 in
// the template) is given as 0: the control just before the field is its label.
struct LabelFieldRow {
    int labelId;
    int fieldId;
};

struct DialogFrame {
    int templateId;
    DialogPage* page;
    const wchar_t* title = nullptr;  // the caption instead of the template's
    std::vector<LabelFieldRow> rows{};
    std::vector<SliderRow> sliders{};
    // The command whose result the canvas previews while the dialog is open
    // (PreviewArgs gives its values); null for a dialog without a preview.
    const ProcessingCommand* previewCommand = nullptr;
};

// The check box of a previewing dialog (text kPreviewCheck).
constexpr int kPreviewCheckId = 0x6725;
// What the window posts to a previewing dialog when a preview is ready.
constexpr UINT kPreviewReadyMessage = WM_APP + 0x25;

// What a previewing dialog asks of the window (app/preview/ gives it): the
// frame begins it when the dialog opens, hands it each good set of values,
// and ends it however the dialog closes; the window computes the previews
// off its own thread, shows them on the canvas and posts
// kPreviewReadyMessage to the dialog when one is ready.
class PreviewHost {
  public:
    virtual ~PreviewHost() = default;
    virtual void Begin(HWND dialog, const ProcessingCommand& command) = 0;
    // The seed and the region with which OK will run the command; the page
    // gives the values.
    virtual CommandArgs BaseArgs() const = 0;
    // The latest values: starts their preview, cancelling the running one.
    virtual void Show(const CommandArgs& args) = 0;
    // The view as it was, until the next Show.
    virtual void Hide() = 0;
    // kPreviewReadyMessage arrived.
    virtual void OnReady() = 0;
    // Now and then while the dialog is open: the view may have scrolled or zoomed.
    virtual void OnTick() = 0;
    // The dialog closes: the view as it was, nothing running.
    virtual void End() = 0;
    // The check box's remembered state.
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// The window's host, set once before any dialog opens; without one no
// dialog previews.
void SetPreviewHost(PreviewHost* host);

// Opens the frame's dialog over owner; IDOK, IDCANCEL, or -1 when the dialog
// could not be created (no such template).
INT_PTR RunDialogFrame(HINSTANCE instance, HWND owner, const DialogFrame& frame);

// How much wider the rows' widest label text is than its label (pixels, in
// the dialog's font); 0 when every text fits.
int LabelShortfall(HWND dialog, const std::vector<LabelFieldRow>& rows);

// The field's text (at most capacity - 1 characters) without the blanks
// around it.
std::wstring FieldText(HWND dialog, int id, int capacity = 64, const wchar_t* blanks = L" \t");
// Refuses a value: a warning box owned by the dialog, then the focus in the
// field, its text selected when selectText, so that the user can type again.
void RefuseField(HWND dialog, int id, const std::wstring& message, bool selectText = true);
// The field read as a decimal (ParseDecimalText) or a whole number
// (ParseWholeNumberText) within min to max; false when it is not one.
bool DecimalFieldInRange(HWND dialog, int id, double min, double max, double& value);
bool WholeFieldInRange(HWND dialog, int id, int64_t min, int64_t max, int64_t& value);
