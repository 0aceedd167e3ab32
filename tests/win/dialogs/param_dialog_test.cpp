// The parameter dialog, opened for real and answered from inside its modal
// loop: what it shows, how each slot's text becomes its value, and how it
// ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>

#include "app/dialogs/dialogs.h"
#include "tests/win/dialogs/dialog_test_support.h"

namespace {

// The slots' edit boxes, written out here rather than taken from the code
// under test, so that a wrong mapping cannot agree with itself.
constexpr int kSlotEdits[3] = {1001, 1002, 1005};

// The buffer holds 255 characters and the terminator, so a longer text comes back cut.
std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

// ES_READONLY is looked up in the control's current style, so the answer reflects what the dialog
// has done to the box by then, not only what its template says.
bool IsReadOnly(HWND dialog, int id) {
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & ES_READONLY) != 0;
}

// Slots 0 and 1 start switched on and slot 2 off. A test adjusts block where it needs other slots,
// then calls Run, whose callback does the checks and input that need a live dialog; the values are
// checked after Run returns.
class ParamDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        owner = CreateOwnerWindow();
        // A fatal failure here skips the test body, so no dialog is opened without an owner.
        ASSERT_NE(owner, nullptr);
        block = {};
        SetParamSlot(block, 0, true, L"閾値 (0～255)", 0, 255);
        SetParamSlot(block, 1, true, L"ノイズの割合 (0.0％～100.0％)", 0, 100);
        SetParamSlot(block, 2, false, L"使用しません", 0, 0);
        // Three different nonzero values, so that a slot left alone can be told from one that was
        // written. 33 also lies outside slot 2's range of 0 to 0: reading that slot's empty box
        // must change it to 0, while cancelling must leave 33.
        block.value[0] = 11;
        block.value[1] = 22;
        block.value[2] = 33;
    }
    void TearDown() override { DestroyWindow(owner); }

    // Opens the dialog with answer running inside it; fails the test when the
    // answer never ran.
    bool Run(std::function<void(HWND)> answer) {
        // The answer has to be armed first, because RunParamDialog does not return until the
        // dialog has ended. For the same reason the callbacks may capture the test's locals by
        // reference.
        AnswerNextDialog(std::move(answer));
        const bool ok = RunParamDialog(GetModuleHandleW(nullptr), owner, block);
        // A non-fatal check, as gtest's fatal ones cannot be used in a function that returns a
        // value. It also stops the timer before the next opening arms its own.
        EXPECT_TRUE(FinishAnswering()) << "the dialog was not answered";
        return ok;
    }

    HWND owner = nullptr;
    // Carries labels and ranges into the dialog and the values out of it. It lives as long as the
    // test, so a second opening starts with the values the first one left.
    ParamBlock block;
};

// The labels 1003, 1004 and 1006 belong to the boxes 1001, 1002 and 1005. The block still holds
// 11, 22 and 33 here, so the empty boxes show that old values are not offered as initial text.
TEST_F(ParamDialogTest, ShowsTheSlotLabelsWithEmptyBoxesAndTheCaretInTheFirst) {
    SetParamSlot(block, 0, true, L"正規分布の分散 (0.0～10000.0)", 0, 10000);
    SetParamSlot(block, 1, false, L"使用しません", 0, 0);
    SetParamSlot(block, 2, true, L"最大値 (0～255)", 0, 255);
    bool ownerDisabled = false;
    Run([&](HWND dialog) {
        wchar_t caption[64] = {};
        GetWindowTextW(dialog, caption, 64);
        EXPECT_STREQ(caption, L"パラメータの入力");
        EXPECT_EQ(ControlText(dialog, 1003), L"正規分布の分散 (0.0～10000.0)");
        EXPECT_EQ(ControlText(dialog, 1004), L"使用しません");
        EXPECT_EQ(ControlText(dialog, 1006), L"最大値 (0～255)");
        for (int id : kSlotEdits) EXPECT_EQ(ControlText(dialog, id), L"") << id;
        EXPECT_FALSE(IsReadOnly(dialog, 1001));
        EXPECT_TRUE(IsReadOnly(dialog, 1002));
        EXPECT_FALSE(IsReadOnly(dialog, 1005));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1001));
        // For an owned popup window GetParent returns the owner.
        EXPECT_EQ(GetParent(dialog), owner);
        // Recorded while the dialog is open, because the owner is enabled again by the time Run
        // returns.
        ownerDisabled = !IsWindowEnabled(owner);
        ClickButton(dialog, IDCANCEL);
    });
    EXPECT_TRUE(ownerDisabled) << "the dialog is not modal over its owner";
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A read-only edit box can still take the focus, which a disabled one could not.
TEST_F(ParamDialogTest, CaretStartsInTheFirstBoxEvenWhenItsSlotIsOff) {
    SetParamSlot(block, 0, false, L"使用しません", 0, 0);
    Run([&](HWND dialog) {
        EXPECT_TRUE(IsReadOnly(dialog, 1001));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1001));
        ClickButton(dialog, IDCANCEL);
    });
}

