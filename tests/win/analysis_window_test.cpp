// The analysis in the real window: 粒子解析's dialog (its first values, Otsu's
// button, the values kept for the next opening), the objects window whose
// copy is what lumarin-batch measure --objects prints for the same file, the
// box of a chosen row outlined on the canvas, and ラベリング asking the same
// dialog without the minimum area and running the label step with its values.
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <string>
#include <vector>

#include "analysis/object_table.h"
#include "analysis/objects.h"
#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "app/document/document.h"
#include "app/resources/menu_ids.h"
#include "app/side_windows/objects_window.h"
#include "app/side_windows/profile_window.h"
#include "app/side_windows/table_window.h"
#include "commands/command_table.h"
#include "image/wide_text.h"
#include "ops/auto_threshold.h"
#include "ops/region_stats.h"
#include "tests/win/app_test_fixture.h"
#include "text/text.h"

namespace {

// Drives the real main window through its analysis commands and checks the results against
// independent sources. The fixture drops a synthetic bitmap whose objects are known in advance,
// and each test sends menu commands while queued answers inspect and close the dialogs that open.
// Tables and profiles are compared with the text the batch program prints for the same file on
// disk, the label step with the same command run on a copy of the image, and the outline with
// canvas pixels. Answers have to be queued before the command is sent, because the dialog opens
// and closes inside that call.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Bright blocks of varied colour on a dark, slightly varied ground, a lone
// bright pixel in the bottom-right corner (an object of area 1), and two
// blocks touching only at a corner (one object through 8 neighbours, two
// through 4).
bool Inside(int x, int y) {
    // This pixel lies outside the pattern below: its column gives 63 % 16 = 15, which is not under
    // 9. It therefore stays an object of its own, which a minimum area of 2 drops.
    if (x == kWidth - 1 && y == kHeight - 1) return true;
    // Covers x 14 to 18 and y 1 to 4, so its last pixel (18,4) meets the next block's first pixel
    // (19,5) diagonally and shares no edge with it.
    if (x >= 14 && x < 19 && y >= 1 && y < 5) return true;
    if (x >= 19 && x < 23 && y >= 5 && y < 7) return true;
    // Cells of 16 by 12 pixels in a checkerboard, each chosen cell holding a 9 by 7 block at its
    // top left. The 64 by 48 image has 16 cells and so 8 blocks, with gaps wide enough that they
    // never touch one another.
    return x % 16 < 9 && y % 12 < 7 && (x / 16 + y / 12) % 2 == 0;
}
// Inside, the channels stay at 150 or above; outside they stay at 40 or below. A threshold of 100
// or 128 thus separates the same pixels whichever channel or mix of channels is compared.
uint32_t Blobs(int x, int y) {
    if (Inside(x, y)) return Rgb(180 + x % 60, 150 + y, 255 - x);
    return Rgb(10 + x % 7, 20 + y % 5, 40);
}

// What lumarin-batch prints on its standard output for arguments, with the
// line ends of a file (CR removed).
std::string BatchOutput(const std::wstring& arguments) {
    // The TRUE makes both pipe ends inheritable, which the child needs in order to write to its
    // end.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "no pipe";
    // The child must not inherit the read end; it belongs to this process alone.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // The program's path is quoted so that spaces in it do not split it; callers quote the paths
    // inside their arguments themselves.
    std::wstring commandLine = L"\"" + WindowsPathOf(LUMARIN_BATCH_EXE) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, hence the mutable data() of a local string.
    // Handle inheritance is on, as the redirected output requires.
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // Our copy of the write end has to go before reading starts. While it is open the pipe never
    // reports its end, and the loop below would wait forever after the child has exited.
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        // Reads until the child closes its end, and does so before waiting for the process: a
        // child whose output fills the pipe would otherwise block on writing while we block on its
        // exit.
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
            output.append(buffer, got);
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    std::erase(output, '\r');
    // Failures come back as text, so a comparison with the expected output fails and shows the
    // reason.
    return started ? output : "not started";
}

// The window's text uses Windows line ends and UTF-16; this brings it to the form BatchOutput
// returns, so the two can be compared byte for byte.
std::string WithoutCarriageReturns(const std::wstring& text) {
    std::string utf8 = ToUtf8(text);
    std::erase(utf8, '\r');
    return utf8;
}

// Returns an empty string when the clipboard cannot be opened or holds no Unicode text. The data
// handle stays the clipboard's property, so it is unlocked but not freed.
std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    if (!OpenClipboard(owner)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Reads at most 63 characters, enough for the numeric fields it is used on.
std::wstring FieldOf(HWND dialog, int id) {
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

// Starts each test with a shown window that has the blob picture loaded and the default object
// rule. The base class clears its own state first, and the rule is reset before the window exists.
// On the way out the objects and profile windows are released before the base class closes the
// main window they were opened from.
class AnalysisWindowTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        app.objects.rule = ObjectRule{};  // the program's first values, whatever ran before
        CreateShown();
        path_ = WriteFixture(L"blobs.bmp", kWidth, kHeight, Blobs);
        Drop({path_});
        ASSERT_NE(app.document.current.red, nullptr);
    }
    void TearDown() override {
        ReleaseObjects();
        ReleaseProfile();
        MainWindowTest::TearDown();
    }

    std::wstring path_;
};

TEST_F(AnalysisWindowTest, ParticlesFillTheObjectsTableAsTheBatchToolMeasuresThem) {
    // Pools the red, green and blue values of all pixels into one histogram, 3 * 64 * 48 = 9216
    // counts, and computes from it the value the dialog's button has to arrive at.
    uint64_t counts[256] = {};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t c = Blobs(x, y);
            ++counts[(c >> 16) & 255];
            ++counts[(c >> 8) & 255];
            ++counts[c & 255];
        }
    // The dialog's field is expected to show one more than the value OtsuThresholdOf returns.
    const int otsu = OtsuThresholdOf(counts) + 1;
    DialogAnswerer answers;
    answers.Then(InspectThenPress(
        [&](HWND dialog) {
            // The first values: 128, bright objects, 8 neighbours, area 1.
            EXPECT_EQ(FieldOf(dialog, IDC_OBJECTS_THRESHOLD), L"128");
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_OBJECTS_LIGHT), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_OBJECTS_EIGHT), BST_CHECKED);
            EXPECT_EQ(FieldOf(dialog, IDC_OBJECTS_MIN_AREA), L"1");
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_OBJECTS_MIN_AREA)));
            // BM_CLICK is sent, not posted, so the button's handler has finished and the field is
            // up to date on the next line.
            SendDlgItemMessageW(dialog, IDC_OBJECTS_OTSU, BM_CLICK, 0, 0);
            EXPECT_EQ(FieldOf(dialog, IDC_OBJECTS_THRESHOLD), std::to_wstring(otsu));
            // Clears the radio buttons in the id range from the first to the second argument and
            // checks the third.
            CheckRadioButton(dialog, IDC_OBJECTS_EIGHT, IDC_OBJECTS_FOUR, IDC_OBJECTS_FOUR);
            SetDlgItemTextW(dialog, IDC_OBJECTS_MIN_AREA, L"2");
        },
        IDOK));
    Command(IDM_ANALYZE_PARTICLES);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"粒子解析");

    HWND objects = FindObjectsWindow();
    ASSERT_NE(objects, nullptr);
    // The batch run gets the same threshold, connectivity and minimum area that were just entered
    // in the dialog, so any difference lies in the measuring or the formatting.
    const std::string batch =
        BatchOutput(L"measure \"" + path_ + L"\" --objects --threshold " + std::to_wstring(otsu) +
                    L" --connectivity 4 --min-area 2");
    EXPECT_EQ(WithoutCarriageReturns(ObjectsText(false)), batch);
    // The 8 blocks of the grid, the two touching ones apart; the lone pixel left out.
    HWND list = FindWindowExW(objects, nullptr, WC_LISTVIEWW, nullptr);
    ASSERT_NE(list, nullptr);
    // With 4 neighbours there are 8 + 2 + 1 = 11 objects, and the minimum area of 2 removes the
    // single pixel, leaving 10. With 8 neighbours the touching pair would merge and the count
    // would be 9.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 10);

    // コピー puts the same text on the clipboard.
    SendMessageW(objects, WM_COMMAND, kObjectsCopyId, 0);
    EXPECT_EQ(WithoutCarriageReturns(ClipboardText(window)), batch);

    // The values are kept for the next opening.
    DialogAnswerer again;
    again.Then(InspectThenPress(
        [&](HWND dialog) {
            EXPECT_EQ(FieldOf(dialog, IDC_OBJECTS_THRESHOLD), std::to_wstring(otsu));
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_OBJECTS_FOUR), BST_CHECKED);
            EXPECT_EQ(FieldOf(dialog, IDC_OBJECTS_MIN_AREA), L"2");
        },
        IDCANCEL));
    Command(IDM_ANALYZE_PARTICLES);
    EXPECT_EQ(again.seen().size(), 1u);
}

