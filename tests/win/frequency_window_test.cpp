// The frequency domain as the window runs it: パワースペクトル runs at once;
// ローパス, ハイパス and バンドパス ask in their dialog (the radius or the two
// radii, the type, Butterworth's order) and give the bytes of the row with the
// same word; a refused value keeps the dialog open with a warning and runs
// nothing; Cancel changes nothing; the values taken are offered again; inside
// a selection only the rectangle changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/frequency_dialog.h"
#include "app/document/document.h"
#include "app/resources/menu_ids.h"
#include "commands/command_table.h"
#include "image/wide_text.h"
#include "tests/win/app_test_fixture.h"
#include "text/text.h"

namespace {

// The list's items, in the dialog's order.
constexpr int kIdeal = 0;
// The word leaves this type unnamed: L"3" stands for radius 3 with Gauss, while the other two
// types are spelled out after the radius.
constexpr int kGauss = 1;
constexpr int kButterworth = 2;

// Each test starts from the same 37 x 23 gradient in a shown window. Expected results come from
// the command table, so the tests check that the window and dialog hand over the right values, not
// that the filter's arithmetic is right.
class FrequencyWindowTest : public MainWindowTest {
  protected:
    // The dialog's remembered values outlive a test, so they are forgotten first; otherwise the
    // defaults checked below (radius 30, Gauss, order 2) would depend on which test ran before. A
    // failed load here keeps the test body from running.
    void SetUp() override {
        MainWindowTest::SetUp();
        ForgetFrequencyDialogValues();
        CreateShown();
        Drop({WriteFixture(L"colours.bmp", 37, 23, Gradient)});
        ASSERT_NE(app.document.current.red, nullptr);
    }

    static ImageRecord CopyOfCurrent() {
        // The copy has its own planes, so it keeps the old pixels while commands rewrite the
        // document. Whoever receives it releases it with ClearImage.
        ImageRecord copy;
        ResetImage(copy);
        CopyImage(copy, app.document.current);
        return copy;
    }

