// The Edit menu in the real window: the undo and redo items name their step
// and gray when there is nothing to do; undo and redo after every kind of
// command; the keys of the accelerator table through the message loop's
// translation; copy and paste through the real clipboard; and the session
// copied as a command line.
#include "app/document/edit_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <vector>

#include "app/message_loop.h"
#include "app/resources/menu_ids.h"
#include "clipboard/dib_bytes.h"
#include "codecs/bmp.h"
#include "commands/command_table.h"
#include "image/wide_text.h"
#include "tests/win/app_test_fixture.h"
#include "text/text.h"

namespace {

// The text includes the & of the mnemonic and the tab before the key's name, so expected strings
// must spell out both. An item that is not found gives an empty string.
std::wstring ItemText(HWND window, UINT id) {
    wchar_t text[256] = {};
    GetMenuStringW(GetMenu(window), id, text, 256, MF_BYCOMMAND);
    return text;
}

// GetMenuState answers -1 for an id the menu lacks; with all its bits set, that too reads as
// grayed here.
bool ItemGrayed(HWND window, UINT id) {
    return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// Menu positions count from 0, so this is the second popup of the bar. The tests pass the same
// position in WM_INITMENUPOPUP.
HMENU EditMenu(HWND window) {
    return GetSubMenu(GetMenu(window), 1);
}

// The copy has planes of its own, unaffected by later commands; the caller releases them with
// ClearImage. ResetImage comes first because CopyImage works on an initialised record.
ImageRecord CopyOf(const ImageRecord& image) {
    ImageRecord copy;
    ResetImage(copy);
    CopyImage(copy, image);
    return copy;
}

void EmptyTheClipboard(HWND owner) {
    // A failed ASSERT returns from this helper only; the calling test carries on with the
    // clipboard as it was.
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    CloseClipboard();
}

struct ClipboardItem {
    UINT format;
    std::vector<uint8_t> bytes;
};

// Replaces the clipboard's contents with items, in their order.
void PutOnClipboard(HWND owner, const std::vector<ClipboardItem>& items) {
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying also makes owner the clipboard's owner, which has to happen before
    // SetClipboardData.
    EmptyClipboard();
    // The order is kept because Windows lists formats in the order they were set, and a reader may
    // take the first one it knows.
    for (const ClipboardItem& item : items) {
        // SetClipboardData wants movable memory and takes the handle over when it succeeds, so the
        // block is not freed here.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, item.bytes.size());
        std::memcpy(GlobalLock(memory), item.bytes.data(), item.bytes.size());
        GlobalUnlock(memory);
        EXPECT_NE(SetClipboardData(item.format, memory), nullptr);
    }
    CloseClipboard();
}

// Replaces everything with this one format; to offer several at once, pass them together to the
// overload above, as a second call would empty the first.
void PutOnClipboard(HWND owner, UINT format, const std::vector<uint8_t>& bytes) {
    PutOnClipboard(owner, {{format, bytes}});
}

// Registering the same name again returns the same id, so this agrees with any other program or
// code that registers "PNG".
UINT PngFormat() {
    return RegisterClipboardFormatW(L"PNG");
}

std::wstring FormatsFixture(const char* name) {
    // Wine maps drive Z: to the root of the Unix file system, which turns the source directory's
    // Unix path into one that the Windows calls can open.
    return L"Z:" + FromUtf8(std::string(LUMARIN_SOURCE_DIR) + "/tests/fixtures/formats/" + name);
}

std::vector<uint8_t> ClipboardBytes(HWND owner, UINT format) {
    std::vector<uint8_t> bytes;
    // A clipboard that does not open and a format that is absent both come back as an empty
    // vector, so callers check the size before indexing.
    if (!OpenClipboard(owner)) return bytes;
    HANDLE data = GetClipboardData(format);
    if (data != nullptr) {
        const auto* start = static_cast<const uint8_t*>(GlobalLock(data));
        // The handle remains the clipboard's, so the bytes are copied out before it closes and
        // nothing is freed. GlobalSize may be a little more than was asked for at allocation, so
        // the tail can hold padding.
        bytes.assign(start, start + GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return bytes;
}

std::wstring ClipboardText(HWND owner) {
    const std::vector<uint8_t> bytes = ClipboardBytes(owner, CF_UNICODETEXT);
    // Unicode text on the clipboard ends in a null character, and the string is read up to it,
    // which drops any padding. Less than one character counts as no text.
    if (bytes.size() < sizeof(wchar_t)) return L"";
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()));
}

class EditTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Taken from the test program's own module, so the table has to be linked into it as a
        // resource.
        keys_ = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
        ASSERT_NE(keys_, nullptr);
    }

