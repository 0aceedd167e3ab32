// The running operation (operation_run.h): a worker thread with its own copy
// of the image, a cancel flag and a progress counter that the window reads
// on a timer, all in app.operation. The worker only touches its copy and the
// two atomics, and sets an event when it ends; everything else happens on the
// window's thread.
#include "app/operation/operation_run.h"

#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/display/wait_cursor.h"
#include "app/document/document.h"
#include "app/document/edit_commands.h"
#include "app/state/app_state.h"
#include "app/state/operation_state.h"
#include "text/text.h"

namespace {

constexpr UINT_PTR kTimerId = 0x4C18;  // "L" 18
constexpr UINT kTimerMilliseconds = 50;
// A run that ends within this time ends inside the command's own message.
constexpr DWORD kSynchronousMilliseconds = 100;
// The progress shows once a run has taken this long.
constexpr DWORD kProgressDelayMilliseconds = 500;
constexpr int kBarWidth = 320;
constexpr int kBarHeight = 22;
constexpr int kBarMargin = 16;

using Run = OperationRecord;

bool ItemEnabled(HMENU menu, UINT id) {
    return (GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Every command item under menu that is refused now and enabled: grayed and
// listed.
void GrayRefusedItems(HMENU menu, HMENU bar, std::vector<UINT>& grayed) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            GrayRefusedItems(sub, bar, grayed);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1) || AllowedWhileOperationRuns(id)) continue;
        if (!ItemEnabled(bar, id)) continue;
        EnableMenuItem(bar, id, MF_BYCOMMAND | MF_GRAYED);
        grayed.push_back(id);
    }
}

void GrayMenus(HWND window, Run& run) {
    HMENU bar = GetMenu(window);
    if (bar == nullptr) return;
    GrayRefusedItems(bar, bar, run.grayed);
    // The image menu holds nothing else, so it does not even open.
    run.imageMenuGrayed = (GetMenuState(bar, kImageMenuPosition, MF_BYPOSITION) & MF_GRAYED) == 0;
    if (run.imageMenuGrayed) EnableMenuItem(bar, kImageMenuPosition, MF_BYPOSITION | MF_GRAYED);
    DrawMenuBar(window);
}

void RestoreMenus(HWND window, const Run& run) {
    HMENU bar = GetMenu(window);
    if (bar == nullptr) return;
    for (UINT id : run.grayed) EnableMenuItem(bar, id, MF_BYCOMMAND | MF_ENABLED);
    if (run.imageMenuGrayed) EnableMenuItem(bar, kImageMenuPosition, MF_BYPOSITION | MF_ENABLED);
    // The Edit items follow the history, which the finished step may have changed.
    UpdateEditMenu(window);
    DrawMenuBar(window);
}

unsigned Percent(const Run& run) {
    const uint64_t done = run.progress.load(std::memory_order_relaxed);
    return static_cast<unsigned>(done >= run.total ? 99 : done * 100 / run.total);
}

std::wstring WindowTitle(HWND window) {
    wchar_t title[1024] = {};
    GetWindowTextW(window, title, 1024);
    return title;
}