    // start with the step named run on it as the table runs it (its word's
    // values, inside region when one is given).
    static ImageRecord Expected(const ImageRecord& start, const char* name, const wchar_t* values,
                                std::optional<PixelRect> region = std::nullopt) {
        ImageRecord image;
        ResetImage(image);
        CopyImage(image, start);
        // The result is dereferenced at once, so name has to be one that the command table knows.
        const ProcessingCommand& command = *FindCommandByName(name);
        CommandArgs args{};
        if (values != nullptr) {
            // parseValues reports a refusal as a message and success as an empty string. With null
            // values the args keep their zero-initialised state, which is how the spectrum runs.
            EXPECT_EQ(command.parseValues(values, true, args), "") << ToUtf8(values);
        }
        // The rectangle is not part of the word: it travels beside the parsed values, and nullopt
        // means the whole image.
        args.region = region;
        RunCommand(command, image, args);
        return image;
    }
};

std::wstring ControlText(HWND dialog, int id) {
    // Zero-filled, so a control that is missing reads as an empty string. Text beyond 255
    // characters is cut.
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

// Chooses a type as the user does: the list's selection, then its notification.
void ChooseType(HWND dialog, int type) {
    HWND list = GetDlgItem(dialog, IDC_FREQUENCY_TYPE);
    SendMessageW(list, CB_SETCURSEL, type, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE of its own. Without this message the dialog would not
    // learn of the new type and the order box would keep its old enabled state.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_FREQUENCY_TYPE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

bool Shown(HWND dialog, int id) {
    // IsWindowVisible also looks at the parents, so this is true only while the dialog itself is
    // on the screen.
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// How much wider the type list's widest item is than the box that shows the
// chosen one (pixels, in the list's font); 0 when every item fits.
int TypeItemShortfall(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FREQUENCY_TYPE);
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless the structure's size is filled in beforehand.
    info.cbSize = sizeof(info);
    // A failed query returns a large shortfall instead of 0, so that the callers' comparison with
    // 0 fails and does not pass unnoticed.
    if (!GetComboBoxInfo(list, &info)) return 1000;
    HDC dc = GetDC(list);
    // A fresh device context holds the system font; measuring with it would give widths that
    // differ from what the list draws.
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    int shortfall = 0;
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no buffer size, so every item has to be shorter than 128 characters.
        wchar_t item[128] = {};
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        SIZE size{};
        GetTextExtentPoint32W(dc, item, lstrlenW(item), &size);
        // The maximum starts at 0, so items with room to spare never make it negative: widths of
        // 70 and 95 in a box of 90 give 5.
        shortfall = std::max<int>(shortfall, size.cx - (info.rcItem.right - info.rcItem.left));
    }
    // The old font goes back before the release, because a device context should not be given up
    // with a borrowed object still selected.
    SelectObject(dc, previous);
    ReleaseDC(list, dc);
    return shortfall;
}

// What a test types into the dialog. A null outer or order leaves that box as the dialog filled
// it, whereas L"" empties it; the radius is always written.
struct Filled {
    const wchar_t* radius;
    const wchar_t* outer;  // the band-pass only
    int type;
    const wchar_t* order;  // Butterworth only
};

// The action holds a copy of the values, because it runs later, when the dialog opens, and the
// Filled passed in is often a temporary. The texts are still only pointers, here to literals.
DialogAnswerer::Action Fill(const Filled& values) {
    return [values](HWND dialog) {
        SetDlgItemTextW(dialog, IDC_FREQUENCY_RADIUS, values.radius);
        if (values.outer != nullptr) SetDlgItemTextW(dialog, IDC_FREQUENCY_OUTER, values.outer);
        // The type is chosen before the order is typed, as a user must do it: the order box is
        // greyed until Butterworth is selected.
        ChooseType(dialog, values.type);
        if (values.order != nullptr) SetDlgItemTextW(dialog, IDC_FREQUENCY_ORDER, values.order);
    };
}

// The cases run one after another on the same document, so each filters the result of the one
// before. That is why the starting image is copied anew in every round.
TEST_F(FrequencyWindowTest, EachItemGivesTheBytesOfItsWord) {
    struct Case {
        int item;
        const char* name;
        Filled typed;
        const wchar_t* word;  // null: no dialog
        const wchar_t* caption;
    };
    // The typed text and the word differ on purpose in places: L" 3 " shows that blanks around a
    // number are accepted, and the orders 4 and 10 appear in the word only with Butterworth.
    const Case cases[] = {
        {IDM_SPECTRUM, "spectrum", {}, nullptr, nullptr},
        {IDM_LOWPASS,
         "lowpass",
         {L"4.5", nullptr, kIdeal, nullptr},
         L"4.5,ideal",
         L"ローパスフィルタ"},
        {IDM_LOWPASS, "lowpass", {L" 3 ", nullptr, kGauss, nullptr}, L"3", L"ローパスフィルタ"},
        {IDM_HIGHPASS,
         "highpass",
         {L"3", nullptr, kButterworth, L"4"},
         L"3,butterworth,4",
         L"ハイパスフィルタ"},
        {IDM_HIGHPASS,
         "highpass",
         {L"2.25", nullptr, kGauss, nullptr},
         L"2.25",
         L"ハイパスフィルタ"},
        {IDM_BANDPASS, "bandpass", {L"2", L"9", kGauss, nullptr}, L"2,9", L"バンドパスフィルタ"},
        {IDM_BANDPASS,
         "bandpass",
         {L"1.5", L"6", kButterworth, L"10"},
         L"1.5,6,butterworth,10",
         L"バンドパスフィルタ"},
    };
    for (const Case& c : cases) {
        const ImageRecord before = CopyOfCurrent();
        DialogAnswerer answers;
        // The answer is queued before the command is sent, since the dialog opens and closes
        // inside the Command call.
        if (c.word != nullptr) answers.Then(InspectThenPress(Fill(c.typed), IDOK));
        Command(c.item);
        // For the spectrum this count of 0 is the proof that no dialog came up. For the others the
        // test has to stop here when it fails, because the next check reads the first entry.
        ASSERT_EQ(answers.seen().size(), c.word != nullptr ? 1u : 0u) << c.name;
        if (c.word != nullptr) {
            EXPECT_EQ(answers.seen()[0].caption, c.caption) << c.name;
        }
        ImageRecord expected = Expected(before, c.name, c.word);
        EXPECT_TRUE(SamePlanes(app.document.current, expected)) << c.name << " " << ToUtf8(c.word);
        // Both sides of the comparison above run the same command, so a filter that did nothing
        // would pass it. This check rules that out.
        EXPECT_FALSE(SamePlanes(app.document.current, before)) << c.name << " changed nothing";
        ClearImage(expected);
        ClearImage(const_cast<ImageRecord&>(before));
    }
}

// Each filter's dialog is inspected and then cancelled. Cancel keeps nothing, so the type changes
// made while inspecting one dialog do not alter the defaults that the next one is expected to
// show.
TEST_F(FrequencyWindowTest, TheDialogShowsTheRowsOfItsFilterAndTheOrderOnlyForButterworth) {
    struct Case {
        int item;
        bool band;
    };
    for (const Case c :
         {Case{IDM_LOWPASS, false}, Case{IDM_HIGHPASS, false}, Case{IDM_BANDPASS, true}}) {
        DialogAnswerer answers;
        answers.Then(InspectThenPress(
            [&](HWND dialog) {
                EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_FREQUENCY_RADIUS));
                EXPECT_EQ(Shown(dialog, IDC_FREQUENCY_OUTER), c.band);
                EXPECT_EQ(Shown(dialog, IDC_FREQUENCY_OUTER_LABEL), c.band);
                // One label serves all three filters, and its text changes with the filter: only
                // the band-pass has to tell an inner radius from an outer one.
                EXPECT_EQ(ControlText(dialog, IDC_FREQUENCY_RADIUS_LABEL),
                          c.band ? L"内側の半径 R1(&R) (ピクセル)" : L"半径(&R) (ピクセル)");
                // Gauss by default, order 2 but greyed until Butterworth is chosen.
                EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_FREQUENCY_TYPE, CB_GETCURSEL, 0, 0),
                          kGauss);
                EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_FREQUENCY_TYPE, CB_GETCOUNT, 0, 0), 3);
                EXPECT_EQ(ControlText(dialog, IDC_FREQUENCY_ORDER), L"2");
                EXPECT_FALSE(Enabled(dialog, IDC_FREQUENCY_ORDER));
                ChooseType(dialog, kButterworth);
                EXPECT_TRUE(Enabled(dialog, IDC_FREQUENCY_ORDER));
                // Going back to another type has to grey the box again; checking only the way to
                // Butterworth would miss a box that stays enabled.
                ChooseType(dialog, kIdeal);
                EXPECT_FALSE(Enabled(dialog, IDC_FREQUENCY_ORDER));
                // Every label fits; the rows stand above the buttons, inside the dialog.
                const std::vector<LabelFieldRow> rows = {
                    {IDC_FREQUENCY_RADIUS_LABEL, IDC_FREQUENCY_RADIUS},
                    {IDC_FREQUENCY_TYPE_LABEL, IDC_FREQUENCY_TYPE},
                    {IDC_FREQUENCY_ORDER_LABEL, IDC_FREQUENCY_ORDER}};
                // The outer radius is not among these rows because two of the three filters hide
                // it.
                EXPECT_EQ(LabelShortfall(dialog, rows), 0);
                EXPECT_EQ(TypeItemShortfall(dialog), 0);
                RECT order{}, ok{}, client{};
                GetWindowRect(GetDlgItem(dialog, IDC_FREQUENCY_ORDER), &order);
                GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
                // Both rectangles are still in screen coordinates here. The comparison has to
                // precede the mapping below, which converts only the OK button's.
                EXPECT_LT(order.bottom, ok.top);
                GetClientRect(dialog, &client);
                // A RECT is mapped as two points. Afterwards ok is in the dialog's client
                // coordinates and can be compared with client: if client.bottom is 200, the button
                // must end between 180 and 196.
                MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&ok), 2);
                EXPECT_LE(ok.bottom, client.bottom);
                EXPECT_GE(client.bottom - ok.bottom, 4) << "the buttons touch the edge";
                EXPECT_LE(client.bottom - ok.bottom, 20) << "a gap below the buttons";
            },
            IDCANCEL));
        Command(c.item);
        ASSERT_EQ(answers.seen().size(), 1u);
    }
}