    // A key pressed with the main window focused, as the message loop sees
    // it: the modifiers held in the thread's key state, WM_KEYDOWN through
    // TranslateMainWindowKeys. True when it became a command.
    bool PressKey(UINT key, bool control, bool shift = false) {
        BYTE state[256] = {};
        // Begins with the real state, so that only the two modifiers differ from it.
        GetKeyboardState(state);
        // The high bit of a key's byte means that the key is down.
        state[VK_CONTROL] = control ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(state);
        // The message is built by hand and not posted, so the result tells about this one press.
        // The 1 in lParam is the repeat count.
        MSG message{window, WM_KEYDOWN, key, 1, 0, {}};
        const bool translated = TranslateMainWindowKeys(window, keys_, message);
        // Both modifiers are released again, or the next key, and any code that asks for the key
        // state, would still find Ctrl or Shift held.
        state[VK_CONTROL] = state[VK_SHIFT] = 0;
        SetKeyboardState(state);
        return translated;
    }

    // Needs a window that already exists. The picture is 37 x 23, and its name appears in the
    // title, the panel and the copied command line.
    void Load(const wchar_t* name = L"colours.bmp") {
        Drop({WriteFixture(name, 37, 23, Gradient)});
        ASSERT_NE(app.document.current.red, nullptr);
    }

    // The canvas's image view shows image, pixel by pixel.
    void ExpectViewShows(const ImageRecord& image, const std::string& what) const {
        // Image pixel (x, y) is compared with canvas pixel (x, y), so the view must be unscaled
        // and start at the top left. The tests that call this open their window with CreateShown.
        const Pixels canvas = ReadCanvas(app.canvas);
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                ASSERT_EQ(canvas.At(x, y), ImagePixel(image, x, y))
                    << what << " at " << x << "," << y;
    }

    HACCEL keys_ = nullptr;
};

TEST_F(EditTest, UndoAndRedoNameTheirStepAndGrayWhenThereIsNothingToDo) {
    Create();
    Load();
    // Without a step the items carry their plain names. With one, " - " and the step's name go
    // between the mnemonic and the tab.
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U)\tCtrl+Z");
    EXPECT_EQ(ItemText(window, IDM_EDIT_REDO), L"やり直し(&R)\tCtrl+Y");
    EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_UNDO));
    EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_REDO));

    Command(40116);  // median
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U) - メディアン\tCtrl+Z");
    EXPECT_FALSE(ItemGrayed(window, IDM_EDIT_UNDO));
    EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_REDO));
    {
        DialogAnswerer answers;
        // The answer is queued before the command, because Command returns only after the modal
        // dialog has closed.
        answers.Then(FillAndOk({{1001, L"50"}, {1002, L"30"}}));
        Command(40108);  // Gaussian noise, a dialog command
    }
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U) - ガウシャン\tCtrl+Z");
    // Showing the original is a step like the others: it gets a name and can be undone.
    Command(IDM_EDIT_SHOW_ORIGINAL);
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U) - 元の画像を表示\tCtrl+Z");

    Command(IDM_EDIT_UNDO);
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U) - ガウシャン\tCtrl+Z");
    // The undone step moves over to the redo item, while undo names the one before it.
    EXPECT_EQ(ItemText(window, IDM_EDIT_REDO), L"やり直し(&R) - 元の画像を表示\tCtrl+Y");
    EXPECT_FALSE(ItemGrayed(window, IDM_EDIT_REDO));
    // These two take back the noise and the median. Three steps can now be redone, and the item
    // names the one that would come first, the median.
    Command(IDM_EDIT_UNDO);
    Command(IDM_EDIT_UNDO);
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U)\tCtrl+Z");
    EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_UNDO));
    EXPECT_EQ(ItemText(window, IDM_EDIT_REDO), L"やり直し(&R) - メディアン\tCtrl+Y");

    // A new step drops the three that could have been redone.
    Command(40030);  // colour inversion
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U) - 色の反転\tCtrl+Z");
    // Redo loses its name as well as being grayed; otherwise a dropped step would still be offered
    // by name.
    EXPECT_EQ(ItemText(window, IDM_EDIT_REDO), L"やり直し(&R)\tCtrl+Y");
    EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_REDO));

    // A cancelled dialog makes no step.
    {
        DialogAnswerer answers;
        answers.Then(PressButton(IDCANCEL));
        Command(40133);
    }
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U) - 色の反転\tCtrl+Z");
    // The histogram window changes nothing, so it is no step either.
    {
        DialogAnswerer answers;
        answers.Then(PressButton(IDCANCEL));
        Command(40129);
    }
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U) - 色の反転\tCtrl+Z");

    // Loading another image starts a new history.
    DropDiscarding({WriteFixture(L"second.bmp", 37, 23, Gradient)});
    // The new image also discards the inversion, so neither direction has a step left.
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U)\tCtrl+Z");
    EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_UNDO));
    EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_REDO));
}

