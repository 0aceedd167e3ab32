// An operation that runs off the window's thread: the window answers and
// repaints while it runs, shows its progress after half a second, refuses
// the commands that would change the image, and Esc or closing the window
// cancels it with the image and the history as they were; a run to its end
// records its step and shows its result.
#include "app/operation/operation_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "app/display/view_commands.h"
#include "app/document/edit_commands.h"
#include "app/resources/menu_ids.h"
#include "commands/command_table.h"
#include "history/history.h"
#include "image/wide_text.h"
#include "tests/win/app_test_fixture.h"

namespace {

// The salt-and-pepper noise shuffles every pixel of the picture ten times
// over, on one thread: seconds on these sizes, and it looks at the cancel
// flag every row.
constexpr int kNoiseId = 40114;

void PumpOnce() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Pumps the window's messages until done() or timeout; true when done.
bool PumpUntil(const std::function<bool()>& done, DWORD timeout) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeout) return false;
        PumpOnce();
        Sleep(5);
    }
    return true;
}

HWND ProgressBarOf(HWND window) {
    return FindWindowExW(window, nullptr, L"msctls_progress32", nullptr);
}

class OperationRunTest : public MainWindowTest {
  protected:
    void LoadLarge(int width, int height) {
        CreateShown();
        Drop({WriteFixture(L"large.bmp", width, height, Gradient)});
        ResetImage(before_);
        CopyImage(before_, app.document.current);
    }
    void TearDown() override {
        ClearImage(before_);
        MainWindowTest::TearDown();
    }
    void StartNoise(double share) {
        CommandArgs args{};
        args.values[0] = share;
        args.seed = 99;
        StartOperation(window, *FindCommandById(kNoiseId), args);
    }
    bool MenuGrayed(UINT id) const {
        return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    bool ImageMenuGrayed() const {
        return (GetMenuState(GetMenu(window), kImageMenuPosition, MF_BYPOSITION) & MF_GRAYED) != 0;
    }
    ImageRecord before_{};
};

TEST_F(OperationRunTest, TheWindowAnswersAndRepaintsWhileItRunsAndEscCancelsIt) {
    LoadLarge(3000, 2000);
    const std::wstring title = Title();
    ASSERT_EQ(UndoStep(AppHistory()), nullptr);
    StartNoise(50);
    ASSERT_TRUE(OperationRunning()) << "the run ended within its first tenth of a second";

    // Painting is answered while the worker runs.
    InvalidateRect(window, nullptr, FALSE);
    ASSERT_TRUE(PumpUntil([&] { return !AnythingInvalid(); }, 2000));
    EXPECT_TRUE(OperationRunning());
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &answer), 0);

    // After half a second: the bar and the percent in the title.
    ASSERT_TRUE(PumpUntil([&] { return ProgressBarOf(window) != nullptr; }, 3000));
    EXPECT_TRUE(OperationRunning());
    EXPECT_TRUE(IsWindowVisible(ProgressBarOf(window)));
    EXPECT_EQ(Title().rfind(L"処理中 ", 0), 0u) << ToUtf8(Title());
    EXPECT_NE(Title().find(L"% (Esc で中止) - " + title), std::wstring::npos) << ToUtf8(Title());

    // What would change the image is grayed and refused.
    EXPECT_TRUE(ImageMenuGrayed());
    for (UINT id : {IDM_FILE_OPEN, IDM_FILE_SAVE_AS, IDM_EDIT_SHOW_ORIGINAL, IDM_EDIT_PASTE})
        EXPECT_TRUE(MenuGrayed(id)) << id;
    EXPECT_FALSE(MenuGrayed(IDM_FILE_EXIT));
    EXPECT_FALSE(MenuGrayed(IDM_VIEW_ZOOM_IN));
    Command(40030);  // invert
    Command(IDM_EDIT_SHOW_ORIGINAL);
    EXPECT_TRUE(SamePlanes(app.document.current, before_));
    EXPECT_TRUE(OperationRunning());

    const DWORD pressed = GetTickCount();
    SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(OperationCancelRequested());
    ASSERT_TRUE(PumpUntil([] { return !OperationRunning(); }, 10000));
    EXPECT_LT(GetTickCount() - pressed, 2000u) << "cancelled, not run to its end";

    EXPECT_TRUE(SamePlanes(app.document.current, before_));
    EXPECT_EQ(UndoStep(AppHistory()), nullptr);
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(ProgressBarOf(window), nullptr);
    EXPECT_FALSE(ImageMenuGrayed());
    EXPECT_FALSE(MenuGrayed(IDM_FILE_OPEN));
    EXPECT_FALSE(MenuGrayed(IDM_EDIT_SHOW_ORIGINAL));
    // The commands work again.
    Command(40030);
    EXPECT_FALSE(SamePlanes(app.document.current, before_));
}

TEST_F(OperationRunTest, ARunToItsEndRecordsItsStepAndShowsItsResult) {
    LoadLarge(1200, 900);
    StartNoise(30);
    ASSERT_TRUE(PumpUntil([] { return !OperationRunning(); }, 60000));

    ImageRecord expected;
    ResetImage(expected);
    CopyImage(expected, before_);
    CommandArgs args{};
    args.values[0] = 30;
    args.seed = 99;
    RunCommand(*FindCommandById(kNoiseId), expected, args);
    EXPECT_TRUE(SamePlanes(app.document.current, expected));
    ClearImage(expected);
    ASSERT_NE(UndoStep(AppHistory()), nullptr);
    EXPECT_EQ(UndoStep(AppHistory())->command->id, kNoiseId);
    Command(IDM_EDIT_UNDO);
    EXPECT_TRUE(SamePlanes(app.document.current, before_));
}

