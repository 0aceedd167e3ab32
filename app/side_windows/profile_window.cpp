// The profile window (profile_window.h). The samples are taken on the
// window's thread: a line has about as many samples as it is long, and a
// rectangle one per column, each a sum over its rows.
#include "app/side_windows/profile_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/line_profile.h"
#include "app/side_windows/table_window.h"
#include "app/state/app_state.h"
#include "clipboard/clipboard_win.h"
#include "text/text.h"
#include "view/gdi_scope.h"

namespace {

// Plots the pixel values along the selected line, or over the columns of the selected rectangle,
// and copies them as CSV. TakeSamples stores the samples in app.profile together with the
// ProfileSource they came from; painting, hovering and copying read that record and not the image.
// While the window is open a timer calls FollowSelectionInProfile, which samples again once
// SourceNow differs from the stored source. The curves, the hover line and the mouse search all
// find a sample's place through AxisPosition and ToX, so they agree to the pixel.
constexpr int kWidth = 600;  // the window's first size
constexpr int kHeight = 380;
constexpr UINT kFollowInterval = 200;  // milliseconds
// The plot's margins inside the client area: numbers left and below, the
// hover text above.
constexpr int kLeft = 48;
constexpr int kRight = 16;
constexpr int kTop = 28;
constexpr int kBottom = 40;
constexpr int kTickLength = 4;

ProfileRecord& Profile() {
    return app.profile;
}

// Gathers what the samples depend on without reading a pixel, so that it is cheap enough for every
// timer tick. Without a rectangle the whole image is the source.
ProfileSource SourceNow() {
    const Document& document = app.document;
    ProfileSource source;
    source.line = document.selection.line;
    source.rect = document.selection.rect.value_or(
        PixelRect{0, 0, document.current.Width(), document.current.Height()});
    // Serves to tell one image from another; nothing here reads pixels through it.
    source.planes = document.current.red;
    source.width = document.current.Width();
    source.height = document.current.Height();
    source.steps = document.history.entries.size();
    source.done = document.history.done;
    return source;
}

void TakeSamples() {
    ProfileRecord& record = Profile();
    record.source = SourceNow();
    // The old index belongs to the samples about to be replaced, which may be more than the new
    // ones.
    record.hover = -1;
    const ImageRecord& image = app.document.current;
    // A line goes before a rectangle: columns are taken only when there is no line.
    record.columns = !record.source.line.has_value();
    if (image.red == nullptr)
        record.samples.clear();
    else if (record.columns)
        record.samples = ColumnProfile(image, record.source.rect);
    else
        record.samples = LineProfile(image, record.source.line->x1, record.source.line->y1,
                                     record.source.line->x2, record.source.line->y2);
}

// Where sample i stands along the horizontal axis: its distance from the
// line's first end, or its column.
double AxisPosition(const ProfileRecord& record, std::size_t i) {
    // Needs at least one sample; the callers test for an empty list before they ask.
    const ProfileSample& first = record.samples.front();
    const ProfileSample& sample = record.samples[i];
    if (record.columns) return sample.x;
    // The distance and not the index, so a line from (0, 0) to (3, 4) ends at 5 however many
    // samples it has.
    return std::hypot(sample.x - first.x, sample.y - first.y);
}

// A step of 1, 2 or 5 times a power of ten that cuts span into at most
// count pieces.
double TickStep(double span, int count) {
    // The logarithm below needs a span above zero.
    if (span <= 0) return 1;
    const double rough = span / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // A span of 255 in 10 pieces gives a rough step of 25.5 and a power of 10; 10 and 20 are too
    // small, so the step is 50. A step below 1 is raised to 1: a span of 3 in 10 pieces would give
    // 0.5 and gets 1.
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough) return std::max(factor * power, 1.0);
    return 10 * power;
}

std::wstring Number(double value) {
    wchar_t text[32];
    // The tolerance takes up the rounding of repeated additions, so that a tick reads 50 and not
    // 50.0.
    if (std::fabs(value - std::round(value)) < 1e-9)
        std::swprintf(text, 32, L"%.0f", value);
    else
        std::swprintf(text, 32, L"%.1f", value);
    return text;
}