TEST_F(EditTest, UndoAndRedoAfterEveryKindOfCommandShowTheImageBeforeAndAfterIt) {
    CreateShown();
    Load();
    struct Kind {
        const char* what;
        int id;
        std::vector<std::pair<int, std::wstring>> dialog;  // empty: no dialog
    };
    // Each command has to change the picture it meets, as before and after are compared below.
    // Show-original therefore stands after steps that have altered the image, and the flip follows
    // on the restored original.
    const Kind kinds[] = {
        {"point", 40022, {}},
        {"filter", 40052, {}},
        {"noise", 40114, {{1001, L"20"}}},
        {"dialog", 40133, {{1001, L"2.2"}}},
        {"show-original", IDM_EDIT_SHOW_ORIGINAL, {}},
        {"flip", 40029, {}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // Deep copies, because the document's planes may be replaced or altered by the command,
        // the undo and the redo.
        ImageRecord before = CopyOf(app.document.current);
        {
            DialogAnswerer answers;
            if (!kind.dialog.empty()) answers.Then(FillAndOk(kind.dialog));
            Command(kind.id);
            // Counts the dialogs, so a command that opens one unasked fails, as does a dialog
            // command that opens none.
            EXPECT_EQ(answers.seen().size(), kind.dialog.empty() ? 0u : 1u);
        }
        ImageRecord after = CopyOf(app.document.current);
        EXPECT_FALSE(SamePlanes(before, after));
        // Paints what the command left pending, so that the invalid area found after the undo is
        // the undo's own.
        UpdateWindow(window);

        Command(IDM_EDIT_UNDO);
        EXPECT_TRUE(SamePlanes(app.document.current, before));
        ExpectViewShows(before, std::string(kind.what) + " undone");
        EXPECT_TRUE(WholeClientInvalid());
        // The repaint covers the whole client area without erasing the background first.
        EXPECT_EQ(ErasesOnPaint(), 0);

        // Redo has to bring back the same bytes, for the noise step too: a fresh random draw would
        // differ from after.
        Command(IDM_EDIT_REDO);
        EXPECT_TRUE(SamePlanes(app.document.current, after));
        ExpectViewShows(after, std::string(kind.what) + " redone");
        // Headers and path are never a step's: the panel's lines stay right.
        EXPECT_EQ(std::wstring(app.document.current.path),
                  std::wstring(app.document.original.path));
        EXPECT_EQ(app.document.current.infoHeader.biBitCount,
                  app.document.original.infoHeader.biBitCount);
        ClearImage(before);
        ClearImage(after);
    }
    // All six back, one by one, to the loaded image.
    for (int i = 0; i < 6; ++i) Command(IDM_EDIT_UNDO);
    // Every round ended with a redo, so six steps were in effect and six undos reach the start of
    // the history.
    EXPECT_TRUE(SamePlanes(app.document.current, app.document.original));
    EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_UNDO));
}

TEST_F(EditTest, SavingKeepsTheHistoryAndUndoGoesBackPastIt) {
    Create();
    Load();
    // Kept apart from the document, since saving may alter what the document holds as its file and
    // headers.
    ImageRecord loaded = CopyOf(app.document.current);
    Command(40030);
    DialogAnswerer answers;
    answers.Then(ChooseFile(temp.File(L"saved.bmp")));
    Command(IDM_FILE_SAVE_AS);
    // Exactly one dialog: the file name is asked for and nothing else.
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), L"元に戻す(&U) - 色の反転\tCtrl+Z");
    // The inversion was made before the save, so this undo crosses the saved state and returns to
    // the pixels as loaded.
    Command(IDM_EDIT_UNDO);
    EXPECT_TRUE(SamePlanes(app.document.current, loaded));
    // The panel keeps the saved file's lines; the headers are the saved ones.
    EXPECT_EQ(app.document.current.infoHeader.biBitCount, 24);
    ClearImage(loaded);
}

// One key press and the command id it should give. The test without an image leaves id at 0 and
// does not read it.
struct KeyCase {
    const char* what;
    UINT key;
    bool control, shift;
    int id;
};

