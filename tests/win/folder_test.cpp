// Going through a folder, the question before unsaved steps are dropped, the
// recent files, Lumarin.ini and full screen, in the real window.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/document/document.h"
#include "app/document/file_commands.h"
#include "app/resources/menu_ids.h"
#include "app/settings/app_settings.h"
#include "app/settings/window_memory.h"
#include "app/side_windows/full_screen.h"
#include "codecs/bmp.h"
#include "image/wide_text.h"
#include "settings/settings_file.h"
#include "tests/win/app_test_fixture.h"

namespace {

// The tests drive the real main window with messages and commands, then read the title, document,
// menus, canvas and settings to see what happened. Pictures are small bitmaps in a temporary
// folder, told apart by name, colour and size. Dialogs are modal, so an answer is queued in a
// DialogAnswerer before the command that raises the dialog, and the dialogs seen are checked
// afterwards. The app object and the settings outlive a single test, so the fixture resets the
// settings before and after, and a test that needs certain settings at startup puts them in place
// before Create.
std::wstring FormatsFixture(const char* name) {
    return L"Z:" + FromUtf8(std::string(LUMARIN_SOURCE_DIR) + "/tests/fixtures/formats/" + name);
}

uint32_t Green(int, int) {
    return Rgb(0, 200, 0);
}

// Adds to the main window fixture a known folder of files and readers for what the menu and the
// document show. The settings are global state, so they are put back to their defaults on both
// sides of a test.
class FolderTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ResetAppSettings();
    }
    void TearDown() override {
        // The base teardown runs first and the reset last, so whatever the settings hold once the
        // window has been dealt with does not reach the next test.
        MainWindowTest::TearDown();
        ResetAppSettings();
    }

    // A folder in Explorer's order: broken.bmp, p1.bmp, p2.bmp, p10.bmp (and a
    // text file that is not one of its pictures).
    void WriteFolder() {
        // The names test numeric order: plain text order would put p10 before p2. With broken.bmp
        // at place 1, the pictures p1, p2 and p10 stand at 2, 3 and 4 of 4, which is where the
        // numbers in the titles come from.
        WriteFixture(L"p1.bmp", 20, 10, Red);
        WriteFixture(L"p2.bmp", 30, 12, Blue);
        WriteFixture(L"p10.bmp", 40, 14, Green);
        // The two letters of a BMP signature and three more bytes: enough to be taken for a
        // bitmap, too short to hold its headers. The file therefore counts in the folder but fails
        // when it is opened.
        WriteBytes(temp.File(L"broken.bmp"), {'B', 'M', 1, 2, 3});
        WriteBytes(temp.File(L"notes.txt"), {'x'});
    }

    std::wstring Name() const { return NameOfCurrent(); }
    // Takes what follows the last separator. With no separator find_last_of gives npos, and npos +
    // 1 is 0, so the whole string comes back; an empty path gives an empty name.
    static std::wstring NameOfCurrent() {
        const std::wstring path = app.document.current.path;
        return path.substr(path.find_last_of(L"\\/") + 1);
    }

    // A step that passes the broken file: its warning is answered.
    void StepPastBroken(int id) {
        DialogAnswerer answers;
        // One answer is queued, and the assertion below wants exactly one dialog, so a step that
        // met the broken file twice or not at all fails here.
        answers.Then(PressButton(IDOK));
        Command(id);
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(answers.seen()[0].text, L"未対応のファイル形式です。\n\n" +
                                              temp.File(L"broken.bmp") +
                                              L": BMP ファイルが途中で切れています。");
    }

    bool Grayed(UINT id) const {
        // GetMenuState gives all bits set for an id that the menu does not hold, and that reads as
        // grayed here too.
        return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }

    std::vector<std::wstring> RecentItems() const {
        std::vector<std::wstring> items;
        // The first popup of the menu bar is searched for nested popups, and the items of those
        // found are joined into one list. The tests compare the whole list, so they count on the
        // recent files being the only nested popup there.
        HMENU file = GetSubMenu(GetMenu(window), 0);
        for (int i = 0; i < GetMenuItemCount(file); ++i) {
            HMENU sub = GetSubMenu(file, i);
            if (sub == nullptr) continue;
            for (int k = 0; k < GetMenuItemCount(sub); ++k) {
                wchar_t text[300] = {};
                // Read by position, because the placeholder and the files are wanted alike
                // whatever their ids. The text keeps its mnemonic mark, which is why expected
                // items begin with \"&1 \".
                GetMenuStringW(sub, k, text, 300, MF_BYPOSITION);
                items.push_back(text);
            }
        }
        return items;
    }

    // A step that drops the current image, with the question's text seen.
    std::wstring Question(int button, const std::function<void()>& action) {
        // Runs the action with one button press waiting and returns the text of the first dialog,
        // or an empty string if none came. The check on unexpected() makes a second dialog, such
        // as a Save As that should not appear, a failure.
        DialogAnswerer answers;
        answers.Then(PressButton(button));
        action();
        EXPECT_EQ(answers.unexpected(), 0);
        return answers.seen().empty() ? L"" : answers.seen()[0].text;
    }

    void Close() {
        SendMessageW(window, WM_CLOSE, 0, 0);
        // Done after the close so that a quit message left by the closing window is not met by a
        // later message loop of the same thread, for instance when a test creates a second window.
        DrainQuitMessage();
    }
};