// Enters the default rule's values explicitly, so that FindObjects with ObjectRule{} yields the
// objects the list shows. The test relies on list row i standing for found[i].
TEST_F(AnalysisWindowTest, ChoosingARowOutlinesItsObjectsBoxOnTheCanvas) {
    DialogAnswerer answers;
    answers.Then(InspectThenPress(
        [](HWND dialog) {
            SetDlgItemTextW(dialog, IDC_OBJECTS_THRESHOLD, L"128");
            CheckRadioButton(dialog, IDC_OBJECTS_LIGHT, IDC_OBJECTS_DARK, IDC_OBJECTS_LIGHT);
            CheckRadioButton(dialog, IDC_OBJECTS_EIGHT, IDC_OBJECTS_FOUR, IDC_OBJECTS_EIGHT);
            SetDlgItemTextW(dialog, IDC_OBJECTS_MIN_AREA, L"1");
        },
        IDOK));
    Command(IDM_ANALYZE_PARTICLES);
    HWND objects = FindObjectsWindow();
    ASSERT_NE(objects, nullptr);
    HWND list = FindWindowExW(objects, nullptr, WC_LISTVIEWW, nullptr);
    const std::vector<ImageObject> found = FindObjects(app.document.current, ObjectRule{});
    ASSERT_GE(found.size(), 3u);
    const PixelRect box = found[2].box;
    EXPECT_FALSE(app.canvas.highlight.has_value());

    // Only the bits named in stateMask are changed, so the same item selects the row here and,
    // with state set to 0, deselects it further down.
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
    ASSERT_TRUE(app.canvas.highlight.has_value());
    EXPECT_EQ(*app.canvas.highlight, box);
    // The box's edge pixels are red or yellow on the view; inside it the picture stays.
    const Pixels canvas = ReadCanvas(app.canvas);
    // Walks the top and bottom rows of the box; the left and right sides are not compared. Image
    // coordinates are used directly on the canvas, so the picture has to be shown at its own size
    // and unscrolled.
    for (int x = box.x; x < box.x + box.width; ++x)
        for (int y : {box.y, box.y + box.height - 1}) {
            const uint32_t c = canvas.At(x, y);
            EXPECT_TRUE(c == Rgb(255, 0, 0) || c == Rgb(255, 255, 0)) << x << "," << y;
        }
    EXPECT_EQ(canvas.At(box.x + 1, box.y + 1),
              ImagePixel(app.document.current, box.x + 1, box.y + 1));

    // Nothing chosen: no outline; the picture shows again.
    item.state = 0;
    SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_FALSE(app.canvas.highlight.has_value());
    EXPECT_EQ(ReadCanvas(app.canvas).At(box.x, box.y),
              ImagePixel(app.document.current, box.x, box.y));
}