TEST_F(FrequencyWindowTest, ARefusedValueKeepsTheDialogAndRunsNothing) {
    struct Bad {
        int item;
        Filled typed;
        // The box that has to hold the focus once the warning is gone.
        int field;             // where the focus goes back
        const wchar_t* named;  // in the warning
    };
    // The cases sit at the edges of what is accepted: order 0 and 11 (10 passes in the test
    // above), an order that is not whole, a radius of 0, and an R2 that is equal to R1 or below
    // it. With R1 = 0 and R2 = 5 the complaint is about R1.
    const Bad bad[] = {
        {IDM_LOWPASS, {L"0", nullptr, kGauss, nullptr}, IDC_FREQUENCY_RADIUS, L"半径"},
        {IDM_LOWPASS, {L"-2", nullptr, kIdeal, nullptr}, IDC_FREQUENCY_RADIUS, L"半径"},
        {IDM_LOWPASS, {L"abc", nullptr, kGauss, nullptr}, IDC_FREQUENCY_RADIUS, L"半径"},
        {IDM_HIGHPASS, {L"", nullptr, kGauss, nullptr}, IDC_FREQUENCY_RADIUS, L"半径"},
        {IDM_HIGHPASS, {L"3,4", nullptr, kGauss, nullptr}, IDC_FREQUENCY_RADIUS, L"半径"},
        {IDM_HIGHPASS, {L"3", nullptr, kButterworth, L"0"}, IDC_FREQUENCY_ORDER, L"次数"},
        {IDM_HIGHPASS, {L"3", nullptr, kButterworth, L"11"}, IDC_FREQUENCY_ORDER, L"次数"},
        {IDM_LOWPASS, {L"3", nullptr, kButterworth, L"2.5"}, IDC_FREQUENCY_ORDER, L"次数"},
        {IDM_BANDPASS, {L"5", L"5", kGauss, nullptr}, IDC_FREQUENCY_OUTER, L"R2"},
        {IDM_BANDPASS, {L"6", L"5", kIdeal, nullptr}, IDC_FREQUENCY_OUTER, L"R2"},
        {IDM_BANDPASS, {L"0", L"5", kGauss, nullptr}, IDC_FREQUENCY_RADIUS, L"半径"},
        {IDM_BANDPASS, {L"2", L"", kGauss, nullptr}, IDC_FREQUENCY_OUTER, L"R2"},
        {IDM_BANDPASS, {L"2", L"8", kButterworth, L"x"}, IDC_FREQUENCY_ORDER, L"次数"},
    };
    // One copy serves all the cases, since none of them may change the document.
    const ImageRecord before = CopyOfCurrent();
    for (const Bad& b : bad) {
        DialogAnswerer refusals;
        bool stayed = false;
        HWND focus = nullptr;
        HWND field = nullptr;
        refusals.Then([&](HWND dialog) {
            Fill(b.typed)(dialog);
            // Sent, not posted: the call returns after the second queued answer has closed the
            // warning, so the lines below see the dialog as the refusal left it.
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);  // the warning comes and goes inside
            stayed = IsWindow(dialog) != FALSE;
            focus = GetFocus();
            field = GetDlgItem(dialog, b.field);
            // Posted, so that the dialog closes only after this action has returned.
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        refusals.Then(PressButton(IDOK));  // the warning
        Command(b.item);
        // Two windows, the dialog and the warning. A count of 1 would mean that the value was
        // accepted.
        ASSERT_EQ(refusals.seen().size(), 2u) << ToUtf8(b.typed.radius);
        EXPECT_EQ(refusals.seen()[1].caption, L"Lumarin");
        EXPECT_NE(refusals.seen()[1].text.find(b.named), std::wstring::npos)
            << ToUtf8(refusals.seen()[1].text);
        EXPECT_TRUE(stayed) << ToUtf8(b.typed.radius);
        // The dialog is gone by now, so the two handles are only compared as values and never
        // used.
        EXPECT_EQ(focus, field) << ToUtf8(b.typed.radius);
        EXPECT_TRUE(SamePlanes(app.document.current, before)) << ToUtf8(b.typed.radius);
    }
    ClearImage(const_cast<ImageRecord&>(before));
}

TEST_F(FrequencyWindowTest, CancelChangesNothingAndTheValuesTakenAreOfferedAgain) {
    const ImageRecord loaded = CopyOfCurrent();
    {
        DialogAnswerer answers;
        // The typed 7 is dropped by Cancel, so the second opening has to show the default 30.
        answers.Then(InspectThenPress(Fill({L"7", nullptr, kIdeal, nullptr}), IDCANCEL));
        answers.Then(InspectThenPress(
            [](HWND dialog) { EXPECT_EQ(ControlText(dialog, IDC_FREQUENCY_RADIUS), L"30"); },
            IDCANCEL));
        // The queued answers are used up in order, one for each opening of the dialog.
        Command(IDM_LOWPASS);
        Command(IDM_LOWPASS);
        ASSERT_EQ(answers.seen().size(), 2u);
        EXPECT_TRUE(SamePlanes(app.document.current, loaded)) << "Cancel ran the filter";
        EXPECT_FALSE(DocumentHasUnsavedSteps()) << "Cancel recorded a step";
    }
    {
        // What OK took is offered again; what Cancel left is not.
        DialogAnswerer answers;
        // The next opening is cancelled with other values, so the third shows whether the dialog
        // remembers what was taken by OK or merely what was typed last.
        answers.Then(InspectThenPress(Fill({L"2.5", L"12", kButterworth, L"3"}), IDOK));
        answers.Then(InspectThenPress(Fill({L"1", L"3", kIdeal, nullptr}), IDCANCEL));
        answers.Then(InspectThenPress(
            [](HWND dialog) {
                EXPECT_EQ(ControlText(dialog, IDC_FREQUENCY_RADIUS), L"2.5");
                EXPECT_EQ(ControlText(dialog, IDC_FREQUENCY_OUTER), L"12");
                EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_FREQUENCY_TYPE, CB_GETCURSEL, 0, 0),
                          kButterworth);
                EXPECT_EQ(ControlText(dialog, IDC_FREQUENCY_ORDER), L"3");
                // No type was chosen in this opening, so the dialog itself has to enable the box
                // when it starts with a remembered Butterworth.
                EXPECT_TRUE(Enabled(dialog, IDC_FREQUENCY_ORDER));
            },
            IDOK));
        Command(IDM_BANDPASS);
        Command(IDM_BANDPASS);  // cancelled
        Command(IDM_BANDPASS);  // the same values again
        ASSERT_EQ(answers.seen().size(), 3u);
    }
    // OK was pressed twice with the same values and Cancel once, so the expected image is the
    // filter run on its own output, starting from the loaded image.
    ImageRecord once = Expected(loaded, "bandpass", L"2.5,12,butterworth,3");
    ImageRecord twice = Expected(once, "bandpass", L"2.5,12,butterworth,3");
    EXPECT_TRUE(SamePlanes(app.document.current, twice));
    ClearImage(once);
    ClearImage(twice);
    ClearImage(const_cast<ImageRecord&>(loaded));
}

