// The modal dialog frame (dialog_frame.h).
#include "app/dialogs/dialog_frame.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/dialogs/dialog_texts.h"
#include "commands/geometry_args.h"
#include "commands/preview_region.h"
#include "text/text.h"

namespace {

PreviewHost* previewHost = nullptr;

constexpr UINT_PTR kPreviewTimerId = 0x6725;
// How often the frame asks the host whether the view has moved.
constexpr UINT kPreviewTickMilliseconds = 40;
constexpr COLORREF kBadFieldColour = RGB(204, 0, 0);

// One opening of a frame: the frame and what changes while it is open.
struct FrameRun {
    const DialogFrame* frame;
    bool previewing = false;     // the host has begun
    std::vector<int> badFields;  // drawn in red: their text is no value
    std::vector<HWND> sliders;   // the trackbars of frame->sliders, in order
    bool settingField = false;   // a slider is writing its field
    bool ended = false;          // OK taken, or Cancel: the frame's loop ends
    INT_PTR result = IDCANCEL;
    HWND focus = nullptr;  // where the page put the focus first
    bool ownLoop = false;  // the frame's loop, not a dialog box's
};

void EndFrame(HWND dialog, FrameRun& run, INT_PTR result) {
    run.ended = true;
    run.result = result;
    if (!run.ownLoop) EndDialog(dialog, result);
}

// The first trackbar's control id; the others follow it.
constexpr int kFirstSliderId = 0x6730;
// A slider's width in dialog units, and its positions per decade on a
// logarithmic scale.
constexpr int kSliderWidthUnits = 100;
constexpr double kLogPositionsPerDecade = 100.0;

FrameRun* RunOf(HWND dialog) {
    return reinterpret_cast<FrameRun*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

HWND LabelOf(HWND dialog, const LabelFieldRow& row) {
    if (row.labelId != 0) return GetDlgItem(dialog, row.labelId);
    HWND field = GetDlgItem(dialog, row.fieldId);
    return field != nullptr ? GetWindow(field, GW_HWNDPREV) : nullptr;
}

// A control's rectangle in the dialog's client coordinates.
RECT PlaceOf(HWND dialog, HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The label's text on one line in the label's own font, as the static
// control draws it (an & marks the next character, unless SS_NOPREFIX).
int TextWidth(HWND label) {
    const int length = GetWindowTextLengthW(label);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(label, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    HDC dc = GetDC(label);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT box{0, 0, 0, 0};
    const LONG_PTR style = GetWindowLongPtrW(label, GWL_STYLE);
    DrawTextW(dc, text.c_str(), length, &box,
              DT_CALCRECT | DT_SINGLELINE | ((style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0));
    if (previous != nullptr) SelectObject(dc, previous);
    ReleaseDC(label, dc);
    return box.right - box.left;
}

bool IsPushButton(HWND control) {
    wchar_t className[16] = {};
    GetClassNameW(control, className, 16);
    if (CompareStringOrdinal(className, -1, L"Button", -1, TRUE) != CSTR_EQUAL) return false;
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

void Resize(HWND control, int width, int height) {
    SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The label column grows by extra pixels: the labels with it, what stands right
// of it (and the push buttons, which keep to the right edge) moves, what spans
// it grows, and the dialog grows by as much.
void WidenLabelColumn(HWND dialog, const std::vector<LabelFieldRow>& rows, int extra) {
    std::vector<HWND> labels;
    int columnRight = 0;
    for (const LabelFieldRow& row : rows) {
        if (HWND label = LabelOf(dialog, row)) {
            labels.push_back(label);
            columnRight = std::max<int>(columnRight, PlaceOf(dialog, label).right);
        }
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT place = PlaceOf(dialog, child);
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        if (std::find(labels.begin(), labels.end(), child) != labels.end() ||
            (place.left < columnRight && place.right > columnRight && !IsPushButton(child))) {
            Resize(child, width + extra, height);
        } else if (place.left >= columnRight || IsPushButton(child)) {
            SetWindowPos(child, nullptr, place.left + extra, place.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    RECT window{};
    GetWindowRect(dialog, &window);
    Resize(dialog, window.right - window.left + extra, window.bottom - window.top);
}

void OnPaint(HWND dialog, DialogPage& page) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    page.OnPaint(dialog, dc);
    EndPaint(dialog, &paint);
}

// The trackbar positions of a slider: 0 to SliderPositions.
int SliderPositions(const SliderRow& slider) {
    if (slider.logarithmic)
        return static_cast<int>(
            std::lround(kLogPositionsPerDecade * std::log10(slider.max / slider.min)));
    return static_cast<int>(std::lround((slider.max - slider.min) / slider.step));
}

// The position that shows value: the nearest, or an end for a value beyond the span.
int SliderPosition(const SliderRow& slider, double value) {
    const int last = SliderPositions(slider);
    double position = 0;
    if (slider.logarithmic)
        position = value <= slider.min
                       ? 0
                       : last * std::log(value / slider.min) / std::log(slider.max / slider.min);
    else
        position = (value - slider.min) / slider.step;
    if (!(position > 0)) return 0;
    return position >= last ? last : static_cast<int>(std::lround(position));
}

// The value at a position, as the field shows it.
std::wstring SliderText(const SliderRow& slider, int position) {
    const int last = SliderPositions(slider);
    wchar_t text[32] = {};
    if (slider.logarithmic) {
        const double value = position >= last
                                 ? slider.max
                                 : slider.min * std::pow(slider.max / slider.min,
                                                         static_cast<double>(position) / last);
        std::swprintf(text, 32, L"%.3g", value);
        return text;
    }
    int decimals = 0;
    for (double step = slider.step; step < 0.999 && decimals < 6; step *= 10) ++decimals;
    const double value = position >= last ? slider.max : slider.min + position * slider.step;
    std::swprintf(text, 32, L"%.*f", decimals, value);
    return text;
}

// A slider for each row beside its field, in one column right of the widest
// of them, next after its field in the Tab order; the dialog grows by the
// column, and what stands right of it and the push buttons move with it.
void AddSliders(HWND dialog, FrameRun& run) {
    const std::vector<SliderRow>& rows = run.frame->sliders;
    if (rows.empty()) return;
    static const bool ready = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)ready;
    RECT units{kSliderWidthUnits, 4, 0, 0};
    MapDialogRect(dialog, &units);
    const int width = units.left;
    const int gap = units.top;
    int column = 0;
    for (const SliderRow& row : rows)
        if (HWND field = GetDlgItem(dialog, row.fieldId))
            column = std::max<int>(column, PlaceOf(dialog, field).right + gap);
    const int extra = width + gap;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT place = PlaceOf(dialog, child);
        if (place.left >= column || IsPushButton(child))
            SetWindowPos(child, nullptr, place.left + extra, place.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window{};
    GetWindowRect(dialog, &window);
    Resize(dialog, window.right - window.left + extra, window.bottom - window.top);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SliderRow& row = rows[i];
        HWND field = GetDlgItem(dialog, row.fieldId);
        const RECT place = field != nullptr ? PlaceOf(dialog, field) : RECT{};
        HWND slider = CreateWindowExW(
            0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
            column, place.top, width, place.bottom - place.top, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstSliderId + static_cast<int>(i))),
            nullptr, nullptr);
        if (field != nullptr)
            SetWindowPos(slider, field, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageW(slider, TBM_SETRANGEMIN, FALSE, 0);
        SendMessageW(slider, TBM_SETRANGEMAX, FALSE, SliderPositions(row));
        SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
        SendMessageW(slider, TBM_SETPAGESIZE, 0, 10);
        run.sliders.push_back(slider);
    }
}

// A field's text moves its slider: a value puts it at its place (an end for
// one beyond its span); a text that is no value leaves it.
void FollowField(HWND dialog, FrameRun& run, int fieldId) {
    if (run.settingField) return;
    for (std::size_t i = 0; i < run.sliders.size(); ++i) {
        const SliderRow& row = run.frame->sliders[i];
        if (row.fieldId != fieldId) continue;
        double value = 0;
        if (!ParseDecimalText(FieldText(dialog, fieldId), value)) continue;
        SendMessageW(run.sliders[i], TBM_SETPOS, TRUE, SliderPosition(row, value));
    }
}

// A slider moved: its field shows the value there.
bool FollowSlider(HWND dialog, FrameRun& run, HWND slider) {
    for (std::size_t i = 0; i < run.sliders.size(); ++i) {
        if (run.sliders[i] != slider) continue;
        const SliderRow& row = run.frame->sliders[i];
        const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
        run.settingField = true;
        SetDlgItemTextW(dialog, row.fieldId, SliderText(row, position).c_str());
        run.settingField = false;
        return true;
    }
    return false;
}

bool IsEditField(HWND control) {
    wchar_t className[16] = {};
    if (control == nullptr) return false;
    GetClassNameW(control, className, 16);
    return CompareStringOrdinal(className, -1, L"Edit", -1, TRUE) == CSTR_EQUAL;
}

// The fields that the frame knows as numbers: the rows' and the sliders'.
std::vector<int> NumberFields(const DialogFrame& frame) {
    std::vector<int> ids;
    for (const LabelFieldRow& row : frame.rows) ids.push_back(row.fieldId);
    for (const SliderRow& slider : frame.sliders)
        if (std::find(ids.begin(), ids.end(), slider.fieldId) == ids.end())
            ids.push_back(slider.fieldId);
    return ids;
}

// Marks the number fields whose text is no value; a field that changes mark
// is drawn again.
void MarkBadFields(HWND dialog, FrameRun& run) {
    std::vector<int> bad;
    for (int id : NumberFields(*run.frame))
        if (IsEditField(GetDlgItem(dialog, id)) && !PreviewableText(FieldText(dialog, id)))
            bad.push_back(id);
    for (int id : NumberFields(*run.frame)) {
        const bool was =
            std::find(run.badFields.begin(), run.badFields.end(), id) != run.badFields.end();
        const bool is = std::find(bad.begin(), bad.end(), id) != bad.end();
        if (was != is) InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
    }
    run.badFields = std::move(bad);
}

bool PreviewChecked(HWND dialog) {
    return IsDlgButtonChecked(dialog, kPreviewCheckId) == BST_CHECKED;
}

// The values as they stand now to the host, when they are values; otherwise
// the last good preview stays.
void UpdatePreview(HWND dialog, FrameRun& run) {
    if (run.frame->previewCommand == nullptr) return;
    MarkBadFields(dialog, run);
    if (!run.previewing || !PreviewChecked(dialog) || !run.badFields.empty()) return;
    CommandArgs args = previewHost->BaseArgs();
    if (!run.frame->page->PreviewArgs(dialog, args)) return;
    previewHost->Show(args);
}

void EndPreview(HWND dialog, FrameRun& run) {
    if (!run.previewing) return;
    run.previewing = false;
    KillTimer(dialog, kPreviewTimerId);
    previewHost->End();
}

// The lowest push buttons' row: its top, height and leftmost edge.
struct ButtonRow {
    int top = 0;
    int height = 0;
    int left = 0;
    bool found = false;
};

ButtonRow LowestButtons(HWND dialog) {
    ButtonRow row;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsPushButton(child)) continue;
        const RECT place = PlaceOf(dialog, child);
        if (!row.found || place.top > row.top) {
            row = {static_cast<int>(place.top), static_cast<int>(place.bottom - place.top),
                   static_cast<int>(place.left), true};
        } else if (place.top == row.top) {
            row.left = std::min<int>(row.left, place.left);
        }
    }
    return row;
}

// The preview check box, last in the Tab order: left of the lowest buttons
// where its text fits there, else on a row of its own below them, the
// dialog grown by as much.
void AddPreviewCheck(HWND dialog, bool checked) {
    HWND check = CreateWindowExW(
        0, L"Button", Text(TextId::kPreviewCheck),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 10, 10, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewCheckId)), nullptr, nullptr);
    SendMessageW(check, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
    CheckDlgButton(dialog, kPreviewCheckId, checked ? BST_CHECKED : BST_UNCHECKED);
    RECT units{7, 4, 0, 0};
    MapDialogRect(dialog, &units);
    const int margin = units.left;
    const int gap = units.top;
    const int width = TextWidth(check) + GetSystemMetrics(SM_CXMENUCHECK) + 2 * gap;
    RECT client{};
    GetClientRect(dialog, &client);
    ButtonRow buttons = LowestButtons(dialog);
    if (!buttons.found)
        buttons = {static_cast<int>(client.bottom) - margin - 2 * margin, 2 * margin,
                   static_cast<int>(client.right), true};
    if (margin + width + gap <= buttons.left) {
        SetWindowPos(check, nullptr, margin, buttons.top, width, buttons.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const int grow = gap + buttons.height;
    SetWindowPos(check, nullptr, margin, buttons.top + buttons.height + gap, width, buttons.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT window{};
    GetWindowRect(dialog, &window);
    Resize(dialog,
           std::max<int>(window.right - window.left,
                         margin + width + margin + (window.right - window.left) - client.right),
           window.bottom - window.top + grow);
}

void BeginPreview(HWND dialog, FrameRun& run) {
    const DialogFrame& frame = *run.frame;
    if (frame.previewCommand == nullptr || previewHost == nullptr) return;
    AddPreviewCheck(dialog, previewHost->Enabled());
    previewHost->Begin(dialog, *frame.previewCommand);
    run.previewing = true;
    SetTimer(dialog, kPreviewTimerId, kPreviewTickMilliseconds, nullptr);
    UpdatePreview(dialog, run);
}

void OnPreviewCheck(HWND dialog, FrameRun& run) {
    if (!run.previewing) return;
    const bool on = PreviewChecked(dialog);
    previewHost->SetEnabled(on);
    if (on)
        UpdatePreview(dialog, run);
    else
        previewHost->Hide();
}

INT_PTR OnInitDialog(HWND dialog, LPARAM initParam) {
    SetWindowLongPtrW(dialog, GWLP_USERDATA, initParam);
    FrameRun& run = *reinterpret_cast<FrameRun*>(initParam);
    const DialogFrame& frame = *run.frame;
    // The template's texts in the current language, then a caption given at run time.
    ApplyDialogTexts(dialog, frame.templateId);
    if (frame.title != nullptr) SetWindowTextW(dialog, frame.title);
    HWND focus = frame.page->OnInit(dialog);
    // The texts are the page's now: the rows make room for them.
    const int shortfall = LabelShortfall(dialog, frame.rows);
    if (shortfall > 0) WidenLabelColumn(dialog, frame.rows, shortfall);
    AddSliders(dialog, run);
    for (const SliderRow& slider : frame.sliders) FollowField(dialog, run, slider.fieldId);
    BeginPreview(dialog, run);
    run.focus = focus;
    if (focus != nullptr) SetFocus(focus);
    // FALSE: the focus has been placed; the dialog manager must not move it.
    return FALSE;
}

INT_PTR OnFieldColour(HWND dialog, const FrameRun& run, HDC dc, HWND field) {
    const int id = GetDlgCtrlID(field);
    if (std::find(run.badFields.begin(), run.badFields.end(), id) == run.badFields.end())
        return FALSE;
    (void)dialog;
    SetTextColor(dc, kBadFieldColour);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
}

INT_PTR OnFrameCommand(HWND dialog, FrameRun& run, int id, int code) {
    switch (id) {
        case IDOK:
            if (run.frame->page->OnOk(dialog)) {
                EndPreview(dialog, run);
                EndFrame(dialog, run, IDOK);
            }
            return TRUE;
        // Escape and the close box arrive here as IDCANCEL too.
        case IDCANCEL:
            EndPreview(dialog, run);
            EndFrame(dialog, run, IDCANCEL);
            return TRUE;
        case kPreviewCheckId:
            if (code == BN_CLICKED) OnPreviewCheck(dialog, run);
            return TRUE;
    }
    if (code == EN_CHANGE) FollowField(dialog, run, id);
    const bool handled = run.frame->page->OnCommand(dialog, id, code);
    // A field's text, a button (a radio choice) or a list's choice changed.
    if (code == EN_CHANGE || code == BN_CLICKED || code == CBN_SELCHANGE)
        UpdatePreview(dialog, run);
    return handled ? TRUE : FALSE;
}

INT_PTR CALLBACK DialogFrameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog(dialog, lParam);
    FrameRun* run = RunOf(dialog);
    if (run == nullptr) return FALSE;
    switch (message) {
        case WM_PAINT:
            OnPaint(dialog, *run->frame->page);
            return FALSE;
        case WM_COMMAND:
            return OnFrameCommand(dialog, *run, LOWORD(wParam), HIWORD(wParam));
        case WM_HSCROLL:
            return FollowSlider(dialog, *run, reinterpret_cast<HWND>(lParam)) ? TRUE : FALSE;
        case WM_CTLCOLOREDIT:
            return OnFieldColour(dialog, *run, reinterpret_cast<HDC>(wParam),
                                 reinterpret_cast<HWND>(lParam));
        case WM_TIMER:
            if (wParam != kPreviewTimerId) return FALSE;
            if (run->previewing) previewHost->OnTick();
            return TRUE;
        case kPreviewReadyMessage:
            if (run->previewing) previewHost->OnReady();
            return TRUE;
        case WM_DESTROY:
            EndPreview(dialog, *run);
            return FALSE;
    }
    return FALSE;
}

// While a frame is open its owner keeps its canvas (painting, scrolling by
// the bars and the wheel, zooming with Ctrl and the wheel) but none of its
// commands: the top menus are grayed, and what would change the document
// (the mouse on the view, dropped files, keys and the window's own frame)
// does not reach it.
class OwnerMenus {
  public:
    explicit OwnerMenus(HWND owner) : owner_(owner) {
        bar_ = owner != nullptr ? GetMenu(owner) : nullptr;
        if (bar_ == nullptr) return;
        const int count = GetMenuItemCount(bar_);
        for (int i = 0; i < count; ++i) {
            if ((GetMenuState(bar_, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0)
                continue;
            EnableMenuItem(bar_, static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
            grayed_.push_back(i);
        }
        DrawMenuBar(owner);
    }
    OwnerMenus(const OwnerMenus&) = delete;
    OwnerMenus& operator=(const OwnerMenus&) = delete;
    ~OwnerMenus() { Restore(); }

    void Restore() {
        if (bar_ == nullptr) return;
        if (IsWindow(owner_) && GetMenu(owner_) == bar_) {
            for (int i : grayed_)
                EnableMenuItem(bar_, static_cast<UINT>(i), MF_BYPOSITION | MF_ENABLED);
            DrawMenuBar(owner_);
        }
        bar_ = nullptr;
    }

  private:
    HWND owner_;
    HMENU bar_ = nullptr;
    std::vector<int> grayed_;
};

bool KeptFromOwner(HWND owner, const MSG& message) {
    if (owner == nullptr || message.hwnd != owner) return false;
    switch (message.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            return true;
        case WM_DROPFILES:
            DragFinish(reinterpret_cast<HDROP>(message.wParam));
            return true;
    }
    return false;
}

}  // namespace

bool DialogPage::OnOk(HWND) {
    return true;
}

bool DialogPage::OnCommand(HWND, int, int) {
    return false;
}

bool DialogPage::OnPaint(HWND, HDC) {
    return false;
}

bool DialogPage::PreviewArgs(HWND, CommandArgs&) {
    return false;
}

void SetPreviewHost(PreviewHost* host) {
    previewHost = host;
}

INT_PTR RunDialogFrame(HINSTANCE instance, HWND owner, const DialogFrame& frame) {
    FrameRun run{&frame, false, {}, {}, false, false, IDCANCEL, nullptr, false};
    // A dialog that previews leaves its owner's canvas alive and runs the
    // frame's own loop; any other is a dialog box, modal over its owner.
    run.ownLoop = frame.previewCommand != nullptr && previewHost != nullptr;
    if (!run.ownLoop)
        return DialogBoxParamW(instance, MAKEINTRESOURCEW(frame.templateId), owner, DialogFrameProc,
                               reinterpret_cast<LPARAM>(&run));
    HWND dialog = CreateDialogParamW(instance, MAKEINTRESOURCEW(frame.templateId), owner,
                                     DialogFrameProc, reinterpret_cast<LPARAM>(&run));
    if (dialog == nullptr) return -1;
    OwnerMenus menus(owner);
    ShowWindow(dialog, SW_SHOW);
    if (run.focus != nullptr && IsWindow(run.focus)) SetFocus(run.focus);
    MSG message;
    while (!run.ended && IsWindow(dialog)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // The program ends: the loop that called the dialog hears it too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (KeptFromOwner(owner, message)) continue;
        if (!IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // EndDialog, which some callers use on any dialog, hides it.
        if (!run.ended && IsWindow(dialog) && !IsWindowVisible(dialog))
            EndFrame(dialog, run, IDCANCEL);
    }
    const bool active = GetActiveWindow() == dialog;
    menus.Restore();
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (active && owner != nullptr) SetActiveWindow(owner);
    return run.result;
}

int LabelShortfall(HWND dialog, const std::vector<LabelFieldRow>& rows) {
    int shortfall = 0;
    for (const LabelFieldRow& row : rows) {
        HWND label = LabelOf(dialog, row);
        if (label == nullptr) continue;
        const RECT place = PlaceOf(dialog, label);
        shortfall = std::max<int>(shortfall, TextWidth(label) - (place.right - place.left));
    }
    return shortfall;
}

std::wstring FieldText(HWND dialog, int id, int capacity, const wchar_t* blanks) {
    std::wstring text(static_cast<std::size_t>(capacity), L'\0');
    const UINT length = GetDlgItemTextW(dialog, id, text.data(), capacity);
    text.resize(length);
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void RefuseField(HWND dialog, int id, const std::wstring& message, bool selectText) {
    MessageBoxW(dialog, message.c_str(), L"Lumarin", MB_OK | MB_ICONWARNING);
    HWND box = GetDlgItem(dialog, id);
    SetFocus(box);
    if (selectText) SendMessageW(box, EM_SETSEL, 0, -1);
}

bool DecimalFieldInRange(HWND dialog, int id, double min, double max, double& value) {
    return ParseDecimalText(FieldText(dialog, id), value) && value >= min && value <= max;
}

bool WholeFieldInRange(HWND dialog, int id, int64_t min, int64_t max, int64_t& value) {
    return ParseWholeNumberText(FieldText(dialog, id), value) && value >= min && value <= max;
}
