// lumarin-preview-latency-bench: the live preview as the window gives it, from
// a changed value in a parameter dialog to the painted result, on an 8000 x
// 6000 picture (or WIDTH HEIGHT) in a view of 1920 x 1080, at 100 % (the
// view in the middle of the picture) and at the fit zoom: the real main
// window and dialog in this process, each value typed into the field, then
// the window's messages run until the canvas has been drawn again and
// painted. Prints the median of five changes per step, in milliseconds;
// asserts nothing.
//   lumarin-preview-latency-bench [WIDTH HEIGHT]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

#include "app/document/document.h"
#include "app/main_window.h"
#include "app/settings/app_settings.h"
#include "app/state/app_state.h"
#include "image/memory.h"
#include "view/canvas.h"

namespace {

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr int kFirstField = 1001;

struct Step {
    const char* name;
    int item;
    const wchar_t* values[5];
};

const Step kSteps[] = {
    {"gamma", 40133, {L"1.5", L"2.2", L"0.7", L"1.1", L"3"}},
    {"binarize", 40122, {L"100", L"128", L"90", L"200", L"140"}},
    {"levels", 40230, {L"10", L"30", L"50", L"20", L"40"}},
    {"gauss sigma 2", 40200, {L"2", L"2.1", L"1.9", L"2.2", L"2.05"}},
    {"gauss sigma 10", 40200, {L"10", L"10.5", L"9.5", L"10.2", L"9.8"}},
    {"box mean r 5", 40201, {L"5", L"6", L"4", L"5", L"6"}},
    {"unsharp", 40207, {L"2", L"3", L"2", L"3", L"2"}},
};

ImageRecord RandomImage(int width, int height) {
    ImageRecord image;
    ResetImage(image);
    SetImageSize(image, width, height);
    image.infoHeader.biBitCount = 24;
    const std::size_t n = PixelCount(image);
    std::mt19937 random(12345);
    for (uint8_t** plane : {&image.red, &image.green, &image.blue}) {
        *plane = AllocateBytes(n);
        for (std::size_t i = 0; i < n; ++i) (*plane)[i] = static_cast<uint8_t>(random() >> 24);
    }
    return image;
}

// Runs the waiting messages; true when one of them painted window.
bool RunMessages(HWND window = nullptr) {
    bool painted = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        painted = painted || (message.message == WM_PAINT && message.hwnd == window);
    }
    return painted;
}

// Types each value and waits until the main window has been drawn anew and
// painted; the milliseconds of each.
struct Measure {
    HWND window;
    const Step* step;
    std::vector<double> times;
};
Measure* measuring = nullptr;

double MeasureOne(HWND dialog, HWND window, const wchar_t* value) {
    RunMessages();
    ValidateRect(window, nullptr);
    const auto start = std::chrono::steady_clock::now();
    SetDlgItemTextW(dialog, kFirstField, value);
    // The preview's result draws the canvas anew and invalidates the window,
    // which then paints; nothing else paints it meanwhile.
    for (int i = 0; i < 200000; ++i) {
        if (RunMessages(window)) break;
        Sleep(0);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

BOOL CALLBACK FindDialog(HWND candidate, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(candidate, name, 16);
    if (std::wstring_view(name) != L"#32770" || !IsWindowVisible(candidate)) return TRUE;
    *reinterpret_cast<HWND*>(found) = candidate;
    return FALSE;
}

void CALLBACK OnDialogTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (measuring == nullptr || dialog == nullptr) return;
    // The first value makes the canvas's copy of the picture; it is not counted.
    MeasureOne(dialog, measuring->window, L"1");
    for (const wchar_t* value : measuring->step->values)
        measuring->times.push_back(MeasureOne(dialog, measuring->window, value));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int width = argc >= 3 ? std::atoi(argv[1]) : 8000;
    const int height = argc >= 3 ? std::atoi(argv[2]) : 6000;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    app.instance = instance;
    ResetAppSettings();
    RegisterMainWindowClass(instance);
    HWND window = CreateMainWindowHidden(instance);
    if (window == nullptr) return 1;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    ImageRecord image = RandomImage(width, height);
    AdoptImage(window, image, DocumentSource::kClipboard, false);
    ClearImage(image);
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    SetWindowPos(
        window, nullptr, 0, 0, outer.right - outer.left - client.right + kViewWidth + kPanelWidth,
        outer.bottom - outer.top - client.bottom + kViewHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    RunMessages();
    std::printf("live preview in the window: %d x %d picture, view %d x %d (ms, median of 5)\n",
                width, height, app.canvas.viewWidth, app.canvas.viewHeight);
    std::printf("%-16s %9s %9s\n", "step", "100 %", "fit");
    for (const Step& step : kSteps) {
        double figures[2] = {};
        for (int zoomed = 0; zoomed < 2; ++zoomed) {
            Viewport& viewport = app.canvas.viewport;
            viewport.fitsView = zoomed == 1;
            viewport.zoom = kActualSize;
            viewport.scrollX = std::max(0, (width - kViewWidth) / 2);
            viewport.scrollY = std::max(0, (height - kViewHeight) / 2);
            RunMessages();
            Measure measure{window, &step, {}};
            measuring = &measure;
            SetTimer(nullptr, 0, 50, OnDialogTimer);
            SendMessageW(window, WM_COMMAND, step.item, 0);
            measuring = nullptr;
            // OK is not pressed: the operation is not what is measured.
            figures[zoomed] = Median(measure.times);
        }
        std::printf("%-16s %9.1f %9.1f\n", step.name, figures[0], figures[1]);
        std::fflush(stdout);
    }
    DropDocument();
    DestroyWindow(window);
    return 0;
}