// Records the commands the window receives.
std::vector<int> commands;
// At file scope because a window procedure is a plain function and can capture nothing. It must
// hold the real procedure while CommandSpy is installed.
WNDPROC spiedProcedure = nullptr;

LRESULT CALLBACK CommandSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before it is passed on, so a command counts even if the window then does nothing
    // with it. The low word of wParam is the id, whether it came from a menu or a key.
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    // The stored value may be a handle and not a plain function address, so it goes through
    // CallWindowProcW.
    return CallWindowProcW(spiedProcedure, window, message, wParam, lParam);
}

TEST_F(EditTest, EveryKeyOfTheTableBecomesItsCommand) {
    Create();
    spiedProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CommandSpy)));
    // In an order that keeps every item enabled when its key comes: Wine,
    // as Windows, sends no command for a grayed item.
    const KeyCase cases[] = {
        {"Ctrl+Z", 'Z', true, false, IDM_EDIT_UNDO},
        {"Ctrl+Y", 'Y', true, false, IDM_EDIT_REDO},
        {"Ctrl+Shift+Z", 'Z', true, true, IDM_EDIT_REDO},
        {"Ctrl+Shift+C", 'C', true, true, IDM_EDIT_COPY_COMMAND},
        {"Ctrl+C", 'C', true, false, IDM_EDIT_COPY},
        {"Ctrl+V", 'V', true, false, IDM_EDIT_PASTE},
        {"Ctrl+O", 'O', true, false, IDM_FILE_OPEN},
        // The pasted image has no file: Save goes through Save As.
        {"Ctrl+S", 'S', true, false, IDM_FILE_SAVE},
        {"Ctrl+Shift+S", 'S', true, true, IDM_FILE_SAVE_AS},
        {"F1", VK_F1, false, false, IDM_HELP_IMAGE_PROCESSING},
    };
    Load();
    Command(40030);
    Command(40029);
    Command(40028);
    Command(IDM_EDIT_UNDO);  // one to undo, then two to redo
    // Two steps are in effect and one can be redone. Ctrl+Z makes that one and two, then Ctrl+Y
    // and Ctrl+Shift+Z redo both. Reordering the cases would leave an item grayed when its key
    // comes.
    for (const KeyCase& c : cases) {
        // Drops the commands of the setup and of the previous key, so that the comparison sees
        // this press alone.
        commands.clear();
        DialogAnswerer answers;  // the Open and Save As dialogs, a missing help document
        // The paste asks first about the steps made here, which it drops.
        answers.Then(PressButton(c.id == IDM_EDIT_PASTE ? IDNO : IDCANCEL));
        EXPECT_TRUE(PressKey(c.key, c.control, c.shift)) << c.what;
        // The whole list is compared: a key that sent its command twice, or a second command with
        // it, fails too.
        EXPECT_EQ(commands, std::vector<int>{c.id}) << c.what;
    }
    // What the keys did: two redone steps, then the copied image pasted.
    EXPECT_EQ(std::wstring(app.document.current.path), Text(TextId::kClipboardImageName));
    // Keys without their modifier are only typing.
    commands.clear();
    // The first lacks Ctrl, the second has Shift only; neither may match an entry of the table.
    EXPECT_FALSE(PressKey('Z', false));
    EXPECT_FALSE(PressKey('C', false, true));
    EXPECT_TRUE(commands.empty());
    // The real procedure goes back before the fixture takes the window down, so the spy sees
    // nothing of the closing.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(spiedProcedure));
}

