// A look at the dialogs, for screenshots: opens the parameter dialog with
// sample labels and text, the histogram window with sample tables, then the
// custom kernel, rotation and resize dialogs, each for the given number of
// milliseconds (default 3000). With a second argument, a folder, each dialog
// is also written there as a 24-bit BMP of its place on the screen
// (1-param.bmp, 2-histogram.bmp, ...). Not a test.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/dialogs/dialogs.h"
#include "app/dialogs/kernel_dialog.h"

namespace {

UINT holdMs = 3000;
const char* shotFolder = nullptr;
int shotNumber = 0;
const char* shotName = "";
const wchar_t* typedText[3] = {L"25.5", L"12abc", L""};

void CALLBACK CloseDialog(HWND dialog, UINT, UINT_PTR timer, DWORD) {
    KillTimer(dialog, timer);
    EndDialog(dialog, IDCANCEL);
}

// The dialog font as the system resolved it, and the base units it gives.
void ReportFont(HWND dialog) {
    HDC dc = GetDC(dialog);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    RECT units = {0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    RECT client = {};
    GetClientRect(dialog, &client);
    std::printf(
        "font \"%ls\" height %ld average width %ld; base units %ld x %ld; client %ld x %ld\n", face,
        metrics.tmHeight, metrics.tmAveCharWidth, units.right, units.bottom, client.right,
        client.bottom);
    std::fflush(stdout);
}

// The dialog's rectangle on the screen as a bottom-up 24-bit BMP file.
void WriteShot(HWND dialog) {
    RECT r{};
    GetWindowRect(dialog, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info{sizeof info, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const int stride = (w * 3 + 3) & ~3;
    std::string pixels(static_cast<std::size_t>(stride) * h, '\0');
    GetDIBits(memory, bitmap, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    const std::string path =
        std::string(shotFolder) + "/" + std::to_string(shotNumber) + "-" + shotName + ".bmp";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
    std::fwrite(&header, sizeof header, 1, file);
    std::fwrite(&info, sizeof info, 1, file);
    std::fwrite(pixels.data(), 1, pixels.size(), file);
    std::fclose(file);
}

void CALLBACK Prepare(HWND, UINT, UINT_PTR timer, DWORD);

void CALLBACK Shoot(HWND dialog, UINT, UINT_PTR timer, DWORD) {
    KillTimer(dialog, timer);
    WriteShot(dialog);
}

// Names the next dialog's shot and sets the timer that prepares it.
void Next(const char* name) {
    ++shotNumber;
    shotName = name;
    SetTimer(nullptr, 0, 50, Prepare);
}

// Runs inside each dialog's modal loop, once it is on screen.
void CALLBACK Prepare(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = GetActiveWindow();
    if (dialog == nullptr) return;
    KillTimer(nullptr, timer);
    ReportFont(dialog);
    if (GetDlgItem(dialog, 1001) != nullptr) {
        const int edits[3] = {1001, 1002, 1005};
        for (int slot = 0; slot < 3; ++slot) SetDlgItemTextW(dialog, edits[slot], typedText[slot]);
    }
    if (shotFolder != nullptr) SetTimer(dialog, 2, 400, Shoot);
    SetTimer(dialog, 1, holdMs, CloseDialog);
}

double Bump(int i, double centre, double width) {
    const double d = (i - centre) / width;
    return std::exp(-d * d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) holdMs = static_cast<UINT>(std::atoi(argv[1]));
    if (argc > 2) shotFolder = argv[2];
    HINSTANCE instance = GetModuleHandleW(nullptr);

    ParamBlock block = {};
    SetParamSlot(block, 0, true, L"正規分布の分散 (0.0～10000.0)", 0, 10000);
    SetParamSlot(block, 1, true, L"ノイズの割合 (0.0％～100.0％)", 0, 100);
    SetParamSlot(block, 2, false, L"使用しません", 0, 0);
    Next("param");
    RunParamDialog(instance, nullptr, block);

    static HistogramTables tables = {};
    for (int i = 0; i < 256; ++i) {
        tables.redCount[i] = static_cast<int32_t>(900 * Bump(i, 90, 40) + 300 * Bump(i, 200, 20));
        tables.greenCount[i] = static_cast<int32_t>(1000 * Bump(i, 140, 60));
        tables.blueCount[i] = static_cast<int32_t>(700 * Bump(i, 40, 25) + 700 * Bump(i, 230, 15));
    }
    // The image these tables describe has as many pixels as the red table counts;
    // green and blue are scaled to it so that every curve ends at the top.
    int64_t sums[3] = {};
    for (int i = 0; i < 256; ++i) {
        sums[0] += tables.redCount[i];
        sums[1] += tables.greenCount[i];
        sums[2] += tables.blueCount[i];
    }
    tables.pixelCount = static_cast<int32_t>(sums[0]);
    int32_t* others[2] = {tables.greenCount, tables.blueCount};
    for (int t = 0; t < 2; ++t) {
        int64_t total = 0;
        for (int i = 0; i < 256; ++i) {
            others[t][i] = static_cast<int32_t>(others[t][i] * sums[0] / sums[t + 1]);
            total += others[t][i];
        }
        others[t][128] += static_cast<int32_t>(sums[0] - total);
    }
    // A label longer than the template's column, as an English text is: the
    // frame widens the column for it.
    SetParamSlot(block, 1, true, L"Share of the pixels that get noise (0.0% to 100.0%)", 0, 100);
    Next("param-long-label");
    RunParamDialog(instance, nullptr, block);

    Next("histogram");
    ShowHistogramWindow(instance, nullptr, tables);

    CommandArgs args{};
    Next("kernel");
    AskForKernel(instance, nullptr, args);
    ImageRecord image{};
    SetImageSize(image, 640, 480);
    Next("rotate");
    RunRotateDialog(instance, nullptr, image, args);
    Next("resize");
    RunResizeDialog(instance, nullptr, image, args);
    return 0;
}
