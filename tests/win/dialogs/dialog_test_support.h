// Helpers of the dialog tests: answering a modal dialog from inside its own
// message loop, user input as the dialog manager sees it, and reading pixels
// back from a window or a memory bitmap.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

// Runs answer(dialog) once the next dialog of this thread is on screen, from a
// thread timer that the dialog's modal loop dispatches (so after
// WM_INITDIALOG, with the dialog shown). Call before opening the dialog and
// FinishAnswering() after it returned. A dialog that is still open 5 s after
// the answer is ended with kWatchdogResult and the test fails, so that a
// broken answer cannot hang the test program.
constexpr INT_PTR kWatchdogResult = 77;
void AnswerNextDialog(std::function<void(HWND dialog)> answer);
// True when the answer ran; stops the timer.
bool FinishAnswering();

// Input as a user gives it: characters typed into a control, and keys posted
// to the window with the focus (or the dialog when nothing has it), so that
// the modal loop's IsDialogMessage sees them as it sees real key presses.
void TypeText(HWND control, const wchar_t* text);
void PressKey(HWND dialog, UINT virtualKey);
// The close box: the system command that the caption button sends.
void PressCloseBox(HWND dialog);
void ClickButton(HWND dialog, int buttonId);

// A top-level window to own the dialogs, as the main window does.
HWND CreateOwnerWindow();

// 0x00RRGGBB, the order of a 32-bit DIB pixel read as one number.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r << 16 | g << 8 | b;
}
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kBlack = Rgb(0, 0, 0);

// A copy of pixels, 0x00RRGGBB, row by row from the top.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A top-down 32-bit DIB section selected into a memory DC.
struct PixelCanvas {
    int width = 0;
    int height = 0;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    uint32_t* bits = nullptr;

    PixelCanvas(int canvasWidth, int canvasHeight, uint32_t fill);
    ~PixelCanvas();
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    uint32_t At(int x, int y) const;  // GdiFlush()es first
    PixelImage Snapshot() const;
};

// The client area of a window as it is on screen now.
PixelImage CaptureClientArea(HWND window);

// Marks the pixels that the window's child controls cover, which the pixel
// checks then skip: how far a control reaches depends on the dialog font.
constexpr uint32_t kCovered = 0xFF000000;
void MarkChildWindows(PixelImage& image, HWND window);
bool IsCovered(const PixelImage& image, int left, int top, int right, int bottom);