TEST_F(EditTest, KeysThatNeedAnImageDoNothingWithoutOne) {
    Create();
    EmptyTheClipboard(window);
    // The letter x and its terminating null as UTF-16. It is no picture, so there is nothing to
    // paste, and it serves as a marker that shows whether any command wrote to the clipboard.
    PutOnClipboard(window, CF_UNICODETEXT, {'x', 0, 0, 0});
    DialogAnswerer answers;  // nothing may come up
    for (const KeyCase& c : std::initializer_list<KeyCase>{
             {"Ctrl+Z", 'Z', true, false, 0},
             {"Ctrl+Y", 'Y', true, false, 0},
             {"Ctrl+C", 'C', true, false, 0},
             {"Ctrl+Shift+C", 'C', true, true, 0},
             {"Ctrl+S", 'S', true, false, 0},
             {"Ctrl+Shift+S", 'S', true, true, 0},
             {"Ctrl+V without a bitmap", 'V', true, false, 0},
         }) {
        // The result is ignored, since a grayed item may keep the key from becoming a command.
        // What counts is that nothing happens.
        PressKey(c.key, c.control, c.shift);
        EXPECT_EQ(answers.seen().size(), 0u) << c.what;
        EXPECT_EQ(app.document.current.red, nullptr) << c.what;
    }
    // The commands check for the image themselves, whatever the menu's
    // gray state lets through.
    for (int id : {IDM_FILE_SAVE, IDM_FILE_SAVE_AS, IDM_EDIT_UNDO, IDM_EDIT_REDO, IDM_EDIT_COPY,
                   IDM_EDIT_COPY_COMMAND, IDM_EDIT_SHOW_ORIGINAL, IDM_EDIT_PASTE}) {
        // Goes to the window directly and so reaches the handlers even where the menu item is
        // grayed.
        Command(id);
        EXPECT_EQ(answers.seen().size(), 0u) << id;
        EXPECT_EQ(app.document.current.red, nullptr) << id;
    }
    EXPECT_EQ(answers.unexpected(), 0);
    // Still the marker from the start: neither copy command replaced it, though both were sent by
    // key and by id.
    EXPECT_EQ(ClipboardText(window), L"x") << "the clipboard was touched";
    EXPECT_TRUE(ImageMenusGrayed());
    for (UINT id : {IDM_FILE_SAVE, IDM_EDIT_UNDO, IDM_EDIT_REDO, IDM_EDIT_PASTE})
        EXPECT_TRUE(ItemGrayed(window, id)) << id;
}

TEST_F(EditTest, CopyPutsTheCurrentImageOnTheClipboardAsA24BitDib) {
    Create();
    // The source has 8 bits a pixel, so the 24 found below shows that the copy does not keep the
    // file's depth.
    Drop({BmpSuiteFile("g/pal8.bmp")});
    // Makes the current image differ from the loaded one; a copy of the original would fail the
    // comparison at the end.
    Command(40030);
    EmptyTheClipboard(window);
    Command(IDM_EDIT_COPY);
    const std::vector<uint8_t> dib = ClipboardBytes(window, CF_DIB);
    // The size of a BITMAPINFOHEADER, checked first because the next lines index into it.
    ASSERT_GE(dib.size(), 40u);
    // The low byte of the header's little-endian size field: the plain 40-byte header and not a
    // longer one.
    EXPECT_EQ(dib[0], 40);
    EXPECT_EQ(dib[14], 24);  // biBitCount
    ImageRecord back;
    ResetImage(back);
    // Reading the bytes back compares the pixels themselves, with no need to know the row order or
    // padding.
    ASSERT_EQ(DecodeDib(back, dib.data(), dib.size()), kBmpDecoded);
    EXPECT_TRUE(SamePlanes(back, app.document.current));
    ClearImage(back);
}