TEST_F(AnalysisWindowTest, LabellingAsksTheFirstPartOfTheDialogAndRunsTheLabelStep) {
    DialogAnswerer answers;
    answers.Then(InspectThenPress(
        [](HWND dialog) {
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_OBJECTS_MIN_AREA)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_OBJECTS_MIN_AREA_LABEL)));
            // The buttons stay inside the dialog, which has lost the row.
            RECT client{}, ok{};
            GetClientRect(dialog, &client);
            GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
            // Converts from screen to dialog coordinates; the count of 2 treats the RECT as its
            // two corner points.
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&ok), 2);
            EXPECT_LE(ok.bottom, client.bottom);
            RECT connectivity{};
            GetWindowRect(GetDlgItem(dialog, IDC_OBJECTS_CONNECTIVITY), &connectivity);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&connectivity), 2);
            EXPECT_GT(ok.top, connectivity.bottom);
            // Less than three button heights may remain below the button, which shows that the
            // dialog shrank with the hidden row instead of leaving a gap.
            EXPECT_LT(client.bottom - ok.bottom, 3 * (ok.bottom - ok.top));
            SetDlgItemTextW(dialog, IDC_OBJECTS_THRESHOLD, L"100");
            CheckRadioButton(dialog, IDC_OBJECTS_LIGHT, IDC_OBJECTS_DARK, IDC_OBJECTS_DARK);
            CheckRadioButton(dialog, IDC_OBJECTS_EIGHT, IDC_OBJECTS_FOUR, IDC_OBJECTS_FOUR);
        },
        IDOK));
    ImageRecord expected;
    ResetImage(expected);
    // The copy is taken before the command runs, since the command changes the document's image.
    // The same step is then applied to the copy to get the expected planes.
    CopyImage(expected, app.document.current);
    Command(IDM_LABEL);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"ラベリング");
    const ProcessingCommand& label = *FindCommandByName("label");
    CommandArgs args{};
    // An empty string means the values were parsed without an error.
    ASSERT_EQ(label.parseValues(L"100,dark,4", true, args), "");
    RunCommand(label, expected, args);
    EXPECT_TRUE(SamePlanes(app.document.current, expected));
    ClearImage(expected);
    const HistoryStep* step = UndoStep(app.document.history);
    ASSERT_NE(step, nullptr);
    // Formatting the recorded arguments back to text proves that the history kept the dialog's
    // values and not the defaults.
    EXPECT_EQ(label.formatValues(step->args), L"100,dark,4");

    // A bad threshold is refused and the dialog stays until Cancel.
    DialogAnswerer refusal;
    bool stayed = false;
    // Two answers are queued in the order the windows appear: this one for the dialog, the next
    // for the warning. The warning opens while the IDOK message sent below is still being handled,
    // so both are used up by one command.
    refusal.Then([&](HWND dialog) {
        SetDlgItemTextW(dialog, IDC_OBJECTS_THRESHOLD, L"256");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);  // the warning comes and goes inside
        stayed = IsWindow(dialog) != FALSE;
        // Posted, so the dialog handles the cancel after this callback has returned.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    refusal.Then(PressButton(IDOK));  // the warning
    // Copies the red plane's 64 * 48 = 3072 bytes, because the pointer alone would show any later
    // change too.
    const std::vector<uint8_t> before(app.document.current.red,
                                      app.document.current.red + kWidth * kHeight);
    Command(IDM_LABEL);
    ASSERT_EQ(refusal.seen().size(), 2u);
    EXPECT_NE(refusal.seen()[1].text.find(L"しきい値"), std::wstring::npos);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(
        std::vector<uint8_t>(app.document.current.red, app.document.current.red + kWidth * kHeight),
        before);
}