// The frame and the range that ToX and ToY map between. AreaOf keeps the box at least 10 pixels
// wide and high, even in a tiny window, and maxX above minX, so that ToX can divide by their
// difference.
struct PlotArea {
    RECT box;           // the plot's frame, client coordinates
    double minX, maxX;  // the horizontal axis's range
};

PlotArea AreaOf(HWND window, const ProfileRecord& record) {
    RECT client{};
    GetClientRect(window, &client);
    PlotArea area{{kLeft, kTop, std::max<LONG>(kLeft + 10, client.right - kRight),
                   std::max<LONG>(kTop + 10, client.bottom - kBottom)},
                  0,
                  1};
    if (!record.samples.empty()) {
        area.minX = AxisPosition(record, 0);
        area.maxX = AxisPosition(record, record.samples.size() - 1);
        // A single sample has no extent, so the axis is widened: a lone column 7 gives 7 to 8.
        if (area.maxX <= area.minX) area.maxX = area.minX + 1;
    }
    return area;
}

// With a range of 0 to 100 and a box from 48 to 584, the position 25 is a quarter of 536, or 134
// pixels, and lands at 182.
int ToX(const PlotArea& area, double x) {
    const double width = area.box.right - area.box.left;
    return area.box.left +
           static_cast<int>(std::lround((x - area.minX) / (area.maxX - area.minX) * width));
}
// Client coordinates grow downwards, so the height is taken from the bottom edge. In a box from 28
// to 340 the value 51 is a fifth of 312, rounded to 62, and lands at 278.
int ToY(const PlotArea& area, double value) {
    const double height = area.box.bottom - area.box.top;
    return area.box.bottom - static_cast<int>(std::lround(value / 255.0 * height));
}