TEST_F(FrequencyWindowTest, InsideASelectionOnlyTheRectangleChanges) {
    // Columns 5 to 24 and rows 3 to 15, which leaves pixels of the 37 x 23 image outside on all
    // four sides.
    const PixelRect rect{5, 3, 20, 13};
    struct Case {
        int item;
        const char* name;
        Filled typed;
        const wchar_t* word;
    };
    const Case cases[] = {
        {IDM_SPECTRUM, "spectrum", {}, nullptr},
        {IDM_HIGHPASS, "highpass", {L"2", nullptr, kGauss, nullptr}, L"2"},
        {IDM_BANDPASS, "bandpass", {L"1", L"4", kIdeal, nullptr}, L"1,4,ideal"},
    };
    for (const Case& c : cases) {
        // The selection is set again for each case, so that no case depends on what the previous
        // command did with it.
        SetSelection(window, rect);
        const ImageRecord before = CopyOfCurrent();
        DialogAnswerer answers;
        if (c.word != nullptr) answers.Then(InspectThenPress(Fill(c.typed), IDOK));
        Command(c.item);
        ImageRecord expected = Expected(before, c.name, c.word, rect);
        EXPECT_TRUE(SamePlanes(app.document.current, expected)) << c.name;
        // The rectangle's own result: it changed, and nothing outside did.
        bool changedInside = false;
        // The comparison above would also pass if the command ignored the region, because both
        // sides would ignore it alike. Walking the pixels checks the rectangle independently.
        for (int y = 0; y < before.Height(); ++y) {
            for (int x = 0; x < before.Width(); ++x) {
                const bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y &&
                                    y < rect.y + rect.height;
                const bool same =
                    ImagePixel(app.document.current, x, y) == ImagePixel(before, x, y);
                // A single changed pixel inside is enough, as some may keep their value by chance.
                // Outside, the first difference ends the test.
                if (inside)
                    changedInside |= !same;
                else
                    ASSERT_TRUE(same) << c.name << " changed " << x << "," << y;
            }
        }
        EXPECT_TRUE(changedInside) << c.name;
        ClearImage(expected);
        ClearImage(const_cast<ImageRecord&>(before));
    }
}