TEST_F(AnalysisWindowTest, TheProfileWindowPlotsTheLineCopiesItsCsvAndFollowsTheSelection) {
    SetLineSelection(window, PixelLine{3, 5, 60, 40});
    Command(IDM_PLOT_PROFILE);
    HWND profile = FindProfileWindow();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(IsWindowVisible(profile));
    UpdateWindow(profile);
    SendMessageW(profile, WM_COMMAND, kProfileCopyId, 0);
    const std::string line = BatchOutput(L"profile \"" + path_ + L"\" 3,5,60,40");
    // The header is 17 characters long including its line end. Checking it first makes sure the
    // batch run produced a table before its text serves as the expected value.
    EXPECT_EQ(line.substr(0, 17), "i,x,y,R,G,B,Gray\n");
    EXPECT_EQ(WithoutCarriageReturns(ClipboardText(window)), line);

    // The value under the mouse: a point in the middle of the plot.
    RECT client{};
    GetClientRect(profile, &client);
    EXPECT_EQ(ProfileHoverText(), L"");
    SendMessageW(profile, WM_MOUSEMOVE, 0, MAKELPARAM(client.right / 2, client.bottom / 2));
    const std::wstring hover = ProfileHoverText();
    EXPECT_NE(hover.find(L"Gray"), std::wstring::npos) << ToUtf8(hover);

    // A rectangle in its place: the column means, as --region gives them.
    SetSelection(window, PixelRect{10, 5, 30, 20});
    // The first call sees the new selection and reports a change; the second finds nothing new and
    // returns false.
    EXPECT_TRUE(FollowSelectionInProfile());
    EXPECT_FALSE(FollowSelectionInProfile());
    EXPECT_EQ(WithoutCarriageReturns(ProfileText()),
              BatchOutput(L"profile \"" + path_ + L"\" --region 10,5,30,20"));
    // A step on the picture: the profile of the new pixels.
    Command(FindCommandByName("invert")->id);
    EXPECT_TRUE(FollowSelectionInProfile());
    EXPECT_NE(WithoutCarriageReturns(ProfileText()),
              BatchOutput(L"profile \"" + path_ + L"\" --region 10,5,30,20"));
}

