// A look at the two dialogs, for screenshots: opens the parameter dialog with
// sample labels and text, then the histogram window with sample tables, each
// for the given number of milliseconds (default 3000). Not a test.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/dialogs/dialogs.h"

namespace {

UINT holdMs = 3000;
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
    SetTimer(dialog, 1, holdMs, CloseDialog);
}

double Bump(int i, double centre, double width) {
    const double d = (i - centre) / width;
    return std::exp(-d * d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) holdMs = static_cast<UINT>(std::atoi(argv[1]));
    HINSTANCE instance = GetModuleHandleW(nullptr);

    ParamBlock block = {};
    SetParamSlot(block, 0, true, L"正規分布の分散 (0.0～10000.0)", 0, 10000);
    SetParamSlot(block, 1, true, L"ノイズの割合 (0.0％～100.0％)", 0, 100);
    SetParamSlot(block, 2, false, L"使用しません", 0, 0);
    SetTimer(nullptr, 0, 50, Prepare);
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
    SetTimer(nullptr, 0, 50, Prepare);
    ShowHistogramWindow(instance, nullptr, tables);
    return 0;
}