// The bar sits at the bottom of the view, centred, and follows the window's
// size; the canvas's block transfer leaves it alone (WS_CLIPCHILDREN).
void PlaceBar(HWND window, HWND bar) {
    RECT client{};
    GetClientRect(window, &client);
    const int viewWidth = app.canvas.viewWidth > 0 ? app.canvas.viewWidth : client.right;
    const int viewHeight = app.canvas.viewHeight > 0 ? app.canvas.viewHeight : client.bottom;
    int width = viewWidth - 2 * kBarMargin < kBarWidth ? viewWidth - 2 * kBarMargin : kBarWidth;
    if (width < 1) width = 1;
    SetWindowPos(bar, nullptr, (viewWidth - width) / 2, viewHeight - kBarMargin - kBarHeight, width,
                 kBarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The title keeps what the view writes into it (the zoom, say) after the
// percent: a title that is not the one this run wrote last is the new base.
void ShowProgress(HWND window, Run& run) {
    const unsigned percent = Percent(run);
    if (run.bar == nullptr) {
        run.bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0,
                                  1, 1, window, nullptr, app.instance, nullptr);
        SendMessageW(run.bar, PBM_SETRANGE32, 0, 100);
    }
    PlaceBar(window, run.bar);
    SendMessageW(run.bar, PBM_SETPOS, percent, 0);
    const std::wstring now = WindowTitle(window);
    if (now != run.shownTitle) run.title = now;
    run.shownTitle = FormatText(TextId::kWorkingTitle, {std::to_wstring(percent), run.title});
    SetWindowTextW(window, run.shownTitle.c_str());
}

// Ends the run, waiting for its worker: the result becomes the current
// image with its history step, or, when it was cancelled, is thrown away;
// the bar, the title, the menus and dropping files are as before the run.
void Finish(HWND window) {
    RunningOperation run = std::move(app.operation);
    run->worker.join();
    CloseHandle(run->finished);
    KillTimer(window, kTimerId);
    if (run->bar != nullptr) {
        DestroyWindow(run->bar);
        if (WindowTitle(window) == run->shownTitle) SetWindowTextW(window, run->title.c_str());
    }
    DragAcceptFiles(window, TRUE);
    if (run->cancel.load()) {
        ClearImage(run->image);
        RestoreMenus(window, *run);
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    if (run->part.has_value())
        ApplyCommandPartResult(window, *run->command, run->args, *run->part, run->image);
    else
        ApplyCommandResult(window, *run->command, run->args, run->image);
    RestoreMenus(window, *run);
}

}  // namespace

void StartOperation(HWND window, const ProcessingCommand& command, const CommandArgs& args) {
    if (app.operation != nullptr) return;
    static const bool barClassReady = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)barClassReady;
    auto run = std::make_unique<Run>();
    run->command = &command;
    run->args = args;
    run->window = window;
    ResetImage(run->image);
    {
        WaitCursorScope wait;
        // Inside a selection the worker gets only the pixels the step reads.
        const ImageRecord& current = app.document.current;
        run->part = PartOfStep(command, args, current.Width(), current.Height());
        if (run->part.has_value())
            CopyStepPart(current, *run->part, run->image);
        else
            CopyImage(run->image, current);
    }
    // Inside a selection the command counts the rows it reads, not the picture's.
    const int32_t rows = run->image.Height();
    run->total = 3 * static_cast<uint64_t>(rows > 0 ? rows : 1);
    run->finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    run->startTick = GetTickCount();
    Run* const shared = run.get();
    app.operation = std::move(run);
    shared->worker = std::thread([shared] {
        const WorkContext work{LogicalProcessorCount(), &shared->cancel, &shared->progress};
        if (shared->part.has_value())
            RunCommandOnPart(*shared->command, shared->image, shared->args, work);
        else
            RunCommand(*shared->command, shared->image, shared->args, work);
        SetEvent(shared->finished);
    });
    if (WaitForSingleObject(shared->finished, kSynchronousMilliseconds) == WAIT_OBJECT_0) {
        Finish(window);
        return;
    }
    shared->title = WindowTitle(window);
    GrayMenus(window, *shared);
    DragAcceptFiles(window, FALSE);
    SetTimer(window, kTimerId, kTimerMilliseconds, nullptr);
}

// The window may stay open after all (a question before closing), so the
// run ends as a cancelled one does.
void CancelAndWaitForOperation() {
    if (app.operation == nullptr) return;
    app.operation->cancel = true;
    Finish(app.operation->window);
}

bool CancelRunningOperation() {
    if (app.operation == nullptr) return false;
    app.operation->cancel = true;
    return true;
}

bool OnOperationTimer(HWND window, UINT_PTR timerId) {
    if (timerId != kTimerId) return false;
    Run* const run = app.operation.get();
    if (run == nullptr) {
        KillTimer(window, kTimerId);
        return true;
    }
    if (WaitForSingleObject(run->finished, 0) == WAIT_OBJECT_0) {
        Finish(window);
        return true;
    }
    if (!run->cancel.load() && GetTickCount() - run->startTick >= kProgressDelayMilliseconds)
        ShowProgress(window, *run);
    return true;
}