TEST_F(FolderTest, NextPreviousFirstAndLastWalkTheFolderPastABrokenFileAndGoRound) {
    WriteFolder();
    Create();
    Drop({temp.File(L"p1.bmp")});
    EXPECT_EQ(Title(), L"Lumarin - p1.bmp");  // opened alone: no place yet

    Command(IDM_FILE_NEXT);
    EXPECT_EQ(Name(), L"p2.bmp");
    EXPECT_EQ(Title(), L"Lumarin - p2.bmp [3/4]");
    Command(IDM_FILE_NEXT);
    EXPECT_EQ(Title(), L"Lumarin - p10.bmp [4/4]");
    // Round the end: the broken file warns, and the same step goes on.
    StepPastBroken(IDM_FILE_NEXT);
    // From place 4 the step wraps to place 1, the broken file, warns, and goes on in the same
    // direction to p1 at place 2. Previous then meets the broken file from the other side and
    // wraps from 1 back to 4.
    EXPECT_EQ(Title(), L"Lumarin - p1.bmp [2/4]");
    StepPastBroken(IDM_FILE_PREVIOUS);
    EXPECT_EQ(Title(), L"Lumarin - p10.bmp [4/4]");
    Command(IDM_FILE_PREVIOUS);
    EXPECT_EQ(Title(), L"Lumarin - p2.bmp [3/4]");
    // First aims at place 1, the broken file, and so ends at p1 after the warning. Last finds a
    // good file at once and needs no answer.
    StepPastBroken(IDM_FILE_FIRST);
    EXPECT_EQ(Title(), L"Lumarin - p1.bmp [2/4]");
    Command(IDM_FILE_LAST);
    EXPECT_EQ(Title(), L"Lumarin - p10.bmp [4/4]");
    EXPECT_EQ(app.document.current.Width(), 40);
    // The last file again: nothing to do, and nothing said.
    {
        DialogAnswerer answers;
        Command(IDM_FILE_LAST);
        EXPECT_TRUE(answers.seen().empty());
    }
    EXPECT_EQ(Name(), L"p10.bmp");
}

TEST_F(FolderTest, TheFolderIsReadAgainAtEveryStep) {
    WriteFolder();
    Create();
    Drop({temp.File(L"p2.bmp")});
    // The folder changes after p2 was opened: p3 comes in and broken.bmp goes, leaving p1, p2, p3,
    // p10. Next from p2 must therefore say 3 of 4; a list kept from the opening would lead to p10.
    WriteFixture(L"p3.bmp", 8, 8, Red);
    DeleteFileW(temp.File(L"broken.bmp").c_str());
    Command(IDM_FILE_NEXT);
    EXPECT_EQ(Title(), L"Lumarin - p3.bmp [3/4]");
    // The current file removed meanwhile: the step starts where it stood.
    DeleteFileW(temp.File(L"p3.bmp").c_str());
    // With p3 gone the list is p1, p2, p10. The step goes to the file that now follows the place
    // where p3 would sort, p10 at 3 of 3, and does not start over from the beginning.
    Command(IDM_FILE_NEXT);
    EXPECT_EQ(Title(), L"Lumarin - p10.bmp [3/3]");
}

