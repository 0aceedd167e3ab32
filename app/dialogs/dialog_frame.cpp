// The modal dialog frame (dialog_frame.h).
#include "app/dialogs/dialog_frame.h"

#include <algorithm>

#include "app/dialogs/dialog_texts.h"
#include "commands/geometry_args.h"

namespace {

const DialogFrame* FrameOf(HWND dialog) {
    return reinterpret_cast<const DialogFrame*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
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

INT_PTR OnInitDialog(HWND dialog, LPARAM initParam) {
    SetWindowLongPtrW(dialog, GWLP_USERDATA, initParam);
    const DialogFrame& frame = *reinterpret_cast<const DialogFrame*>(initParam);
    // The template's texts in the current language, then a caption given at run time.
    ApplyDialogTexts(dialog, frame.templateId);
    if (frame.title != nullptr) SetWindowTextW(dialog, frame.title);
    HWND focus = frame.page->OnInit(dialog);
    // The texts are the page's now: the rows make room for them.
    const int shortfall = LabelShortfall(dialog, frame.rows);
    if (shortfall > 0) WidenLabelColumn(dialog, frame.rows, shortfall);
    if (focus != nullptr) SetFocus(focus);
    // FALSE: the focus has been placed; the dialog manager must not move it.
    return FALSE;
}

INT_PTR CALLBACK DialogFrameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog(dialog, lParam);
    const DialogFrame* frame = FrameOf(dialog);
    if (frame == nullptr) return FALSE;
    switch (message) {
        case WM_PAINT:
            OnPaint(dialog, *frame->page);
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    if (frame->page->OnOk(dialog)) EndDialog(dialog, IDOK);
                    return TRUE;
                // Escape and the close box arrive here as IDCANCEL too.
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
            }
            return frame->page->OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    }
    return FALSE;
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

INT_PTR RunDialogFrame(HINSTANCE instance, HWND owner, const DialogFrame& frame) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(frame.templateId), owner, DialogFrameProc,
                           reinterpret_cast<LPARAM>(&frame));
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