TEST_F(EditTest, PasteMakesTheClipboardsBitmapTheLoadedImageOfEveryDepth) {
    CreateShown();
    Load();
    Command(40030);
    struct PasteCase {
        const char* file;
        UINT format;
    };
    // The depths 1, 4, 8, 24 and 32 with CF_DIB, and a file with the longer V5 header under the
    // format made for it.
    const PasteCase cases[] = {
        {"g/pal1.bmp", CF_DIB},  {"g/pal4.bmp", CF_DIB},  {"g/pal8.bmp", CF_DIB},
        {"g/rgb24.bmp", CF_DIB}, {"g/rgb32.bmp", CF_DIB}, {"g/pal8v5.bmp", CF_DIBV5},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> file = ReadBytes(BmpSuiteFile(c.file));
        ImageRecord expected;
        ResetImage(expected);
        // The whole file through the file reader is the reference for the clipboard's copy of the
        // same picture.
        ASSERT_EQ(DecodeBmp(expected, file.data(), file.size()), kBmpDecoded);
        // A clipboard DIB starts at the info header, so the 14 bytes of the file header are left
        // out.
        PutOnClipboard(window, c.format, std::vector<uint8_t>(file.begin() + 14, file.end()));
        // No menu opened since the clipboard changed: the key brings the
        // item up to date itself. The first paste drops the inversion, and asks.
        {
            DialogAnswerer answers;
            // IDNO lets the steps go without saving. Only the first round has any: a pasted image
            // starts with none, so later rounds queue no answer.
            if (DocumentHasUnsavedSteps()) answers.Then(PressButton(IDNO));
            EXPECT_TRUE(PressKey('V', true));
            EXPECT_EQ(answers.pending(), 0u);
        }
        EXPECT_TRUE(SamePlanes(app.document.current, expected));
        // The paste replaces the original as well, so show-original would return to the pasted
        // picture and not to the dropped file.
        EXPECT_TRUE(SamePlanes(app.document.original, expected));
        EXPECT_EQ(std::wstring(app.document.current.path), Text(TextId::kClipboardImageName));
        EXPECT_EQ(Title(), L"Lumarin - クリップボード");
        // The view is at least 300 pixels wide, even for a narrower picture.
        EXPECT_EQ(app.canvas.viewWidth, std::max(300, expected.Width()));
        // 54 is the 14-byte file header plus the 40-byte info header: the size shown is that of a
        // BMP file holding this picture.
        const std::wstring size =
            std::to_wstring(expected.infoHeader.biSizeImage + 54);  // all below 1,000,000
        // A comma goes before the last three digits: 2630 becomes 2,630, and 630 stays as it is.
        const std::wstring sizeText =
            size.size() > 3 ? size.substr(0, size.size() - 3) + L"," + size.substr(size.size() - 3)
                            : size;
        const std::vector<std::wstring> lines = {
            L"ファイル名： クリップボード",
            L"サイズ： " + sizeText + L" バイト",
            L"幅： " + std::to_wstring(expected.Width()) + L" ピクセル",
            L"高さ： " + std::to_wstring(expected.Height()) + L" ピクセル",
            L"ビットの深さ： " + std::to_wstring(expected.infoHeader.biBitCount),
        };
        EXPECT_TRUE(ActualInfoLines(app.canvas).values ==
                    ExpectedInfoLines(app.canvas, lines).values);
        ExpectViewShows(expected, c.file);
        // A new history, and nothing on the image menus grayed.
        EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_UNDO));
        EXPECT_FALSE(ImageMenusGrayed());
        ClearImage(expected);
    }
    // A bitmap the reader does not take is told as a file would be.
    {
        // Compressed rows, which the reader refuses, with the file header removed as before.
        std::vector<uint8_t> file = ReadBytes(BmpSuiteFile("g/pal8rle.bmp"));
        PutOnClipboard(window, CF_DIB, std::vector<uint8_t>(file.begin() + 14, file.end()));
        ImageRecord before = CopyOf(app.document.current);
        DialogAnswerer answers;
        answers.Then(PressButton(IDOK));
        Command(IDM_EDIT_PASTE);
        // One message and no other dialog; the picture that was pasted last stays in place.
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(answers.seen()[0].text, L"未対応のファイル形式です。");
        EXPECT_TRUE(SamePlanes(app.document.current, before));
        ClearImage(before);
    }
    EmptyTheClipboard(window);
    // Sent by hand as Windows sends it when the menu opens, with the popup's position in lParam.
    // This is the moment when the item's gray state follows the clipboard.
    SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(EditMenu(window)), 1);
    EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_PASTE));
}

TEST_F(EditTest, PasteTakesAPngWhenTheClipboardHoldsNoBitmap) {
    CreateShown();
    Load();
    struct PngCase {
        const char* stem;
        const wchar_t* depth;
    };
    // The panel shows the PNG's own depth, 32 or 4 for the last two, while the size in bytes is
    // that of a 24-bit BMP for all three.
    const PngCase cases[] = {{"png-rgb", L"24"}, {"png-rgba", L"32"}, {"png-palette4", L"4"}};
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.stem);
        ImageRecord expected;
        ResetImage(expected);
        // The expected pixels come from a BMP stored next to each PNG, so the PNG reader is not
        // checked against itself.
        ASSERT_EQ(LoadBmp(expected,
                          FormatsFixture((std::string(c.stem) + ".expected.bmp").c_str()).c_str()),
                  kBmpDecoded);
        PutOnClipboard(window, PngFormat(),
                       ReadBytes(FormatsFixture((std::string(c.stem) + ".png").c_str())));
        SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(EditMenu(window)), 1);
        EXPECT_FALSE(ItemGrayed(window, IDM_EDIT_PASTE));
        // No answer is queued, as there are no steps to lose: none were made after the load, and
        // each paste starts a new history.
        EXPECT_TRUE(PressKey('V', true));
        EXPECT_TRUE(SamePlanes(app.document.current, expected));
        EXPECT_TRUE(SamePlanes(app.document.original, expected));
        ExpectViewShows(expected, c.stem);
        EXPECT_EQ(std::wstring(app.document.current.path), Text(TextId::kClipboardImageName));
        EXPECT_EQ(Title(), L"Lumarin - クリップボード");
        // 37 x 23: rows of 112 bytes, as a 24-bit BMP 2,630 bytes.
        EXPECT_TRUE(
            ActualInfoLines(app.canvas).values ==
            ExpectedInfoLines(app.canvas, {L"ファイル名： クリップボード", L"サイズ： 2,630 バイト",
                                           L"幅： 37 ピクセル", L"高さ： 23 ピクセル",
                                           std::wstring(L"ビットの深さ： ") + c.depth})
                .values);
        EXPECT_TRUE(ItemGrayed(window, IDM_EDIT_UNDO));
        EXPECT_FALSE(ImageMenusGrayed());
        ClearImage(expected);
    }
    // A program that offers both: its bitmap is pasted, wherever the PNG stands.
    const std::vector<uint8_t> bmp = ReadBytes(BmpSuiteFile("g/rgb24.bmp"));
    const std::vector<uint8_t> dib(bmp.begin() + 14, bmp.end());
    const std::vector<uint8_t> png = ReadBytes(FormatsFixture("png-rgb.png"));
    ImageRecord fromDib;
    ResetImage(fromDib);
    // Both orders are measured against the bitmap decoded directly.
    ASSERT_EQ(DecodeDib(fromDib, dib.data(), dib.size()), kBmpDecoded);
    // The order matters here because a reader that simply took the first format it knew would pass
    // in one round and fail in the other.
    for (bool pngFirst : {true, false}) {
        SCOPED_TRACE(pngFirst ? "PNG put first" : "bitmap put first");
        if (pngFirst)
            PutOnClipboard(window, {{PngFormat(), png}, {CF_DIB, dib}});
        else
            PutOnClipboard(window, {{CF_DIB, dib}, {PngFormat(), png}});
        Command(IDM_EDIT_PASTE);
        EXPECT_TRUE(SamePlanes(app.document.current, fromDib));
    }
    ClearImage(fromDib);
}

