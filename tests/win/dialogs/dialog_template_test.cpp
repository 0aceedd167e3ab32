// The compiled dialog templates 105 and 106, read back from the program's own
// resources: language, caption, font, styles, and every control in template
// order. These are what the resource compiler made of dialogs.rc, including
// its conversion of the UTF-8 texts.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/dialog_ids.h"

namespace {

// Reads compiled dialog templates byte by byte into plain structs and compares them with expected
// values. LoadDialogTemplate walks the resource with a TemplateReader that only moves forward, so
// the order of its reads has to be the order of the binary format. The resulting DialogTemplate
// holds one ControlTemplate per control; ExpectDialogFrame checks the header and font,
// ExpectControls the controls by position. The tests fill ControlTemplate by position too, so its
// field order must match their tables.
struct ControlTemplate {
    std::wstring className;  // the predefined classes by name
    std::wstring text;
    DWORD id;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
};

// The defaults stand when the resource is not found, and the font fields also keep them when the
// style has no DS_SETFONT.
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring menu, windowClass, caption;
    WORD pointSize = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::wstring typeface;
    std::vector<ControlTemplate> controls;
};

// A cursor over the template bytes. It knows the start but no end, so a caller may read only what
// the format says comes next.
class TemplateReader {
  public:
    explicit TemplateReader(const BYTE* start) : base_(start), at_(start) {}
    template <typename T>
    T Read() {
        // Copying the bytes lets any T be read without its address having to suit T's alignment.
        T value;
        std::memcpy(&value, at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    std::wstring ReadString() {
        std::wstring text;
        // The terminator is consumed as well, so the cursor ends on the next field; an empty
        // string takes two bytes.
        for (wchar_t c = Read<wchar_t>(); c != L'\0'; c = Read<wchar_t>()) text += c;
        return text;
    }
    // A string, or 0xFFFF followed by an ordinal, given here as "#n".
    std::wstring ReadNameOrOrdinal() {
        // Looks at the word without moving: if it is not 0xFFFF it is already the first character
        // or the terminator, and ReadString has to see it.
        WORD first;
        std::memcpy(&first, at_, sizeof(first));
        if (first == 0xFFFF) {
            // Steps over the marker, so that the words 0xFFFF, 0x0080 become "#128".
            at_ += 2;
            return L"#" + std::to_wstring(Read<WORD>());
        }
        return ReadString();
    }
    // Alignment counts from the start of the template: offset 30 moves to 32, and 32 stays.
    void AlignTo4() {
        while ((at_ - base_) % 4 != 0) ++at_;
    }
    void Skip(size_t bytes) { at_ += bytes; }

  private:
    const BYTE* base_;
    const BYTE* at_;
};

// Any other ordinal stays in its "#n" form, so a failed comparison shows the number that was
// found.
std::wstring PredefinedClassName(const std::wstring& nameOrOrdinal) {
    if (nameOrOrdinal == L"#128") return L"Button";
    if (nameOrOrdinal == L"#129") return L"Edit";
    if (nameOrOrdinal == L"#130") return L"Static";
    return nameOrOrdinal;
}

DialogTemplate LoadDialogTemplate(int id) {
    DialogTemplate result;
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(id),
                                     MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
    EXPECT_NE(resource, nullptr) << "no Japanese dialog " << id;
    // EXPECT_NE does not leave the function, so this return keeps a null resource from being
    // loaded and read.
    if (resource == nullptr) return result;
    const BYTE* start = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    TemplateReader reader(start);
    // An extended template starts with version 1 and then 0xFFFF. If either differs, the layout
    // assumed by the reads below does not apply.
    EXPECT_EQ(reader.Read<WORD>(), 1) << "dlgVer";
    EXPECT_EQ(reader.Read<WORD>(), 0xFFFF) << "signature of an extended template";
    reader.Read<DWORD>();  // helpID
    result.exStyle = reader.Read<DWORD>();
    result.style = reader.Read<DWORD>();
    // The count stands here, but the controls follow only after the strings and the font, so it is
    // kept for the loop.
    const WORD count = reader.Read<WORD>();
    result.x = reader.Read<short>();
    result.y = reader.Read<short>();
    result.cx = reader.Read<short>();
    result.cy = reader.Read<short>();
    result.menu = reader.ReadNameOrOrdinal();
    result.windowClass = reader.ReadNameOrOrdinal();
    result.caption = reader.ReadString();
    // These fields are in the bytes only when DS_SETFONT is set; reading them without it would eat
    // into the first control.
    if (result.style & DS_SETFONT) {
        result.pointSize = reader.Read<WORD>();
        result.weight = reader.Read<WORD>();
        result.italic = reader.Read<BYTE>();
        result.charset = reader.Read<BYTE>();
        result.typeface = reader.ReadString();
    }
    for (WORD i = 0; i < count; ++i) {
        // Each control starts on a 4-byte boundary, while the strings or creation data before it
        // can end two bytes short of one.
        reader.AlignTo4();
        ControlTemplate control;
        reader.Read<DWORD>();  // helpID
        control.exStyle = reader.Read<DWORD>();
        control.style = reader.Read<DWORD>();
        control.x = reader.Read<short>();
        control.y = reader.Read<short>();
        control.cx = reader.Read<short>();
        control.cy = reader.Read<short>();
        control.id = reader.Read<DWORD>();
        control.className = PredefinedClassName(reader.ReadNameOrOrdinal());
        control.text = reader.ReadNameOrOrdinal();
        // The size word does not count itself, so skipping that many bytes from behind it reaches
        // the end of this control; 0 skips nothing.
        reader.Skip(reader.Read<WORD>());  // creation data
        result.controls.push_back(control);
    }
    return result;
}

// 0x80000000 popup, 0x00C00000 caption, 0x00080000 system menu, then 0x80 + 0x40 + 0x08 = 0xC8 for
// the three DS_ flags.
constexpr DWORD kDialogStyle = 0x80C800C8;
static_assert(kDialogStyle ==
              (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS));
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEditStyle = kChild | WS_BORDER | WS_TABSTOP | ES_LEFT;
constexpr DWORD kEditExStyle = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
constexpr DWORD kLabelStyle = kChild | SS_RIGHT | WS_GROUP;
constexpr DWORD kOkStyle = kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD kCancelStyle = kChild | WS_TABSTOP | BS_PUSHBUTTON;

// cx and cy are dialog units as stored in the template, not pixels, so the font found at run time
// does not affect them.
void ExpectDialogFrame(const DialogTemplate& dialog, const wchar_t* caption, short cx, short cy) {
    EXPECT_EQ(dialog.style, kDialogStyle);
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.y, 0);
    EXPECT_EQ(dialog.cx, cx);
    EXPECT_EQ(dialog.cy, cy);
    EXPECT_EQ(dialog.menu, L"");
    EXPECT_EQ(dialog.windowClass, L"");
    EXPECT_EQ(dialog.caption, caption);
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.weight, 400);
    EXPECT_EQ(dialog.italic, 0);
    EXPECT_EQ(dialog.charset, 1);
    EXPECT_EQ(dialog.typeface, L"MS Shell Dlg");
}