void TextAt(HDC dc, int x, int y, const std::wstring& text, UINT align) {
    SetTextAlign(dc, align);
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

void DrawAxes(HDC dc, const PlotArea& area, bool columns) {
    ScopedPen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    // Declared after the pen and so destroyed before it, which ends the selection while the pen
    // still exists.
    ScopedSelection usePen(dc, pen.get());
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Rectangle leaves out its right and bottom edges; the added 1 puts the frame on box.right and
    // box.bottom, where ToX and ToY place the ends of the ranges.
    Rectangle(dc, area.box.left, area.box.top, area.box.right + 1, area.box.bottom + 1);
    // The values: 0 to 255.
    const double valueStep = TickStep(255, (area.box.bottom - area.box.top) / 30);
    // Allows about 30 pixels a label: a plot 312 high gets a step of 50 and labels from 0 to 250.
    // The small addition keeps a last tick that rounding has pushed just past the end.
    for (double v = 0; v <= 255 + 1e-9; v += valueStep) {
        const int y = ToY(area, v);
        MoveToEx(dc, area.box.left - kTickLength, y, nullptr);
        LineTo(dc, area.box.left, y);
        TextAt(dc, area.box.left - kTickLength - 2, y - 6, Number(v), TA_RIGHT | TA_TOP);
    }
    // The distance (or the column).
    const double xStep = TickStep(area.maxX - area.minX, (area.box.right - area.box.left) / 60);
    // Starts at the first multiple of the step inside the range, so that labels stay round:
    // columns from 130 with a step of 50 begin at 150.
    for (double x = std::ceil(area.minX / xStep) * xStep; x <= area.maxX + 1e-9; x += xStep) {
        const int at = ToX(area, x);
        MoveToEx(dc, at, area.box.bottom, nullptr);
        LineTo(dc, at, area.box.bottom + kTickLength);
        TextAt(dc, at, area.box.bottom + kTickLength + 1, Number(x), TA_CENTER | TA_TOP);
    }
    TextAt(dc, (area.box.left + area.box.right) / 2, area.box.bottom + kTickLength + 14,
           Text(columns ? TextId::kProfileColumn : TextId::kProfileDistance), TA_CENTER | TA_TOP);
}

void DrawCurves(HDC dc, const PlotArea& area, const ProfileRecord& record) {
    const std::size_t n = record.samples.size();
    if (n == 0) return;
    // One buffer serves all the curves, each overwriting the points of the one before.
    std::vector<POINT> points(n);
    // A colour and the member of ProfileSample drawn in it, so that one loop can draw every
    // channel.
    struct Curve {
        COLORREF colour;
        double ProfileSample::*value;
    };
    // The order is the drawing order: gray comes last and covers the others where they coincide,
    // as in a picture without colour.
    const Curve curves[] = {{RGB(255, 0, 0), &ProfileSample::red},
                            {RGB(0, 160, 0), &ProfileSample::green},
                            {RGB(0, 0, 255), &ProfileSample::blue},
                            {RGB(0, 0, 0), &ProfileSample::gray}};
    for (const Curve& curve : curves) {
        for (std::size_t i = 0; i < n; ++i)
            points[i] = {ToX(area, AxisPosition(record, i)),
                         ToY(area, record.samples[i].*curve.value)};
        ScopedPen pen(CreatePen(PS_SOLID, 1, curve.colour));
        ScopedSelection usePen(dc, pen.get());
        // A polyline needs two points, so a lone sample becomes a dash of 5 pixels centred on it,
        // as LineTo leaves out its end point.
        if (n == 1) {
            MoveToEx(dc, points[0].x - 2, points[0].y, nullptr);
            LineTo(dc, points[0].x + 3, points[0].y);
        } else {
            Polyline(dc, points.data(), static_cast<int>(n));
        }
    }
    if (record.hover >= 0 && static_cast<std::size_t>(record.hover) < n) {
        ScopedPen pen(CreatePen(PS_DOT, 1, RGB(128, 128, 128)));
        ScopedSelection usePen(dc, pen.get());
        const int x = ToX(area, AxisPosition(record, static_cast<std::size_t>(record.hover)));
        MoveToEx(dc, x, area.box.top, nullptr);
        LineTo(dc, x, area.box.bottom);
    }
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC windowDc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    // Drawn off screen first, so that following the mouse does not flicker.
    HDC dc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    // Kept so that the bitmap can be taken out of the DC again before it is deleted.
    HGDIOBJ previous = SelectObject(dc, bitmap);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
        // The block around this ends the font's scope before the DC that uses it is deleted.
        ScopedFont font(CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg"));
        ScopedSelection useFont(dc, font.get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        const ProfileRecord& record = Profile();
        const PlotArea area = AreaOf(window, record);
        DrawAxes(dc, area, record.columns);
        DrawCurves(dc, area, record);
        TextAt(dc, kLeft, 6, ProfileHoverText(), TA_LEFT | TA_TOP);
    }
    BitBlt(windowDc, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EndPaint(window, &paint);
}

// The sample nearest the mouse along the horizontal axis, or none outside the plot.
void FollowMouse(HWND window, int x, int y) {
    ProfileRecord& record = Profile();
    const PlotArea area = AreaOf(window, record);
    int hover = -1;
    if (!record.samples.empty() && x >= area.box.left && x <= area.box.right && y >= area.box.top &&
        y <= area.box.bottom) {
        // Distances are compared in pixels, so samples that fall on the same pixel tie, and the
        // strict comparison keeps the earliest of them.
        int best = 0;
        for (std::size_t i = 1; i < record.samples.size(); ++i)
            if (std::abs(ToX(area, AxisPosition(record, i)) - x) <
                std::abs(ToX(area, AxisPosition(record, static_cast<std::size_t>(best))) - x))
                best = static_cast<int>(i);
        hover = best;
    }
    // Moving the mouse within reach of the same sample repaints nothing.
    if (hover == record.hover) return;
    record.hover = hover;
    InvalidateRect(window, nullptr, FALSE);
}

void CopyCsv(HWND window) {
    PutTextOnClipboard(window, ProfileText());
}

LRESULT CALLBACK ProfileWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            SetTimer(window, kProfileFollowTimer, kFollowInterval, nullptr);
            return 0;
        case WM_SIZE:
            // The scale depends on the window's size, so the whole plot is drawn again and not
            // just the part uncovered.
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased, since Paint fills the whole client area itself.
            return 1;
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_MOUSEMOVE:
            FollowMouse(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_TIMER:
            if (wParam == kProfileFollowTimer) FollowSelectionInProfile();
            return 0;
        case WM_KEYDOWN:
            if (wParam == 'C' && GetKeyState(VK_CONTROL) < 0) CopyCsv(window);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kProfileCopyId) CopyCsv(window);
            return 0;
        case WM_DESTROY:
            KillTimer(window, kProfileFollowTimer);
            // The record may hold no handle yet if creation fails midway; only the window it names
            // is cleared from it.
            if (Profile().window == window) Profile().window = nullptr;
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateProfileWindow(HINSTANCE instance, HWND owner) {
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, kProfileCopyId, Text(TextId::kSideWindowCopy));
    return CreateSideWindow(instance, owner, kProfileWindowClass, ProfileWndProc,
                            Text(TextId::kProfileWindowTitle), menu, kWidth, kHeight,
                            SideWindowPlace::kRight);
}

}  // namespace

void ShowProfileWindow(HINSTANCE instance, HWND owner) {
    // Without an image an open window is left as it is.
    if (app.document.current.red == nullptr) return;
    ProfileRecord& record = Profile();
    // Before the window is created, so that its first painting already finds the samples.
    TakeSamples();
    // An open window is used again, so there is one at most.
    if (record.window == nullptr) {
        record.window = CreateProfileWindow(instance, owner);
        if (record.window == nullptr) return;
    }
    InvalidateRect(record.window, nullptr, FALSE);
    ShowWindow(record.window, SW_SHOWNOACTIVATE);
}

HWND FindProfileWindow() {
    return Profile().window;
}

bool FollowSelectionInProfile() {
    ProfileRecord& record = Profile();
    // With the window closed nothing is sampled; ShowProfileWindow takes fresh samples when it
    // opens again.
    if (record.window == nullptr || SourceNow() == record.source) return false;
    TakeSamples();
    InvalidateRect(record.window, nullptr, FALSE);
    return true;
}

std::wstring ProfileText() {
    const ProfileRecord& record = Profile();
    const std::wstring csv =
        record.columns ? ColumnProfileCsv(record.samples) : LineProfileCsv(record.samples);
    std::wstring text;
    // Leaves room for the carriage returns added below, so that the text need not grow on the way.
    text.reserve(csv.size() + record.samples.size() + 1);
    for (wchar_t c : csv) {
        // Text on the Windows clipboard ends its lines with CR LF, so a CR goes in before each LF.
        if (c == L'\n') text += L'\r';
        text += c;
    }
    return text;
}

std::wstring ProfileHoverText() {
    const ProfileRecord& record = Profile();
    // Covers both -1, which means no sample, and an index left from a longer list.
    if (record.hover < 0 || static_cast<std::size_t>(record.hover) >= record.samples.size())
        return {};
    const ProfileSample& s = record.samples[static_cast<std::size_t>(record.hover)];
    wchar_t text[160];
    // A column's values come from all its rows, so only x is given; a sample on a line has its
    // distance and both coordinates.
    if (record.columns)
        std::swprintf(text, 160, L"x = %.0f    R %.1f   G %.1f   B %.1f   Gray %.1f", s.x, s.red,
                      s.green, s.blue, s.gray);
    else
        std::swprintf(text, 160, L"%.1f: (%.1f, %.1f)    R %.1f   G %.1f   B %.1f   Gray %.1f",
                      AxisPosition(record, static_cast<std::size_t>(record.hover)), s.x, s.y, s.red,
                      s.green, s.blue, s.gray);
    return text;
}

void ReleaseProfile() {
    ProfileRecord& record = Profile();
    // The window goes before the samples. DestroyWindow runs WM_DESTROY before it returns, so the
    // timer is stopped and cannot fill the record again.
    if (record.window != nullptr) DestroyWindow(record.window);
    record.window = nullptr;
    record.samples.clear();
}