TEST_F(EditTest, ABrokenPngOnTheClipboardWarnsAndChangesNothing) {
    CreateShown();
    Load();
    Command(40030);  // a step to undo, which the failed paste must keep
    // The whole text is kept, since it names the step: an undo item that is still enabled but
    // names another step would fail.
    const std::wstring undoText = ItemText(window, IDM_EDIT_UNDO);
    ASSERT_FALSE(ItemGrayed(window, IDM_EDIT_UNDO));
    std::vector<uint8_t> cut = ReadBytes(FormatsFixture("png-rgb.png"));
    // Half a file: the signature and the first chunks are there, and the end is missing.
    cut.resize(cut.size() / 2);
    std::vector<uint8_t> damaged = ReadBytes(FormatsFixture("png-rgb.png"));
    // One byte inverted in the middle, with the length unchanged, so the damage shows only when
    // the contents are read.
    damaged[damaged.size() / 2] ^= 0xFF;
    // The last two are not PNGs at all: 500 equal bytes, and a valid BMP offered under the PNG
    // name.
    const std::vector<std::vector<uint8_t>> broken = {cut, damaged, std::vector<uint8_t>(500, 0x42),
                                                      ReadBytes(BmpSuiteFile("g/rgb24.bmp"))};
    for (std::size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE(i);
        PutOnClipboard(window, PngFormat(), broken[i]);
        ImageRecord before = CopyOf(app.document.current);
        // The canvas is read as well as the planes, so a paste that painted something before it
        // failed would be noticed.
        const std::vector<uint32_t> canvasBefore = ReadCanvas(app.canvas).values;
        DialogAnswerer answers;
        answers.Then(PressButton(IDOK));
        EXPECT_TRUE(PressKey('V', true));
        // The warning comes alone. The inversion is unsaved, yet no question about it appears, so
        // the data is found unreadable before the user is asked to give up any steps.
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(answers.seen()[0].text, L"未対応のファイル形式です。");
        EXPECT_EQ(answers.seen()[0].owner, window);
        EXPECT_TRUE(SamePlanes(app.document.current, before));
        EXPECT_TRUE(ReadCanvas(app.canvas).values == canvasBefore);
        EXPECT_EQ(Title(), L"Lumarin - colours.bmp");
        // The history is untouched in all four rounds; the next round relies on this, as the
        // inversion is made just once.
        EXPECT_EQ(ItemText(window, IDM_EDIT_UNDO), undoText);
        ClearImage(before);
    }
}