void ExpectControls(const DialogTemplate& dialog, const std::vector<ControlTemplate>& expected) {
    // Stops this function on a different count, because the loop indexes both lists with the same
    // i.
    ASSERT_EQ(dialog.controls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(expected[i].id));
        const ControlTemplate& actual = dialog.controls[i];
        EXPECT_EQ(actual.id, expected[i].id);
        EXPECT_EQ(actual.className, expected[i].className);
        EXPECT_EQ(actual.text, expected[i].text);
        EXPECT_EQ(actual.x, expected[i].x);
        EXPECT_EQ(actual.y, expected[i].y);
        EXPECT_EQ(actual.cx, expected[i].cx);
        EXPECT_EQ(actual.cy, expected[i].cy);
        // The message adds the actual style in hexadecimal, where single flags can be recognised.
        EXPECT_EQ(actual.style, expected[i].style) << std::hex << actual.style;
        EXPECT_EQ(actual.exStyle, expected[i].exStyle) << std::hex << actual.exStyle;
    }
}

// The table is in template order, which is also the tab order, so moving a row is a real change.
// The edits are 17 units apart (7, 24, 41) and each label sits 3 units lower than its edit, ending
// at 7 + 110 = 117, two units to its left.
TEST(DialogTemplate, ParamDialogIsTheJapaneseTemplate105) {
    const DialogTemplate dialog = LoadDialogTemplate(IDD_PARAM_DIALOG);
    ExpectDialogFrame(dialog, L"パラメータの入力", 186, 82);
    ExpectControls(dialog,
                   {
                       {L"Button", L"OK", IDOK, 75, 61, 50, 14, kOkStyle, 0},
                       {L"Button", L"キャンセル", IDCANCEL, 129, 61, 50, 14, kCancelStyle, 0},
                       {L"Edit", L"", 1001, 119, 7, 60, 14, kEditStyle, kEditExStyle},
                       {L"Static", L"スタティック", 1003, 7, 10, 110, 8, kLabelStyle, 0},
                       {L"Edit", L"", 1002, 119, 24, 60, 14, kEditStyle, kEditExStyle},
                       {L"Static", L"スタティック", 1004, 7, 27, 110, 8, kLabelStyle, 0},
                       {L"Edit", L"", 1005, 119, 41, 60, 14, kEditStyle, kEditExStyle},
                       {L"Static", L"スタティック", 1006, 7, 44, 110, 8, kLabelStyle, 0},
                   });
}

// The button is the only control, so the charts have no control of their own. It keeps 7 units to
// the right edge (130 + 50 = 180 of 187) and to the bottom (194 + 14 = 208 of 215).
TEST(DialogTemplate, HistogramWindowIsTheJapaneseTemplate106) {
    const DialogTemplate dialog = LoadDialogTemplate(IDD_HISTOGRAM_WINDOW);
    ExpectDialogFrame(dialog, L"ヒストグラム", 187, 215);
    ExpectControls(dialog, {
                               {L"Button", L"OK", IDOK, 130, 194, 50, 14, kOkStyle, 0},
                           });
}

}  // namespace
