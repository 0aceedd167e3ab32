// The histogram window (resource 106): three charts, red, green and blue,
// painted straight onto the client area from HistogramTables that the caller
// filled before opening it. It shows and changes nothing. A page of the
// dialog frame (dialog_frame.h): the tables travel with the page, the caption
// of a selection's histogram with the frame.
#include <cstdint>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialogs.h"
#include "view/gdi_scope.h"

namespace {

constexpr int kFirstBarX = 10;
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct ChartPlace {
    COLORREF colour;
    int baseY;
};
constexpr ChartPlace kRedChart = {RGB(255, 0, 0), 90};
constexpr ChartPlace kGreenChart = {RGB(0, 255, 0), 191};
constexpr ChartPlace kBlueChart = {RGB(0, 0, 255), 292};

// Divides first, then scales, in double precision, and truncates: a bin below
// 1/80 of the whole paints nothing although it is not empty.
int ScaledHeight(int64_t part, int64_t whole) {
    return static_cast<int>(static_cast<double>(part) / static_cast<double>(whole) * 80.0);
}

void DrawFrame(HDC dc, int baseY) {
    ScopedPen pen(CreatePen(PS_SOLID, 1, kBlack));
    ScopedSelection selected(dc, pen.get());
    // Filled with the device context's current brush: white on a paint DC.
    Rectangle(dc, 9, baseY - 81, 267, baseY + 2);
}

void DrawBars(HDC dc, const int32_t counts[256], int32_t maxCount, COLORREF colour, int baseY) {
    ScopedPen pen(CreatePen(PS_SOLID, 1, colour));
    ScopedSelection selected(dc, pen.get());
    for (int i = 0; i < 256; ++i) {
        const int x = kFirstBarX + i;
        // LineTo leaves out its end point, so a bar of height h paints h pixels.
        MoveToEx(dc, x, baseY, nullptr);
        LineTo(dc, x, baseY - ScaledHeight(counts[i], maxCount));
    }
}

void DrawCumulativeCurve(HDC dc, const int64_t cumulative[256], int32_t pixelCount, int baseY) {
    ScopedPen pen(CreatePen(PS_SOLID, 1, kBlack));
    ScopedSelection selected(dc, pen.get());
    MoveToEx(dc, kFirstBarX, baseY - ScaledHeight(cumulative[0], pixelCount), nullptr);
    for (int i = 1; i < 256; ++i) {
        LineTo(dc, kFirstBarX + i, baseY - ScaledHeight(cumulative[i], pixelCount));
    }
    // The end point that the last LineTo leaves out.
    SetPixel(dc, kFirstBarX + 255, baseY - ScaledHeight(cumulative[255], pixelCount), kBlack);
}

void DrawLabels(HDC dc, int baseY) {
    ScopedFont font(CreateFontW(12, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                FIXED_PITCH | FF_MODERN, L"ＭＳ Ｐゴシック"));
    ScopedSelection selected(dc, font.get());
    ScopedTextStyle style(dc, kBlack, TRANSPARENT);
    TextOutW(dc, 7, baseY + 4, L"0", 1);
    TextOutW(dc, 258, baseY + 4, L"255", 3);
}

// The charts are placed in pixels, the template in dialog units. With a dialog
// font whose units are large (the Japanese system fonts give 7 x 12 where
// Tahoma gives 6 x 13) the OK button's place in the template falls on the
// bottom chart's labels. Then the button moves down just below the charts and
// the window grows by as much; with the usual units nothing moves.
constexpr int kChartsBottom = kBlueChart.baseY + 4 + 12 + 6;  // the labels' last row and a gap

void KeepButtonClearOfCharts(HWND dialog) {
    HWND button = GetDlgItem(dialog, IDOK);
    RECT place{};
    GetWindowRect(button, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    const int shift = kChartsBottom - place.top;
    if (shift <= 0) return;
    SetWindowPos(button, nullptr, place.left, place.top + shift, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT window{};
    GetWindowRect(dialog, &window);
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top + shift, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

class HistogramPage : public DialogPage {
  public:
    explicit HistogramPage(const HistogramTables& tables) : tables_(tables) {}

    // The focus stays where the dialog manager leaves it: on no control.
    HWND OnInit(HWND dialog) override {
        KeepButtonClearOfCharts(dialog);
        return nullptr;
    }

    bool OnPaint(HWND, HDC dc) override {
        DrawHistogram(dc, tables_.redCount, tables_.pixelCount, kRedChart.colour, kRedChart.baseY);
        DrawHistogram(dc, tables_.greenCount, tables_.pixelCount, kGreenChart.colour,
                      kGreenChart.baseY);
        DrawHistogram(dc, tables_.blueCount, tables_.pixelCount, kBlueChart.colour,
                      kBlueChart.baseY);
        return true;
    }

  private:
    const HistogramTables& tables_;
};

}  // namespace

void DrawHistogram(HDC deviceContext, const int32_t counts[256], int32_t pixelCount,
                   COLORREF colour, int baseY) {
    int32_t maxCount = 0;
    // 64-bit sums: tables that do not add up to pixelCount must not overflow.
    int64_t cumulative[256];
    int64_t sum = 0;
    for (int i = 0; i < 256; ++i) {
        if (counts[i] > maxCount) maxCount = counts[i];
        sum += counts[i];
        cumulative[i] = sum;
    }

    DrawFrame(deviceContext, baseY);
    // An image without pixels has nothing to scale by: its charts keep only
    // the frame and the labels.
    if (maxCount > 0) DrawBars(deviceContext, counts, maxCount, colour, baseY);
    if (pixelCount > 0) DrawCumulativeCurve(deviceContext, cumulative, pixelCount, baseY);
    DrawLabels(deviceContext, baseY);
}

void ShowHistogramWindow(HINSTANCE instance, HWND owner, const HistogramTables& tables,
                         const wchar_t* title) {
    HistogramPage page(tables);
    // The result does not matter: OK, Escape, the close box and a failure all
    // just return to the main window.
    RunDialogFrame(instance, owner, DialogFrame{IDD_HISTOGRAM_WINDOW, &page, title});
}