TEST_F(FolderTest, RightAndLeftStepOnlyWhileTheViewHasNoHorizontalScrollBar) {
    WriteFolder();
    // Sorts after p10, so the steps between p1 and p2 are unaffected. At 3000 pixels it is meant
    // to be wider than the view at actual size, which the assertion on the scroll bar confirms
    // before the key is tried.
    WriteFixture(L"wide.bmp", 3000, 20, Gradient);
    CreateShown();
    Drop({temp.File(L"p1.bmp")});
    SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Name(), L"p2.bmp");
    SendMessageW(window, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(Name(), L"p1.bmp");
    Drop({temp.File(L"wide.bmp")});
    Command(IDM_VIEW_ACTUAL_SIZE);
    ASSERT_TRUE(app.canvas.layout.horizontalBar);
    SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
    // The same key now scrolls: the file stays and the horizontal offset leaves 0. Both are
    // checked, since a key that did nothing would also leave the file in place.
    EXPECT_EQ(Name(), L"wide.bmp");
    EXPECT_GT(app.canvas.viewport.scrollX, 0);
}

TEST_F(FolderTest, APastedImageHasNoFolderAndItsStepsAreGrayed) {
    Create();
    EXPECT_TRUE(Grayed(IDM_FILE_NEXT));
    Drop({WriteFixture(L"a.bmp", 10, 10, Red)});
    for (UINT id :
         {IDM_FILE_NEXT, IDM_FILE_PREVIOUS, IDM_FILE_FIRST, IDM_FILE_LAST, IDM_FILE_RELOAD})
        EXPECT_FALSE(Grayed(id)) << id;
    // Copy and paste of the image itself replaces the opened file with a picture that has no path,
    // so there is no folder to step through and nothing to reload.
    Command(IDM_EDIT_COPY);
    Command(IDM_EDIT_PASTE);
    for (UINT id :
         {IDM_FILE_NEXT, IDM_FILE_PREVIOUS, IDM_FILE_FIRST, IDM_FILE_LAST, IDM_FILE_RELOAD})
        EXPECT_TRUE(Grayed(id)) << id;
    // Saved, it has one.
    {
        DialogAnswerer answers;
        answers.Then(ChooseFile(temp.File(L"pasted.bmp")));
        Command(IDM_FILE_SAVE_AS);
    }
    EXPECT_FALSE(Grayed(IDM_FILE_NEXT));
}

TEST_F(FolderTest, CloseAsksAboutUnsavedStepsAndCancelKeepsTheWindow) {
    Create();
    Drop({WriteFixture(L"photo.bmp", 16, 16, Red)});
    Command(40030);  // invert
    // The question carries the file's name without its folder. Cancel must leave the window, the
    // pixels and the unsaved state as they were, so the same close can be tried again with No.
    EXPECT_EQ(Question(IDCANCEL, [&] { SendMessageW(window, WM_CLOSE, 0, 0); }),
              L"photo.bmp への変更を保存しますか?");
    ASSERT_TRUE(IsWindow(window));
    EXPECT_NE(app.document.current.red, nullptr);
    EXPECT_TRUE(DocumentHasUnsavedSteps());
    Question(IDNO, [&] { SendMessageW(window, WM_CLOSE, 0, 0); });
    DrainQuitMessage();
    EXPECT_FALSE(IsWindow(window));
    // No saved the steps nowhere.
    ImageRecord onDisk;
    ResetImage(onDisk);
    ASSERT_EQ(LoadBmp(onDisk, temp.File(L"photo.bmp").c_str()), kBmpDecoded);
    EXPECT_EQ(ImagePixel(onDisk, 0, 0), Red(0, 0));
    ClearImage(onDisk);
}