// The band-pass is used because it shows every row of the dialog, the outer radius included, so
// all the English labels can be measured.
TEST_F(FrequencyWindowTest, TheDialogSpeaksTheCurrentLanguage) {
    SetLanguage(Language::kEnglish);
    DialogAnswerer answers;
    answers.Then([](HWND dialog) {
        EXPECT_EQ(ControlText(dialog, IDC_FREQUENCY_RADIUS_LABEL), L"Inner &radius R1 (pixels)");
        EXPECT_EQ(ControlText(dialog, IDC_FREQUENCY_OUTER_LABEL), L"&Outer radius R2 (pixels)");
        EXPECT_EQ(ControlText(dialog, IDCANCEL), L"Cancel");
        wchar_t item[64] = {};
        SendDlgItemMessageW(dialog, IDC_FREQUENCY_TYPE, CB_GETLBTEXT, kButterworth,
                            reinterpret_cast<LPARAM>(item));
        EXPECT_STREQ(item, L"Butterworth");
        const std::vector<LabelFieldRow> rows = {{IDC_FREQUENCY_RADIUS_LABEL, IDC_FREQUENCY_RADIUS},
                                                 {IDC_FREQUENCY_OUTER_LABEL, IDC_FREQUENCY_OUTER},
                                                 {IDC_FREQUENCY_TYPE_LABEL, IDC_FREQUENCY_TYPE},
                                                 {IDC_FREQUENCY_ORDER_LABEL, IDC_FREQUENCY_ORDER}};
        EXPECT_EQ(LabelShortfall(dialog, rows), 0);
        EXPECT_EQ(TypeItemShortfall(dialog), 0);
        // A radius of 0 is refused, which brings up the warning so that its language can be
        // checked as well.
        SetDlgItemTextW(dialog, IDC_FREQUENCY_RADIUS, L"0");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);  // the warning comes and goes inside
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    answers.Then(PressButton(IDOK));  // the warning
    Command(IDM_BANDPASS);
    // Japanese comes back before the first assertion that can leave the test, so that a failure
    // does not pass English on to the tests that follow.
    SetLanguage(Language::kJapanese);
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(answers.seen()[0].caption, L"Band-pass Filter");
    EXPECT_EQ(answers.seen()[1].text, L"Enter the radius as a number above 0.");
}

}  // namespace