TEST_F(ParamDialogTest, NothingCanBeTypedIntoTheBoxOfASlotThatIsOff) {
    const bool ok = Run([&](HWND dialog) {
        TypeText(GetDlgItem(dialog, 1005), L"99");
        EXPECT_EQ(ControlText(dialog, 1005), L"");
        // The same kind of typing must work in a box that is on; otherwise the empty box 1005
        // could just mean that no characters arrived.
        TypeText(GetDlgItem(dialog, 1001), L"99");
        EXPECT_EQ(ControlText(dialog, 1001), L"99");
        ClickButton(dialog, IDOK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(block.value[0], 99);
    EXPECT_EQ(block.value[2], 0) << "an unused slot reads its empty box, clamped to 0..0";
}

// Each opening types one text into every slot, so that the three slots are
// seen to read their own boxes (1001, 1002, 1005) and clamp to their own
// ranges.
struct SlotCase {
    const wchar_t* text[3];
    double expected[3];
};

TEST_F(ParamDialogTest, OkTurnsEachSlotsTextIntoItsClampedValue) {
    // Slot 2 is off in SetUp and would refuse the typed text.
    SetParamSlot(block, 2, true, L"ガンマ値 (0.0～100.0)", 0, 100);
    // In the first row 300 is cut to 255, -5 is raised to 0, and 12abc gives its leading number
    // 12. 1e999 is too large for a double and must end at the upper limit 100, and -1e999 at the
    // lower limit 0. Leading blanks are skipped, an exponent counts (0.5e2 is 50), and text
    // without a number gives 0.
    const SlotCase cases[] = {
        {{L"300", L"-5", L"12abc"}, {255, 0, 12}},
        {{L"7.5", L"1e999", L""}, {7.5, 100, 0}},
        {{L"-1e999", L"  42.25", L"abc"}, {0, 42.25, 0}},
        {{L"255", L"100", L"0.5e2"}, {255, 100, 50}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "texts " << testing::PrintToString(std::wstring(c.text[0])) << ", "
                     << testing::PrintToString(std::wstring(c.text[1])) << ", "
                     << testing::PrintToString(std::wstring(c.text[2])));
        const bool ok = Run([&](HWND dialog) {
            for (int slot = 0; slot < 3; ++slot)
                TypeText(GetDlgItem(dialog, kSlotEdits[slot]), c.text[slot]);
            ClickButton(dialog, IDOK);
        });
        EXPECT_TRUE(ok);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(block.value[slot], c.expected[slot]) << "slot " << slot;
    }
}

TEST_F(ParamDialogTest, OnlyTheFirst63CharactersOfABoxAreRead) {
    // 63 zeros and then a 5: the 5 lies beyond what the dialog reads.
    const std::wstring text = std::wstring(63, L'0') + L"5";
    const bool ok = Run([&](HWND dialog) {
        // Set as a whole rather than typed, since a limit on typed length does not apply to text
        // set this way.
        SetDlgItemTextW(dialog, 1001, text.c_str());
        // 62 zeros and a 5 make exactly 63 characters, so this 5 must still be read. Together the
        // two boxes pin the limit from both sides: character 63 counts and character 64 does not.
        SetDlgItemTextW(dialog, 1002, (std::wstring(62, L'0') + L"5").c_str());
        ClickButton(dialog, IDOK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(block.value[0], 0);
    EXPECT_EQ(block.value[1], 5);
}

TEST_F(ParamDialogTest, EnterInAnyBoxActsAsOk) {
    for (int id : {1001, 1002}) {
        SCOPED_TRACE(id);
        // Put back before each round, so that the second round cannot pass on the 128 left by the
        // first.
        block.value[0] = 11;
        const bool ok = Run([&](HWND dialog) {
            TypeText(GetDlgItem(dialog, 1001), L"128");
            // PressKey posts to the window with the focus, so this decides which box receives
            // Enter. The text goes into box 1001 in both rounds; only the focus differs.
            SetFocus(GetDlgItem(dialog, id));
            PressKey(dialog, VK_RETURN);
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(block.value[0], 128);
    }
}

TEST_F(ParamDialogTest, CancelEscapeAndTheCloseBoxKeepTheValues) {
    struct Ending {
        const char* name;
        void (*end)(HWND dialog);
    };
    const Ending endings[] = {
        {"Cancel button", [](HWND dialog) { ClickButton(dialog, IDCANCEL); }},
        {"Escape", [](HWND dialog) { PressKey(dialog, VK_ESCAPE); }},
        {"close box", [](HWND dialog) { PressCloseBox(dialog); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const bool ok = Run([&](HWND dialog) {
            // 200 and 50 are within range and differ from 11 and 22, so an ending that stored the
            // boxes would show in the values.
            TypeText(GetDlgItem(dialog, 1001), L"200");
            TypeText(GetDlgItem(dialog, 1002), L"50");
            ending.end(dialog);
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(block.value[0], 11);
        EXPECT_EQ(block.value[1], 22);
        EXPECT_EQ(block.value[2], 33);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(ParamDialogTest, ASecondOpeningStartsEmptyWithTheNewLabels) {
    Run([&](HWND dialog) {
        TypeText(GetDlgItem(dialog, 1001), L"100");
        TypeText(GetDlgItem(dialog, 1002), L"12.5");
        ClickButton(dialog, IDOK);
    });
    // Fatal, because the zero expected below proves something only if the first opening really
    // stored 100.
    ASSERT_EQ(block.value[0], 100);
    SetParamSlot(block, 0, true, L"最小値 (0～255)", 0, 255);
    SetParamSlot(block, 1, true, L"最大値 (0～255)", 0, 255);
    const bool ok = Run([&](HWND dialog) {
        for (int id : kSlotEdits) EXPECT_EQ(ControlText(dialog, id), L"") << id;
        EXPECT_EQ(ControlText(dialog, 1003), L"最小値 (0～255)");
        EXPECT_EQ(ControlText(dialog, 1004), L"最大値 (0～255)");
        EXPECT_FALSE(IsReadOnly(dialog, 1002));
        ClickButton(dialog, IDOK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(block.value[0], 0) << "an untouched box reads as 0";
    EXPECT_EQ(block.value[1], 0);
}

TEST_F(ParamDialogTest, ASlotReadOnlyInOneOpeningTakesInputInTheNext) {
    Run([&](HWND dialog) { ClickButton(dialog, IDCANCEL); });  // slot 2 is off here
    SetParamSlot(block, 2, true, L"ガンマ値 (0.0～100.0)", 0, 100);
    const bool ok = Run([&](HWND dialog) {
        EXPECT_FALSE(IsReadOnly(dialog, 1005));
        TypeText(GetDlgItem(dialog, 1005), L"2.2");
        ClickButton(dialog, IDOK);
    });
    EXPECT_TRUE(ok);
    // Exact equality holds when the text is converted to the double nearest to 2.2, which is also
    // what the literal is.
    EXPECT_EQ(block.value[2], 2.2);
}

// The fixture's labels are short enough for their column, so the frame has no reason to widen it
// and the template's 186 by 82 units must come out unchanged.
TEST_F(ParamDialogTest, ControlsSitWhereTheTemplatePlacesThemInDialogUnits) {
    struct Place {
        int id;
        RECT units;  // x, y, width, height in dialog units
    };
    const Place places[] = {
        {IDOK, {75, 61, 50, 14}},  {IDCANCEL, {129, 61, 50, 14}}, {1001, {119, 7, 60, 14}},
        {1003, {7, 10, 110, 8}},   {1002, {119, 24, 60, 14}},     {1004, {7, 27, 110, 8}},
        {1005, {119, 41, 60, 14}}, {1006, {7, 44, 110, 8}},
    };
    Run([&](HWND dialog) {
        RECT size = {0, 0, 186, 82};
        MapDialogRect(dialog, &size);
        RECT client = {};
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
        for (const Place& place : places) {
            SCOPED_TRACE(place.id);
            // Mapped as the dialog manager maps a template: position and size
            // each on their own, so right is left + mapped width.
            RECT expected = place.units;
            // Mapping the right edge instead could differ by a pixel through rounding. With a base
            // width of 7 pixels, IDCANCEL's x of 129 units becomes 226 and its width of 50 becomes
            // 88, ending at 314, while the edge at 179 units would map to 313.
            MapDialogRect(dialog, &expected);
            RECT actual = {};
            GetWindowRect(GetDlgItem(dialog, place.id), &actual);
            // GetWindowRect gives screen coordinates; the rectangle is converted as two points
            // into the dialog's client coordinates.
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
            EXPECT_EQ(actual.left, expected.left);
            EXPECT_EQ(actual.top, expected.top);
            EXPECT_EQ(actual.right - actual.left, expected.right);
            EXPECT_EQ(actual.bottom - actual.top, expected.bottom);
        }
        ClickButton(dialog, IDCANCEL);
    });
}

// The -1 of a failed call is nonzero, so it would pass for success if it were merely tested as
// true. 64 is in range and not 0, so reading an empty box into the slot would be noticed.
TEST(ParamDialog, AModuleWithoutTheTemplateGivesFalseAndKeepsTheValues) {
    ParamBlock block = {};
    SetParamSlot(block, 0, true, L"閾値 (0～255)", 0, 255);
    block.value[0] = 64;
    // kernel32 has no dialog 105: DialogBoxParamW fails and returns -1.
    EXPECT_FALSE(RunParamDialog(GetModuleHandleW(L"kernel32.dll"), nullptr, block));
    EXPECT_EQ(block.value[0], 64);
}

}  // namespace

namespace {

// In client coordinates of the dialog, so the result compares directly with GetClientRect. Here
// right and bottom are edges, not the width and height of the template table above.
RECT PlaceIn(HWND dialog, int id) {
    RECT place = {};
    GetWindowRect(GetDlgItem(dialog, id), &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The label's text on one line in the label's own font.
int TextWidthOf(HWND dialog, int id) {
    HWND label = GetDlgItem(dialog, id);
    const std::wstring text = ControlText(dialog, id);
    HDC dc = GetDC(label);
    // A DC from GetDC does not start with the control's font; without this the width would be
    // measured in another font than the label shows.
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    return size.cx;
}

}  // namespace

// A label given at run time that is longer than the template's column (as an
// English text is) gets the room it needs: the column widens, the boxes and
// the buttons move right with it, and the dialog grows by as much.
TEST_F(ParamDialogTest, ALabelLongerThanItsColumnWidensTheDialogAndNothingOverlaps) {
    SetParamSlot(block, 1, true,
                 L"Share of the pixels that get noise (0.0% to 100.0%), spread evenly", 0, 100);
    // In slot order, so that an index pairs a label with its box in kSlotEdits.
    const int labels[3] = {1003, 1004, 1006};
    Run([&](HWND dialog) {
        RECT templateSize = {0, 0, 186, 82};
        MapDialogRect(dialog, &templateSize);
        // The template leaves 7 units to the right of IDCANCEL: it ends at 129 + 50 = 179 of 186.
        RECT margin = {0, 0, 7, 7};
        MapDialogRect(dialog, &margin);
        RECT client = {};
        GetClientRect(dialog, &client);
        EXPECT_GT(client.right, templateSize.right);
        // Only the width may grow: the long label must stay on its line rather than wrap and push
        // the rows down.
        EXPECT_EQ(client.bottom, templateSize.bottom);
        const RECT longLabel = PlaceIn(dialog, 1004);
        EXPECT_GE(longLabel.right - longLabel.left, TextWidthOf(dialog, 1004));
        for (int slot = 0; slot < 3; ++slot) {
            SCOPED_TRACE(slot);
            const RECT label = PlaceIn(dialog, labels[slot]);
            const RECT box = PlaceIn(dialog, kSlotEdits[slot]);
            // The short labels must be widened along with the long one, or the boxes would no
            // longer line up against a common edge.
            EXPECT_EQ(label.right, longLabel.right);  // one column
            EXPECT_GT(box.left, label.right);
            EXPECT_LE(box.right, client.right);
        }
        const RECT ok = PlaceIn(dialog, IDOK);
        const RECT cancel = PlaceIn(dialog, IDCANCEL);
        EXPECT_GE(ok.left, PlaceIn(dialog, labels[2]).left);
        EXPECT_LT(ok.right, cancel.left);
        EXPECT_EQ(client.right - cancel.right, margin.right);  // as far from the edge as before
        ClickButton(dialog, IDCANCEL);
    });
}