TEST_F(FolderTest, YesSavesToTheFileItselfInItsOwnFormatThenCloses) {
    Create();
    Drop({WriteFixture(L"photo.bmp", 16, 16, Red)});
    Command(40030);
    ImageRecord inverted;
    ResetImage(inverted);
    // The document does not outlive the window, so the inverted picture is copied before the close
    // to have something to compare the saved file with.
    CopyImage(inverted, app.document.current);
    // Only the Yes is queued. A BMP goes back to its own path without a Save As dialog, and
    // Question would report such a dialog as unexpected.
    Question(IDYES, [&] { SendMessageW(window, WM_CLOSE, 0, 0); });
    DrainQuitMessage();
    EXPECT_FALSE(IsWindow(window));
    ImageRecord onDisk;
    ResetImage(onDisk);
    ASSERT_EQ(LoadBmp(onDisk, temp.File(L"photo.bmp").c_str()), kBmpDecoded);
    EXPECT_TRUE(SamePlanes(onDisk, inverted));
    ClearImage(onDisk);
    ClearImage(inverted);
}

TEST_F(FolderTest, OpenAndNextAskFirstAndACancelledSaveAsCancelsTheStep) {
    WriteFolder();
    Create();
    Drop({temp.File(L"p1.bmp")});
    Command(40030);
    // Open: Cancel, and no Open dialog comes; No, and it does.
    {
        DialogAnswerer answers;
        answers.Then(PressButton(IDCANCEL));
        Command(IDM_FILE_OPEN);
        EXPECT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    {
        DialogAnswerer answers;
        answers.Then(PressButton(IDNO));
        answers.Then(ChooseFile(temp.File(L"p2.bmp")));
        Command(IDM_FILE_OPEN);
        EXPECT_EQ(answers.seen().size(), 2u);
    }
    EXPECT_EQ(Name(), L"p2.bmp");
    EXPECT_FALSE(DocumentHasUnsavedSteps());

    // A JPEG is saved through Save As; cancelling that cancels the step.
    CopyFileW(FormatsFixture("jpeg-baseline-444.jpg").c_str(), temp.File(L"p5.jpg").c_str(), FALSE);
    Drop({temp.File(L"p5.jpg")});
    Command(40030);
    {
        DialogAnswerer answers;
        answers.Then(PressButton(IDYES));
        answers.Then(PressButton(IDCANCEL));  // the Save As dialog
        Command(IDM_FILE_NEXT);
        // Two dialogs, the question and then Save As. Cancelling the second counts as cancelling
        // the whole step: the file stays open and its change is still unsaved.
        EXPECT_EQ(answers.seen().size(), 2u);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    EXPECT_EQ(Name(), L"p5.jpg");
    EXPECT_TRUE(DocumentHasUnsavedSteps());
    // No: the step goes on and the steps are gone.
    EXPECT_EQ(Question(IDNO, [&] { Command(IDM_FILE_NEXT); }), L"p5.jpg への変更を保存しますか?");
    EXPECT_EQ(Name(), L"p10.bmp");
}

TEST_F(FolderTest, UndoingBackToTheSavedImageDropsTheQuestion) {
    Create();
    Drop({WriteFixture(L"photo.bmp", 16, 16, Red)});
    Command(40030);
    Command(IDM_EDIT_UNDO);
    // The unsaved state follows the place in the undo history and not the mere fact that something
    // was edited: undo returns to the saved image and clears it, redo leaves that image and sets
    // it again.
    EXPECT_FALSE(DocumentHasUnsavedSteps());
    Command(IDM_EDIT_REDO);
    EXPECT_TRUE(DocumentHasUnsavedSteps());
    {
        DialogAnswerer answers;
        answers.Then(ChooseFile(temp.File(L"saved.bmp")));
        Command(IDM_FILE_SAVE_AS);
    }
    EXPECT_FALSE(DocumentHasUnsavedSteps());
    // After Save As the inverted picture is the saved one. One more command and its undo lead back
    // to that point, not to the file first opened, so the close below has nothing to ask.
    Command(40029);
    Command(IDM_EDIT_UNDO);
    // Nothing may come up now.
    DialogAnswerer answers;
    Close();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(answers.seen().empty());
}

TEST_F(FolderTest, TheEndOfTheSessionAsksTheSameWay) {
    Create();
    Drop({WriteFixture(L"photo.bmp", 16, 16, Red)});
    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE);
    Command(40030);
    // Starts as the opposite of what Cancel must give, so a FALSE can only have come from the
    // window. Windows takes FALSE as a refusal to end the session and TRUE as consent.
    LRESULT result = TRUE;
    Question(IDCANCEL, [&] { result = SendMessageW(window, WM_QUERYENDSESSION, 0, 0); });
    EXPECT_EQ(result, FALSE);
    Question(IDNO, [&] { result = SendMessageW(window, WM_QUERYENDSESSION, 0, 0); });
    EXPECT_EQ(result, TRUE);
}

TEST_F(FolderTest, ReloadReadsTheFileAgainAfterAsking) {
    Create();
    const std::wstring path = WriteFixture(L"photo.bmp", 16, 16, Red);
    Drop({path});
    Command(40030);
    // The file changes on disk from 16 x 16 red to 12 x 9 blue while an unsaved inversion is open.
    // Width 12 and a blue pixel then prove that the reload read the disk and not a kept original.
    WriteFixture(L"photo.bmp", 12, 9, Blue);
    EXPECT_EQ(Question(IDNO, [&] { Command(IDM_FILE_RELOAD); }),
              L"photo.bmp への変更を保存しますか?");
    EXPECT_EQ(app.document.current.Width(), 12);
    EXPECT_EQ(ImagePixel(app.document.current, 0, 0), Blue(0, 0));
    EXPECT_FALSE(DocumentHasUnsavedSteps());
}

TEST_F(FolderTest, TheRecentListHoldsOpenedAndSavedFilesButNotTheFoldersSteps) {
    WriteFolder();
    Create();
    EXPECT_EQ(RecentItems(), std::vector<std::wstring>{L"(なし)"});
    Drop({temp.File(L"p1.bmp")});
    Drop({temp.File(L"p10.bmp")});
    Command(IDM_FILE_PREVIOUS);  // p2, not remembered
    EXPECT_EQ(RecentItems(), (std::vector<std::wstring>{L"&1 " + temp.File(L"p10.bmp"),
                                                        L"&2 " + temp.File(L"p1.bmp")}));
    {
        DialogAnswerer answers;
        answers.Then(ChooseFile(temp.File(L"copy.bmp")));
        Command(IDM_FILE_SAVE_AS);
    }
    // The saved copy goes to the top, so the list is now copy, p10, p1. Command ids count from
    // zero: RECENT_FIRST + 2 is the third item, p1. Opening it gives p1, copy, p10, and so
    // RECENT_FIRST + 1 below is copy.bmp.
    EXPECT_EQ(RecentItems()[0], L"&1 " + temp.File(L"copy.bmp"));
    // The list opens its file, which moves up.
    Command(IDM_FILE_RECENT_FIRST + 2);
    EXPECT_EQ(Name(), L"p1.bmp");
    EXPECT_EQ(RecentItems()[0], L"&1 " + temp.File(L"p1.bmp"));
    // A file gone meanwhile is taken out, with a word.
    DeleteFileW(temp.File(L"copy.bmp").c_str());
    {
        DialogAnswerer answers;
        answers.Then(PressButton(IDOK));
        Command(IDM_FILE_RECENT_FIRST + 1);
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_NE(answers.seen()[0].text.find(L"見つかりません"), std::wstring::npos);
    }
    EXPECT_EQ(RecentItems(), (std::vector<std::wstring>{L"&1 " + temp.File(L"p1.bmp"),
                                                        L"&2 " + temp.File(L"p10.bmp")}));
    EXPECT_EQ(Name(), L"p1.bmp");
}

TEST_F(FolderTest, TheSettingsFileIsWrittenAtExitAndReadBack) {
    const std::wstring ini = temp.File(L"Lumarin.ini");
    // Nothing is there to read yet, but the load comes before Create because it also names the
    // file that is written at exit.
    LoadAppSettings(ini);
    Create();
    Drop({WriteFixture(L"a.bmp", 10, 10, Red)});
    Drop({WriteFixture(L"b.bmp", 10, 10, Blue)});
    SetWindowPos(window, nullptr, 123, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT before;
    GetWindowRect(window, &before);
    Close();
    ASSERT_NE(GetFileAttributesW(ini.c_str()), INVALID_FILE_ATTRIBUTES);
    // Nothing of the temporary is left beside it.
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(temp.File(L"Lumarin.ini.tmp*").c_str(), &found);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);

    // The settings in memory are cleared before loading, otherwise the values checked below could
    // be left over from the first window instead of coming from the file.
    ResetAppSettings();
    LoadAppSettings(ini);
    EXPECT_EQ(AppSettings().recentFiles,
              (std::vector<std::wstring>{temp.File(L"b.bmp"), temp.File(L"a.bmp")}));
    EXPECT_EQ(AppSettings().window.left, 123);
    EXPECT_EQ(AppSettings().window.top, 45);
    // A start without a file comes back at the saved place and size.
    Create();
    RECT after;
    GetWindowRect(window, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(RecentItems().size(), 2u);
}

TEST_F(FolderTest, AHostileSettingsFileIsIgnoredAndRewrittenAtExit) {
    const std::wstring ini = temp.File(L"Lumarin.ini");
    // A UTF-8 mark, then a Left too large for 32 bits, a Width that is no number, a folder that
    // does not exist, and after the text a zero byte and 5000 bytes of noise. Loading must get
    // through all of it.
    std::vector<uint8_t> bytes = {0xEF, 0xBB, 0xBF};
    const std::string text =
        "[Window]\r\nLeft=99999999999\r\nTop=-5\r\nWidth=\xff\xfe\r\nHeight=300\r\n"
        "[Folders]\r\nFolder=Z:\\no\\such\\folder\r\n[Recent]\r\nFile1=..\\..\\evil.bmp\r\n"
        "File2=Z:\\gone.bmp\r\nFile3=Z:\\x\x01y.bmp\r\n";
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<uint8_t>(i * 37));
    WriteBytes(ini, bytes);
    LoadAppSettings(ini);
    EXPECT_FALSE(AppSettings().window.present);
    EXPECT_TRUE(AppSettings().folder.empty());
    // Entries are judged one by one: File1 is a relative path and File3 holds a control character,
    // so both are dropped. File2 is a full path and stays; whether the file exists is not asked
    // when loading.
    EXPECT_EQ(AppSettings().recentFiles, std::vector<std::wstring>{L"Z:\\gone.bmp"});
    Create();
    Close();
    const std::vector<uint8_t> written = ReadBytes(ini);
    const Settings back =
        ParseSettings(std::string(reinterpret_cast<const char*>(written.data()), written.size()));
    EXPECT_TRUE(back.window.present);
    EXPECT_EQ(back.recentFiles, std::vector<std::wstring>{L"Z:\\gone.bmp"});
    // The three bytes of the UTF-8 mark are skipped, since FormatSettings gives the text without
    // it. Parsing the new file and formatting it again must reproduce it exactly, so none of the
    // noise was carried over.
    EXPECT_EQ(FormatSettings(back),
              std::string(reinterpret_cast<const char*>(written.data()) + 3, written.size() - 3));
}

TEST_F(FolderTest, TheOpenAndSaveAsDialogsStartInTheFolderLastUsedInEither) {
    TempFolder other;
    const std::wstring picture = WriteFixture(L"a.bmp", 10, 10, Red);
    Create();
    // Set to a folder other than the one holding the picture, so the dialog's start folder can
    // only come from this setting.
    AppSettings().folder = other.path();
    std::wstring shown;
    {
        DialogAnswerer answers;
        answers.Then(
            InspectThenPress([&](HWND dialog) { shown = DialogFolder(dialog); }, IDCANCEL));
        Command(IDM_FILE_OPEN);
    }
    // Compared without regard to case, as the dialog may spell the same folder differently.
    EXPECT_EQ(CompareStringOrdinal(shown.c_str(), -1, other.path().c_str(), -1, TRUE), CSTR_EQUAL)
        << shown;
    {
        DialogAnswerer answers;
        answers.Then(ChooseFile(picture));
        Command(IDM_FILE_OPEN);
    }
    // Choosing a file in Open moves the remembered folder from the other one to the picture's own,
    // and Save As below must start there.
    EXPECT_EQ(AppSettings().folder, temp.path());
    {
        DialogAnswerer answers;
        answers.Then(
            InspectThenPress([&](HWND dialog) { shown = DialogFolder(dialog); }, IDCANCEL));
        Command(IDM_FILE_SAVE_AS);
    }
    EXPECT_EQ(CompareStringOrdinal(shown.c_str(), -1, temp.path().c_str(), -1, TRUE), CSTR_EQUAL)
        << shown;
}

TEST_F(FolderTest, APlacementOffEveryMonitorIsNotUsed) {
    Settings& settings = AppSettings();
    // Marked as present and of a plausible size, so the position alone is the reason to refuse it.
    // The test asks only that the window does not land there, not where it goes instead.
    settings.window = {true, -30000, -30000, 640, 480, false};
    Create();
    RestoreWindowPlacement(window, false);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_GT(rect.left, -30000);
    EXPECT_GT(rect.top, -30000);
}

TEST_F(FolderTest, FullScreenShowsThePictureAloneOnBlackAndEscBringsTheWindowBack) {
    WriteFolder();
    CreateShown();
    Drop({temp.File(L"p1.bmp")});
    RECT before;
    GetWindowRect(window, &before);
    // The handle and the style are kept to show that leaving full screen brings back this very
    // menu and the exact style bits, not merely similar ones.
    HMENU menu = GetMenu(window);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);

    Command(IDM_VIEW_FULL_SCREEN);
    ASSERT_TRUE(InFullScreen());
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION, 0);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_TRUE(EqualRect(&rect, &monitor.rcMonitor));
    const int width = monitor.rcMonitor.right - monitor.rcMonitor.left;
    const int height = monitor.rcMonitor.bottom - monitor.rcMonitor.top;
    // Total and view width agree when the info panel takes no room. Back in the window their
    // difference must be kPanelWidth again.
    EXPECT_EQ(app.canvas.totalWidth, width);
    EXPECT_EQ(app.canvas.viewWidth, width);
    // 20 x 10 never enlarged: at 100 %, in the middle, black all round.
    EXPECT_EQ(app.canvas.viewport.zoom, (Zoom{1, 1}));
    Pixels canvas = ReadCanvas(app.canvas);
    // On a screen of 1920 x 1080 this gives left 950 and top 535, so the picture covers 950 to 969
    // and 535 to 544. The points tested for black include those one pixel beyond its left and
    // right edges.
    const int left = (width - 20) / 2;
    const int top = (height - 10) / 2;
    EXPECT_EQ(canvas.At(left, top), Red(0, 0));
    EXPECT_EQ(canvas.At(left + 19, top + 9), Red(19, 9));
    for (POINT p : {POINT{0, 0}, POINT{left - 1, top}, POINT{left + 20, top + 9},
                    POINT{width - 1, height - 1}})
        EXPECT_EQ(canvas.At(p.x, p.y), Rgb(0, 0, 0)) << p.x << "," << p.y;
    // A drag on the centred picture selects the pixels under the pointer.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left + 2, top + 3));
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(left + 9, top + 8));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(left + 9, top + 8));
    // Both ends of the drag are included: from column 2 to 9 is 8 pixels and from row 3 to 8 is 6.
    // Screen points must have the centring offset taken off to give these image coordinates.
    EXPECT_EQ(app.document.selection.rect, (PixelRect{2, 3, 8, 6}));
    Command(IDM_EDIT_DESELECT);

    // The folder's steps and the zoom keys work in full screen.
    Command(IDM_FILE_NEXT);
    EXPECT_EQ(Name(), L"p2.bmp");
    GetWindowRect(window, &rect);
    EXPECT_TRUE(EqualRect(&rect, &monitor.rcMonitor));
    Command(IDM_VIEW_ZOOM_IN);
    EXPECT_TRUE(app.canvas.viewport.zoom.num > app.canvas.viewport.zoom.den);

    SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(InFullScreen());
    EXPECT_EQ(GetMenu(window), menu);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), style);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, before.left);
    EXPECT_EQ(rect.top, before.top);
    EXPECT_EQ(app.canvas.totalWidth - app.canvas.viewWidth, kPanelWidth);
    // The step taken in full screen is kept on return, and the title names p2 with its place.
    EXPECT_EQ(Title(), L"Lumarin - p2.bmp [3/4]");
    // Esc again does nothing more; F11 goes in and out.
    SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(InFullScreen());
    Command(IDM_VIEW_FULL_SCREEN);
    EXPECT_TRUE(InFullScreen());
    Command(IDM_VIEW_FULL_SCREEN);
    EXPECT_FALSE(InFullScreen());
}

}  // namespace
