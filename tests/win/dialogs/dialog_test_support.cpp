// Dialog answering, simulated input and pixel read-back for the dialog tests.
#include "tests/win/dialogs/dialog_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Drives modal dialogs from a thread timer and reads pixels back for comparison. AnswerNextDialog
// arms the timer, OnAnswerTimer finds the dialog, runs the answer once and then watches for the
// dialog to close, and FinishAnswering disarms it. They share one file-level state, so only one
// answer can be pending. For pixels, CaptureClientArea copies a window into a PixelCanvas and
// returns a snapshot whose top bytes are clear, which leaves them free for the mark set by
// MarkChildWindows.
constexpr UINT kTickMs = 20;
constexpr int kMaxTicks = 250;  // 5 s

struct AnswerState {
    std::function<void(HWND)> answer;
    UINT_PTR timer = 0;
    HWND dialog = nullptr;
    int ticks = 0;
    bool answered = false;
};
AnswerState state;

// Window enumeration callback: FALSE ends the search at the first match. "#32770" is the system's
// dialog class, and the visibility test passes over a dialog that is created but not yet shown.
BOOL CALLBACK FindDialogWindow(HWND window, LPARAM found) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wcscmp(className, L"#32770") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Clearing the id makes a second call do nothing.
void StopTimer() {
    if (state.timer != 0) KillTimer(nullptr, state.timer);
    state.timer = 0;
}

void CALLBACK OnAnswerTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (!state.answered) {
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindDialogWindow,
                          reinterpret_cast<LPARAM>(&dialog));
        if (dialog == nullptr) {
            if (++state.ticks > kMaxTicks) {
                StopTimer();
                ADD_FAILURE() << "no dialog appeared";
            }
            return;
        }
        // Set before the answer runs: if the answer pumps messages, this timer can fire again
        // inside it and must not start it twice.
        state.answered = true;
        state.dialog = dialog;
        // The closing phase gets its own full count of 250 ticks of 20 ms.
        state.ticks = 0;
        // Moved into a local so that the running function survives if the answer itself arms the
        // next one, which replaces state.
        std::function<void(HWND)> answer = std::move(state.answer);
        answer(dialog);
        return;
    }
    if (!IsWindow(state.dialog)) {
        StopTimer();
    } else if (++state.ticks > kMaxTicks) {
        StopTimer();
        ADD_FAILURE() << "the dialog did not close after the answer";
        EndDialog(state.dialog, kWatchdogResult);
    }
}

}  // namespace

void AnswerNextDialog(std::function<void(HWND dialog)> answer) {
    // Has to come before the reset, which would lose the id of a timer still running.
    StopTimer();
    state = AnswerState{};
    state.answer = std::move(answer);
    // Without a window the system picks the timer id, so the returned value is the one to keep for
    // KillTimer.
    state.timer = SetTimer(nullptr, 0, kTickMs, OnAnswerTimer);
    ASSERT_NE(state.timer, 0u);
}

bool FinishAnswering() {
    StopTimer();
    const bool answered = state.answered;
    state = AnswerState{};
    return answered;
}

// The characters are sent, not posted, so the control has handled them all when this returns, and
// it needs no focus.
void TypeText(HWND control, const wchar_t* text) {
    for (const wchar_t* c = text; *c != L'\0'; ++c) SendMessageW(control, WM_CHAR, *c, 1);
}

void PressKey(HWND dialog, UINT virtualKey) {
    HWND target = GetFocus();
    if (target == nullptr) target = dialog;
    // The scan code belongs in bits 16 to 23 and the repeat count in the low word: scan code 0x1C
    // gives 0x001C0001.
    const LPARAM scanCode = static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(target, WM_KEYDOWN, virtualKey, scanCode | 1);
    // Bits 30 and 31 say that the key was down before and is now released.
    PostMessageW(target, WM_KEYUP, virtualKey, scanCode | 1 | 0xC0000000);
}

void PressCloseBox(HWND dialog) {
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Posting returns at once; the click is handled when the dialog's loop next takes messages.
void ClickButton(HWND dialog, int buttonId) {
    PostMessageW(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0);
}

// Without a caption: Wine without a window manager waits 2 s for every
// captioned window that goes away, and the owner's frame does not matter here.
HWND CreateOwnerWindow() {
    return CreateWindowExW(0, L"Static", L"owner", WS_POPUP | WS_VISIBLE, 400, 400, 300, 200,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

PixelCanvas::PixelCanvas(int canvasWidth, int canvasHeight, uint32_t fill)
    : width(canvasWidth), height(canvasHeight) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A positive height would store the bottom row first, and bits[y * width + x] would address
    // the wrong row.
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void* pixels = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = static_cast<uint32_t*>(pixels);
    oldBitmap = SelectObject(dc, bitmap);
    for (int i = 0; i < width * height; ++i) bits[i] = fill;
}

PixelCanvas::~PixelCanvas() {
    // The bitmap has to leave the DC first, since GDI does not delete a bitmap that is still
    // selected.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

uint32_t PixelCanvas::At(int x, int y) const {
    // GDI may batch drawing calls, so pending ones must finish before the memory is read directly.
    GdiFlush();
    return bits[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
}

PixelImage PixelCanvas::Snapshot() const {
    GdiFlush();
    PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(bits, bits + static_cast<size_t>(width) * height);
    for (uint32_t& pixel : image.pixels) pixel &= 0xFFFFFF;
    return image;
}

PixelImage CaptureClientArea(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    PixelCanvas copy(client.right, client.bottom, 0);
    HDC windowDc = GetDC(window);
    BitBlt(copy.dc, 0, 0, copy.width, copy.height, windowDc, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDc);
    return copy.Snapshot();
}

void MarkChildWindows(PixelImage& image, HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place = {};
        GetWindowRect(child, &place);
        // Converts the rectangle's two corners from screen to client coordinates, which are those
        // of the image.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        for (int y = std::max(0L, place.top); y < std::min<long>(image.height, place.bottom); ++y) {
            for (int x = std::max(0L, place.left); x < std::min<long>(image.width, place.right);
                 ++x) {
                // Only the top byte changes, but a marked pixel no longer equals a plain colour,
                // so checks must test for the mark first.
                image.pixels[static_cast<size_t>(y) * image.width + x] |= kCovered;
            }
        }
    }
}

// Right and bottom are included here, unlike in a RECT, and the area must lie inside the image
// because nothing is clipped.
bool IsCovered(const PixelImage& image, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (image.At(x, y) & kCovered) return true;
        }
    }
    return false;
}
