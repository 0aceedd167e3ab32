// The frequency filters' dialog (frequency_dialog.h). OK reads the fields,
// refuses what the word would refuse (a radius that is not above 0, an outer
// radius not above the inner one, an order that is not a whole number from 1
// to 10), then writes the word's values (R[,R2],TYPE[,N]) and hands them to
// the row's own parser, so that the window and lumarin-batch take the same
// values the same way.
#include "app/dialogs/frequency_dialog.h"

#include <string>
#include <string_view>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "commands/geometry_args.h"
#include "frequency/frequency.h"
#include "text/text.h"

namespace {

enum class Filter { kLow, kHigh, kBand };

// The types in the order of the list, as the word names them.
constexpr const wchar_t* kTypeWords[] = {L"ideal", L"gauss", L"butterworth"};
constexpr TextId kTypeTexts[] = {TextId::kFrequencyIdeal, TextId::kFrequencyGauss,
                                 TextId::kFrequencyButterworth};
constexpr int kButterworth = 2;

// What the dialog offers: the defaults, then the values last taken.
struct Offer {
    std::wstring radius;
    std::wstring outer;
    int type;
    std::wstring order;
};
constexpr int kGaussType = 1;
const Offer kDefaults[] = {
    {L"30", L"", kGaussType, L"2"},
    {L"30", L"", kGaussType, L"2"},
    {L"10", L"50", kGaussType, L"2"},
};
Offer offers[] = {kDefaults[0], kDefaults[1], kDefaults[2]};

Offer& OfferFor(Filter filter) {
    return offers[static_cast<int>(filter)];
}

// A control's rectangle in the dialog's client coordinates.
RECT PlaceOf(HWND dialog, int id) {
    RECT place{};
    GetWindowRect(GetDlgItem(dialog, id), &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Hides the outer radius's row and moves everything below it up by the
// row's height; the dialog shrinks by as much.
void DropOuterRow(HWND dialog) {
    const RECT outer = PlaceOf(dialog, IDC_FREQUENCY_OUTER);
    const int rise = PlaceOf(dialog, IDC_FREQUENCY_TYPE).top - outer.top;
    ShowWindow(GetDlgItem(dialog, IDC_FREQUENCY_OUTER), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_FREQUENCY_OUTER_LABEL), SW_HIDE);
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        if (place.top >= outer.bottom)
            SetWindowPos(child, nullptr, place.left, place.top - rise, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window{};
    GetWindowRect(dialog, &window);
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top - rise, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int ChosenType(HWND dialog) {
    const LRESULT chosen = SendDlgItemMessageW(dialog, IDC_FREQUENCY_TYPE, CB_GETCURSEL, 0, 0);
    return chosen >= 0 && chosen <= kButterworth ? static_cast<int>(chosen) : kGaussType;
}

// The order is Butterworth's only.
void FollowType(HWND dialog) {
    const BOOL butterworth = ChosenType(dialog) == kButterworth;
    EnableWindow(GetDlgItem(dialog, IDC_FREQUENCY_ORDER), butterworth);
    EnableWindow(GetDlgItem(dialog, IDC_FREQUENCY_ORDER_LABEL), butterworth);
}

bool IsPositive(const std::wstring& text, double& value) {
    return ParseDecimalText(text, value) && value > 0.0;
}

class FrequencyPage : public DialogPage {
  public:
    FrequencyPage(Filter filter, const ProcessingCommand& command, CommandArgs& args)
        : filter_(filter), command_(command), args_(args) {}

    HWND OnInit(HWND dialog) override {
        const bool band = filter_ == Filter::kBand;
        SetDlgItemTextW(dialog, IDC_FREQUENCY_RADIUS_LABEL,
                        Text(band ? TextId::kFrequencyInnerRadius : TextId::kFrequencyRadius));
        SetDlgItemTextW(dialog, IDC_FREQUENCY_OUTER_LABEL, Text(TextId::kFrequencyOuterRadius));
        SetDlgItemTextW(dialog, IDC_FREQUENCY_TYPE_LABEL, Text(TextId::kFrequencyType));
        SetDlgItemTextW(dialog, IDC_FREQUENCY_ORDER_LABEL, Text(TextId::kFrequencyOrder));
        SetDlgItemTextW(dialog, IDOK, Text(TextId::kButtonOk));
        SetDlgItemTextW(dialog, IDCANCEL, Text(TextId::kButtonCancel));
        for (TextId type : kTypeTexts)
            SendDlgItemMessageW(dialog, IDC_FREQUENCY_TYPE, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(Text(type)));
        const Offer& offer = OfferFor(filter_);
        SetDlgItemTextW(dialog, IDC_FREQUENCY_RADIUS, offer.radius.c_str());
        SetDlgItemTextW(dialog, IDC_FREQUENCY_OUTER, offer.outer.c_str());
        SendDlgItemMessageW(dialog, IDC_FREQUENCY_TYPE, CB_SETCURSEL, offer.type, 0);
        SetDlgItemTextW(dialog, IDC_FREQUENCY_ORDER, offer.order.c_str());
        FollowType(dialog);
        if (!band) DropOuterRow(dialog);
        HWND radius = GetDlgItem(dialog, IDC_FREQUENCY_RADIUS);
        SendMessageW(radius, EM_SETSEL, 0, -1);
        return radius;
    }

    bool OnCommand(HWND dialog, int id, int code) override {
        if (id != IDC_FREQUENCY_TYPE) return false;
        if (code == CBN_SELCHANGE) FollowType(dialog);
        return true;
    }

    bool OnOk(HWND dialog) override {
        Offer taken;
        CommandArgs parsed = args_;
        const Refusal refusal = Read(dialog, taken, parsed);
        if (refusal.field != 0) return Refuse(dialog, refusal.field, refusal.message);
        args_ = parsed;
        const bool band = filter_ == Filter::kBand;
        if (taken.type != kButterworth) taken.order = OfferFor(filter_).order;
        if (!band) taken.outer = OfferFor(filter_).outer;
        OfferFor(filter_) = taken;
        return true;
    }

    bool PreviewArgs(HWND dialog, CommandArgs& args) override {
        Offer taken;
        CommandArgs parsed = args;
        if (Read(dialog, taken, parsed).field != 0) return false;
        args.extra = parsed.extra;
        for (int i = 0; i < kParamSlotCount; ++i) args.values[i] = parsed.values[i];
        return true;
    }

  private:
    // The field that OK refuses and why; field 0 when the values are taken.
    struct Refusal {
        int field;
        TextId message;
    };

    // The fields as OK takes them: the offer they make and, in parsed, what
    // the row's word with them gives.
    Refusal Read(HWND dialog, Offer& taken, CommandArgs& parsed) const {
        const bool band = filter_ == Filter::kBand;
        taken = {FieldText(dialog, IDC_FREQUENCY_RADIUS),
                 band ? FieldText(dialog, IDC_FREQUENCY_OUTER) : L"", ChosenType(dialog),
                 FieldText(dialog, IDC_FREQUENCY_ORDER)};
        double radius = 0.0;
        double outer = 0.0;
        if (!IsPositive(taken.radius, radius))
            return {IDC_FREQUENCY_RADIUS, TextId::kFrequencyRadiusRefused};
        if (band && !(IsPositive(taken.outer, outer) && outer > radius))
            return {IDC_FREQUENCY_OUTER, TextId::kFrequencyOuterRefused};
        int64_t order = 0;
        if (taken.type == kButterworth && !(ParseWholeNumberText(taken.order, order) &&
                                            order >= 1 && order <= kMaxButterworthOrder))
            return {IDC_FREQUENCY_ORDER, TextId::kFrequencyOrderRefused};
        std::wstring word = taken.radius;
        if (band) word += L"," + taken.outer;
        word += std::wstring(L",") + kTypeWords[taken.type];
        if (taken.type == kButterworth) word += L"," + taken.order;
        // The checks above are the parser's own; a value they let through and
        // it refuses still keeps the dialog open.
        if (!command_.parseValues(word, true, parsed).empty())
            return {IDC_FREQUENCY_RADIUS, TextId::kFrequencyRadiusRefused};
        return {0, TextId::kFrequencyRadiusRefused};
    }

    static bool Refuse(HWND dialog, int id, TextId message) {
        RefuseField(dialog, id, Text(message));
        return false;
    }

    Filter filter_;
    const ProcessingCommand& command_;
    CommandArgs& args_;
};

}  // namespace

void ForgetFrequencyDialogValues() {
    for (int i = 0; i < 3; ++i) offers[i] = kDefaults[i];
}

bool RunFrequencyDialog(HINSTANCE instance, HWND owner, const ProcessingCommand& command,
                        CommandArgs& args) {
    const std::string_view name = command.batchName;
    const Filter filter = name == "bandpass"   ? Filter::kBand
                          : name == "highpass" ? Filter::kHigh
                                               : Filter::kLow;
    if (command.parseValues == nullptr) return false;
    FrequencyPage page(filter, command, args);
    const TextId title = filter == Filter::kBand   ? TextId::kFrequencyBandpassTitle
                         : filter == Filter::kHigh ? TextId::kFrequencyHighpassTitle
                                                   : TextId::kFrequencyLowpassTitle;
    const DialogFrame frame{IDD_FREQUENCY_DIALOG,
                            &page,
                            Text(title),
                            {{IDC_FREQUENCY_RADIUS_LABEL, IDC_FREQUENCY_RADIUS},
                             {IDC_FREQUENCY_OUTER_LABEL, IDC_FREQUENCY_OUTER},
                             {IDC_FREQUENCY_TYPE_LABEL, IDC_FREQUENCY_TYPE},
                             {IDC_FREQUENCY_ORDER_LABEL, IDC_FREQUENCY_ORDER}},
                            {},
                            &command};
    return RunDialogFrame(instance, owner, frame) == IDOK;
}