TEST_F(OperationRunTest, ClosingTheWindowDuringARunCancelsItFirst) {
    LoadLarge(3000, 2000);
    const std::wstring title = Title();
    // A close that is called off after the run was cancelled (a question
    // before closing) leaves the window as it was before the run.
    StartNoise(50);
    ASSERT_TRUE(PumpUntil([&] { return ProgressBarOf(window) != nullptr; }, 3000));
    CancelAndWaitForOperation();
    EXPECT_FALSE(OperationRunning());
    EXPECT_EQ(ProgressBarOf(window), nullptr);
    EXPECT_EQ(Title(), title);
    EXPECT_FALSE(ImageMenuGrayed());
    EXPECT_FALSE(MenuGrayed(IDM_FILE_OPEN));
    EXPECT_TRUE(SamePlanes(app.document.current, before_));
    EXPECT_EQ(UndoStep(AppHistory()), nullptr);

    // Yes to the question stops the run at once and, with nothing unsaved,
    // closes the window.
    StartNoise(50);
    ASSERT_TRUE(OperationRunning());
    DialogAnswerer answers;
    answers.Then(PressButton(IDYES));
    const DWORD closing = GetTickCount();
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_LT(GetTickCount() - closing, 2000u);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text, Text(TextId::kCloseWhileRunning));
    EXPECT_EQ(answers.unexpected(), 0);
    EXPECT_FALSE(OperationRunning());
    EXPECT_FALSE(IsWindow(window));
    window = nullptr;
}

TEST_F(OperationRunTest, NoToTheQuestionBeforeClosingLeavesTheRunGoing) {
    LoadLarge(3000, 2000);
    StartNoise(50);
    ASSERT_TRUE(OperationRunning());
    {
        DialogAnswerer answers;
        answers.Then(PressButton(IDNO));
        SendMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(answers.seen()[0].text, Text(TextId::kCloseWhileRunning));
        EXPECT_EQ(answers.unexpected(), 0);
    }
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(OperationRunning());
    EXPECT_FALSE(OperationCancelRequested());
    SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(PumpUntil([] { return !OperationRunning(); }, 10000));
    EXPECT_TRUE(SamePlanes(app.document.current, before_));
}

// Yes stops the run before the save prompt, so that Cancel there keeps the
// window with the image and the steps as they were before the run.
TEST_F(OperationRunTest, TheSavePromptComesAfterTheRunHasStopped) {
    LoadLarge(3000, 2000);
    Command(40030);  // invert: a step not saved
    ASSERT_TRUE(PumpUntil([] { return !OperationRunning(); }, 10000));
    ImageRecord inverted;
    ResetImage(inverted);
    CopyImage(inverted, app.document.current);
    ASSERT_FALSE(SamePlanes(inverted, before_));

    StartNoise(50);
    ASSERT_TRUE(OperationRunning());
    bool runningAtPrompt = true;
    bool imageAtPromptAsBefore = false;
    DialogAnswerer answers;
    answers.Then(PressButton(IDYES));
    answers.Then(InspectThenPress(
        [&](HWND) {
            runningAtPrompt = OperationRunning();
            imageAtPromptAsBefore = SamePlanes(app.document.current, inverted);
        },
        IDCANCEL));
    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(answers.seen()[0].text, Text(TextId::kCloseWhileRunning));
    EXPECT_EQ(answers.seen()[1].text, FormatText(TextId::kSavePrompt, {L"large.bmp"}));
    EXPECT_EQ(answers.unexpected(), 0);
    EXPECT_FALSE(runningAtPrompt);
    EXPECT_TRUE(imageAtPromptAsBefore);

    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(OperationRunning());
    EXPECT_TRUE(SamePlanes(app.document.current, inverted));
    ASSERT_NE(UndoStep(AppHistory()), nullptr);
    EXPECT_EQ(UndoStep(AppHistory())->command->id, 40030);
    ClearImage(inverted);
}

// The Esc press that closed a menu (the menu loop ends while Esc is down),
// and its repeats, do not cancel the run; a press after its key-up does, and
// so does one that begins later when that key-up never came.
TEST_F(OperationRunTest, EscThatClosesAMenuDoesNotCancelTheRun) {
    LoadLarge(3000, 2000);
    for (const bool keyUpSeen : {true, false}) {
        SCOPED_TRACE(keyUpSeen ? "after the key-up" : "a later press without the key-up");
        StartNoise(50);
        ASSERT_TRUE(OperationRunning());
        BYTE keys[256] = {};
        ASSERT_TRUE(GetKeyboardState(keys));
        BYTE pressed[256];
        std::copy(std::begin(keys), std::end(keys), std::begin(pressed));
        pressed[VK_ESCAPE] = 0x80;
        ASSERT_TRUE(SetKeyboardState(pressed));
        SendMessageW(window, WM_ENTERMENULOOP, FALSE, 0);
        SendMessageW(window, WM_EXITMENULOOP, FALSE, 0);
        SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
        SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1 | (1 << 30));  // the key's repeat
        ASSERT_TRUE(SetKeyboardState(keys));
        EXPECT_FALSE(OperationCancelRequested());
        if (keyUpSeen) {
            SendMessageW(window, WM_KEYUP, VK_ESCAPE, 1 | (3u << 30));
            EXPECT_FALSE(OperationCancelRequested());
        } else {
            // Time passes: the thread takes a message stamped later.
            Sleep(30);
            PostMessageW(window, WM_NULL, 0, 0);
            PumpOnce();
        }
        EXPECT_TRUE(OperationRunning());

        SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
        EXPECT_TRUE(OperationCancelRequested());
        ASSERT_TRUE(PumpUntil([] { return !OperationRunning(); }, 10000));
        EXPECT_TRUE(SamePlanes(app.document.current, before_));
    }
}

}  // namespace