TEST_F(AnalysisWindowTest, TheDialogSpeaksEnglishAndItsLabelsFit) {
    SetLanguage(Language::kEnglish);
    DialogAnswerer answers;
    answers.Then(InspectThenPress(
        [](HWND dialog) {
            wchar_t text[128] = {};
            GetDlgItemTextW(dialog, IDC_OBJECTS_THRESHOLD_LABEL, text, 128);
            EXPECT_EQ(std::wstring(text), Text(TextId::kObjectsThreshold));
            GetDlgItemTextW(dialog, IDC_OBJECTS_DARK, text, 128);
            EXPECT_EQ(std::wstring(text), L"&Dark (below the threshold)");
            EXPECT_EQ(LabelShortfall(dialog, {{IDC_OBJECTS_THRESHOLD_LABEL, IDC_OBJECTS_THRESHOLD},
                                              {IDC_OBJECTS_MIN_AREA_LABEL, IDC_OBJECTS_MIN_AREA}}),
                      0);
            // The fields stand right of their labels, inside the dialog.
            RECT label{}, field{}, client{};
            GetWindowRect(GetDlgItem(dialog, IDC_OBJECTS_MIN_AREA_LABEL), &label);
            GetWindowRect(GetDlgItem(dialog, IDC_OBJECTS_MIN_AREA), &field);
            EXPECT_LE(label.right, field.left);
            GetClientRect(dialog, &client);
            // The label and field rectangles are in screen coordinates, so here the client area is
            // converted to the screen instead of the other way round.
            MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
            EXPECT_LE(field.right, client.right);
            // Each choice's text fits its button beside the round box.
            HDC dc = GetDC(dialog);
            // Text is measured with the font selected into the device context, so the dialog's own
            // font has to be selected first; the default font would give other widths.
            HGDIOBJ previous =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
            for (int id :
                 {IDC_OBJECTS_LIGHT, IDC_OBJECTS_DARK, IDC_OBJECTS_EIGHT, IDC_OBJECTS_FOUR}) {
                GetDlgItemTextW(dialog, id, text, 128);
                std::wstring shown = text;
                // The ampersand marks the access key and is not drawn, so it must not count
                // towards the width.
                std::erase(shown, L'&');
                SIZE extent{};
                GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
                RECT button{};
                GetWindowRect(GetDlgItem(dialog, id), &button);
                // The width of a menu check mark plus 4 pixels stands in for the round box and the
                // gap before the text.
                EXPECT_LE(extent.cx + GetSystemMetrics(SM_CXMENUCHECK) + 4,
                          button.right - button.left)
                    << ToUtf8(shown);
            }
            SelectObject(dc, previous);
            ReleaseDC(dialog, dc);
        },
        IDCANCEL));
    Command(IDM_ANALYZE_PARTICLES);
    // Restored before the assertions, since a failing ASSERT leaves the test at once and would
    // skip it.
    SetLanguage(Language::kJapanese);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"Analyze Particles");
}

}  // namespace