TEST_F(EditTest, APastedImageIsSavedUnderANameAskedForAndThenCopiesAsACommand) {
    Create();
    const std::vector<uint8_t> file = ReadBytes(BmpSuiteFile("g/rgb24.bmp"));
    PutOnClipboard(window, CF_DIB, std::vector<uint8_t>(file.begin() + 14, file.end()));
    Command(IDM_EDIT_PASTE);  // into the empty window
    ASSERT_NE(app.document.current.red, nullptr);
    {
        // No file to start from yet: said, and the clipboard is left alone.
        DialogAnswerer answers;
        // The message has a single button to close it; its text must mention saving, which is what
        // the user has to do first.
        answers.Then(PressButton(IDOK));
        Command(IDM_EDIT_COPY_COMMAND);
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_NE(answers.seen()[0].text.find(L"保存"), std::wstring::npos);
    }
    const std::wstring saved = temp.File(L"pasted.bmp");
    {
        DialogAnswerer answers;
        // The name chosen here becomes the input path of the command copied below.
        answers.Then(ChooseFile(saved));
        Command(IDM_FILE_SAVE_AS);
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(answers.seen()[0].caption, L"ファイルの保存");
    }
    EXPECT_EQ(ReadBytes(saved).size(), file.size());  // 24 bits, as the file it came from
    // Made after the save, so the saved file is the starting point and the median is the one step
    // to write.
    Command(40116);
    Command(IDM_EDIT_COPY_COMMAND);
    // The output goes beside the input, with -lumarin added to the name before its extension, so
    // the command does not overwrite its own source.
    const std::wstring out = temp.File(L"pasted-lumarin.bmp");
    EXPECT_EQ(ClipboardText(window),
              L"lumarin-batch apply \"" + saved + L"\" \"" + out + L"\" median");
}

TEST_F(EditTest, CopyAsCommandWritesTheStepsInEffectWithEachNoiseSeed) {
    Create();
    Load();
    Command(40116);  // median
    {
        DialogAnswerer answers;
        answers.Then(FillAndOk({{1001, L"5"}}));
        Command(40114);  // salt and pepper
    }
    Command(40029);  // flip, undone below
    // The flip leaves the steps in effect but stays in the history for a redo, so it must not
    // appear in the command.
    Command(IDM_EDIT_UNDO);
    EmptyTheClipboard(window);
    EXPECT_TRUE(PressKey('C', true, true));
    const History& history = AppHistory();
    // Three, with the undone flip still counted: the entries alone do not tell which steps are in
    // effect.
    ASSERT_EQ(history.entries.size(), 3u);
    // Entry 1 is the noise, after the median. Its seed goes behind an @ in the command, so a run
    // from the command line can draw the same noise.
    const uint32_t seed = history.entries[1].step.args.seed;
    const std::wstring in = temp.File(L"colours.bmp");
    const std::wstring out = temp.File(L"colours-lumarin.bmp");
    EXPECT_EQ(ClipboardText(window), L"lumarin-batch apply \"" + in + L"\" \"" + out +
                                         L"\" median noise-salt-pepper=5@" + std::to_wstring(seed));
    // The seed is the clock's, in seconds, as the noise commands always had.
    EXPECT_LE(seed, static_cast<uint32_t>(time(nullptr)));
    // Allows a minute between the noise and this check. Adding to the seed, in place of
    // subtracting from the clock, keeps the unsigned numbers from wrapping.
    EXPECT_GE(seed + 60, static_cast<uint32_t>(time(nullptr)));

    // After show-original, only what follows.
    Command(IDM_EDIT_SHOW_ORIGINAL);
    // The median and the noise no longer affect the picture, so the command holds this step alone,
    // and show-original itself is not written.
    Command(40022);
    Command(IDM_EDIT_COPY_COMMAND);
    EXPECT_EQ(ClipboardText(window),
              L"lumarin-batch apply \"" + in + L"\" \"" + out + L"\" gray-ntsc");
}

TEST_F(EditTest, HistoryBudgetIsAQuarterOfPhysicalMemoryAtMostTwoGibibytes) {
    const unsigned long long gib = 1ull << 30;
    // A quarter of 4 GiB is 1 GiB and of 2 GiB half a GiB. 8 GiB just reaches the limit, and for
    // 64 GiB the quarter of 16 GiB is cut to 2.
    EXPECT_EQ(HistoryBudgetFor(4 * gib), gib);
    EXPECT_EQ(HistoryBudgetFor(2 * gib), gib / 2);
    EXPECT_EQ(HistoryBudgetFor(8 * gib), 2 * gib);
    EXPECT_EQ(HistoryBudgetFor(64 * gib), 2 * gib);
    // A memory size of 0 must not give a budget of 0, which would leave no room for steps; it
    // gives 256 MiB.
    EXPECT_EQ(HistoryBudgetFor(0), 256u << 20);
}

}  // namespace
