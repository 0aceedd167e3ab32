// Drawing of the information panel and the pixel readout, and the title.
#include "view/panel.h"

#include <commctrl.h>

#include <cwchar>

#include "image/file_info.h"
#include "text/text.h"
#include "view/gdi_scope.h"
#include "view/selection_view.h"
#include "viewport/middle_ellipsis.h"

namespace {

// Draws the information panel into the canvas bitmap and sets the main window's title. The
// background has to come first: it covers whatever the bitmap held, and the file lines and the
// readout are then drawn over it. Drawing the file lines also leaves the whole name in the canvas
// when it had to be shortened, and the tooltip update picks it up from there. In full screen the
// file lines and the readout draw nothing and the tooltip gets no name.
constexpr wchar_t kInfoFace[] = L"ＭＳ Ｐゴシック";
constexpr wchar_t kReadoutFace[] = L"ＭＳ ゴシック";
// What the file lines may take of the panel's width.
constexpr int kInfoTextRoom = kPanelWidth - kInfoTextX - kPanelFrameWidth;
constexpr int kInfoFontHeight = 12;
constexpr int kReadoutFontHeight = 10;
// Counts the null. Two coordinates of ten digits make 4 + 10 + 2 + 4 + 10 = 30 characters, which
// still fit.
constexpr int kReadoutTextCapacity = 32;

// A positive height asks GDI for a cell height, internal leading included; a negative one would
// mean the character height. The face is only a request, and the font mapper chooses another where
// it is missing.
HFONT CreatePanelFont(int height, DWORD quality, const wchar_t* face) {
    return CreateFontW(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, FIXED_PITCH | FF_MODERN,
                       face);
}

// Fills (left, top) to (right, bottom), right and bottom exclusive: a 1-pixel
// pen of the fill colour makes Rectangle cover exactly that area.
void FillBox(HDC dc, COLORREF colour, int left, int top, int right, int bottom) {
    ScopedPen pen(CreatePen(PS_SOLID, 1, colour));
    ScopedBrush brush(CreateSolidBrush(colour));
    ScopedSelection usePen(dc, pen.get());
    ScopedSelection useBrush(dc, brush.get());
    Rectangle(dc, left, top, right, bottom);
}

void WriteText(HDC dc, int x, int y, const wchar_t* text) {
    TextOutW(dc, x, y, text, static_cast<int>(std::wcslen(text)));
}

// The whole name of image's file, however long.
std::wstring FileNameOf(const ImageRecord& image) {
    wchar_t name[kPathCapacity + 1];
    FileNameWithExtension(image.path, name, kPathCapacity + 1);
    return name;
}

// Takes 64-bit coordinates that may be negative or past the far edges, as they are for cells
// around a border pixel. It has to pass before a plane is indexed.
bool InsideImage(const ImageRecord& image, int64_t x, int64_t y) {
    return x >= 0 && x < image.Width() && y >= 0 && y < image.Height();
}

// x and y are image coordinates.
void DrawCoordinateLine(HDC dc, const Canvas& canvas, const ImageRecord& image, int64_t x,
                        int64_t y) {
    const int left = canvas.viewWidth;
    const int bottom = canvas.totalHeight;
    // Cleared before the test, so that leaving the image erases the old coordinates. On a canvas
    // 400 high the strip covers rows 130 to 142, and the cells begin at row 145.
    FillBox(dc, kPanelFillColour, left + kReadoutLeft, bottom - kCoordinateTop,
            left + kCoordinateRight, bottom - kCoordinateBottom);
    if (!InsideImage(image, x, y)) return;
    wchar_t text[kReadoutTextCapacity];
    std::swprintf(text, kReadoutTextCapacity, L"X = %-5lld  Y = %-5lld", static_cast<long long>(x),
                  static_cast<long long>(y));
    WriteText(dc, left + kReadoutLeft + 2, bottom - kCoordinateTop, text);
}

// Relies on the caller's device context: the outline is drawn with the pen selected there, and the
// text in its font. Rectangle leaves out the right and bottom edges, so neighbouring cells touch
// without overlapping.
void DrawReadoutCell(HDC dc, const ImageRecord& image, int64_t px, int64_t py, int left, int top,
                     const ScopedTextStyle& textStyle) {
    if (!InsideImage(image, px, py)) {
        ScopedBrush brush(CreateSolidBrush(kViewBackgroundColour));
        ScopedSelection useBrush(dc, brush.get());
        Rectangle(dc, left, top, left + kReadoutCellSize, top + kReadoutCellSize);
        return;
    }
    const std::size_t index =
        image.PictureRowStart(static_cast<int32_t>(py)) + static_cast<std::size_t>(px);
    const int red = image.red[index];
    const int green = image.green[index];
    const int blue = image.blue[index];
    {
        ScopedBrush brush(CreateSolidBrush(RGB(red, green, blue)));
        ScopedSelection useBrush(dc, brush.get());
        Rectangle(dc, left, top, left + kReadoutCellSize, top + kReadoutCellSize);
    }
    // Pure green gives 4 * 255 / 7 = 145 and so black text, pure red 2 * 255 / 7 = 72 and so
    // white.
    textStyle.SetColour(ReadoutTextColour(red, green, blue));
    wchar_t text[kReadoutTextCapacity];
    std::swprintf(text, kReadoutTextCapacity, L"R %d", red);
    // The three lines stand 9 pixels apart, one less than the font's height; the transparent
    // background mode set by DrawPixelReadout keeps a line from wiping the bottom of the one
    // above.
    WriteText(dc, left + 3, top + 1, text);
    std::swprintf(text, kReadoutTextCapacity, L"G %d", green);
    WriteText(dc, left + 3, top + 10, text);
    std::swprintf(text, kReadoutTextCapacity, L"B %d", blue);
    WriteText(dc, left + 3, top + 19, text);
}

}  // namespace

void DrawPanelBackground(Canvas& canvas) {
    HDC dc = canvas.dc;
    // The fills below wipe the readout, so there is none to draw again until DrawPixelReadout next
    // runs.
    canvas.readoutShown = false;
    FillBox(dc, ViewBackgroundOf(canvas), 0, 0, canvas.viewWidth, canvas.viewHeight);
    // Full screen shows the picture alone.
    if (canvas.fullScreen) return;
    // The frame as two fills rather than one rectangle with a 4-pixel
    // inside-frame pen: the wide pen's round joins leave corner pixels
    // unpainted on some systems, and the bitmap beneath is uninitialized.
    const int left = canvas.totalWidth - kPanelWidth;
    // The order matters: the second fill covers the middle of the first and leaves its colour as a
    // frame 4 pixels wide.
    FillBox(dc, kPanelFrameColour, left, 0, canvas.totalWidth, canvas.totalHeight);
    FillBox(dc, kPanelFillColour, left + kPanelFrameWidth, kPanelFrameWidth,
            canvas.totalWidth - kPanelFrameWidth, canvas.totalHeight - kPanelFrameWidth);
}

void DrawFileInfo(Canvas& canvas, const ImageRecord& image,
                  const std::optional<PixelRect>& selection, const std::optional<PixelLine>& line) {
    if (canvas.fullScreen) return;
    wchar_t lines[kInfoLineCount][kInfoLineCapacity];
    FormatFileInfoLines(image, lines);

    HDC dc = canvas.dc;
    bool shortened = false;
    // Takes the place of lines[0] below. The font selected for measuring is undone on return, so
    // it is created again for the drawing.
    const std::wstring nameLine = FileNameLineOf(dc, image, &shortened);
    // Emptied when the name fits, so that the tooltip does not go on showing an earlier file's
    // name.
    canvas.fileNameTip = shortened ? FileNameOf(image) : std::wstring();
    ScopedFont font(CreatePanelFont(kInfoFontHeight, PROOF_QUALITY, kInfoFace));
    ScopedSelection useFont(dc, font.get());
    ScopedTextStyle textStyle(dc, RGB(0, 0, 0), TRANSPARENT);
    // Text is drawn without a background, so old lines must have been wiped by DrawPanelBackground
    // first, or both would show through each other.
    for (int i = 0; i < kInfoLineCount; ++i)
        WriteText(dc, canvas.viewWidth + kInfoTextX, kInfoFirstLineY + i * kInfoLineSpacing,
                  i == 0 ? nameLine.c_str() : lines[i]);
    DrawSelectionLine(canvas, selection, line);
}

std::wstring FileNameLineOf(HDC dc, const ImageRecord& image, bool* shortened) {
    // The same font as in DrawFileInfo; measured in another one, the line could run over the frame
    // or be cut too early.
    ScopedFont font(CreatePanelFont(kInfoFontHeight, PROOF_QUALITY, kInfoFace));
    ScopedSelection useFont(dc, font.get());
    const auto lineOf = [](const std::wstring& name) {
        return FormatText(TextId::kInfoFileName, {name});
    };
    // Measures the line with its label, not the name alone, because the limit of 265 - 20 - 4 =
    // 241 pixels is for the line as drawn.
    const auto width = [&](const std::wstring& name) {
        const std::wstring text = lineOf(name);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const std::wstring name = FileNameOf(image);
    const std::wstring fitted = ShortenInMiddle(name, kInfoTextRoom, width);
    if (shortened != nullptr) *shortened = fitted != name;
    return lineOf(fitted);
}

// On the start canvas, 665 wide with a view of 400, this is x 420 to 661 and y 20 to 40, right and
// bottom exclusive.
RECT FileNameLineBox(const Canvas& canvas) {
    return {canvas.viewWidth + kInfoTextX, kInfoFirstLineY, canvas.totalWidth - kPanelFrameWidth,
            kInfoFirstLineY + kInfoLineSpacing};
}

void UpdateFileNameTip(HWND window, Canvas& canvas) {
    const std::wstring wanted = canvas.fullScreen ? std::wstring() : canvas.fileNameTip;
    HWND& tip = canvas.nameTip;
    TOOLINFOW tool{};
    // The size without the structure's last field: the older common controls, which a program
    // without a manifest for the newer ones gets, reject the full size and would not add the tool.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window;
    tool.uId = kFileNameTipId;
    // The kept handle can be stale: Windows destroys a tooltip together with its owner window, and
    // may give the handle's value to another window later. The owner test also catches a canvas
    // now painted into a different window.
    if (tip == nullptr || !IsWindow(tip) || GetWindow(tip, GW_OWNER) != window) {
        tip = nullptr;
        if (wanted.empty()) return;
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        if (tip == nullptr) return;
        // The tooltip subclasses the window to see its mouse messages, so the window procedure
        // need not relay them.
        tool.uFlags = TTF_SUBCLASS;
        tool.rect = FileNameLineBox(canvas);
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Only what changed: a tooltip told its text again redraws itself.
    wchar_t shown[kPathCapacity + 1] = L"";
    tool.lpszText = shown;
    // Copies the tool's present text into shown and its rectangle into tool, the two things
    // compared below.
    SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
    const RECT box = FileNameLineBox(canvas);
    if (!EqualRect(&tool.rect, &box)) {
        tool.rect = box;
        SendMessageW(tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    if (wanted != shown) {
        // A copy, because lpszText points to writable characters and wanted is const.
        std::wstring text = wanted;
        tool.lpszText = text.data();
        SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        // Without a name to show, the tooltip stays hidden.
        SendMessageW(tip, TTM_ACTIVATE, wanted.empty() ? FALSE : TRUE, 0);
    }
}

void DrawPixelReadout(Canvas& canvas, const ImageRecord& image, int x, int y) {
    if (canvas.fullScreen) return;
    canvas.readoutShown = true;
    canvas.readoutX = x;
    canvas.readoutY = y;
    // The image pixel under the cursor; at 100 % without scrolling that is
    // (x, y) itself, also past the view's edge.
    const ImagePoint point = ViewToImage(canvas.viewport, image.Width(), image.Height(), x, y);

    HDC dc = canvas.dc;
    ScopedTextStyle textStyle(dc, RGB(0, 0, 0), TRANSPARENT);
    {
        // The coordinates in the file lines' font, the cells in the smaller one.
        ScopedFont infoFont(CreatePanelFont(kInfoFontHeight, PROOF_QUALITY, kInfoFace));
        ScopedSelection useInfoFont(dc, infoFont.get());
        DrawCoordinateLine(dc, canvas, image, point.x, point.y);
    }
    ScopedFont font(CreatePanelFont(kReadoutFontHeight, ANTIALIASED_QUALITY, kReadoutFace));
    ScopedSelection useFont(dc, font.get());

    ScopedPen outline(CreatePen(PS_SOLID, 1, kCellOutlineColour));
    ScopedSelection useOutline(dc, outline.get());
    // The grid is 7 * 35 = 245 pixels each way. In a panel 265 wide it runs from 10 to 255, which
    // leaves 10 pixels on either side, 4 of them frame.
    const int gridLeft = canvas.viewWidth + kReadoutLeft;
    const int gridTop = canvas.totalHeight - kReadoutTop;
    // With 7 cells half is 3, so the offsets run from -3 to 3 and the middle cell is the pixel
    // under the cursor. An even count would have no middle cell.
    const int half = kReadoutCells / 2;
    for (int r = 0; r < kReadoutCells; ++r)
        for (int q = 0; q < kReadoutCells; ++q)
            DrawReadoutCell(dc, image, point.x + q - half, point.y + r - half,
                            gridLeft + kReadoutCellSize * q, gridTop + kReadoutCellSize * r,
                            textStyle);
}

void UpdateWindowTitle(HWND window, const ImageRecord& image, Zoom zoom) {
    UpdateWindowTitle(window, image, zoom, 0, 0);
}

void UpdateWindowTitle(HWND window, const ImageRecord& image, Zoom zoom, int place, int count) {
    constexpr wchar_t kPrefix[] = L"Lumarin - ";
    constexpr int kPrefixLength = sizeof kPrefix / sizeof kPrefix[0] - 1;
    constexpr int kSuffixCapacity = 48;
    wchar_t suffix[kSuffixCapacity] = L"";
    if (count > 0) std::swprintf(suffix, kSuffixCapacity, L" [%d/%d]", place, count);
    const std::size_t placeLength = std::wcslen(suffix);
    // Appended behind the place, or at the start when there is none, with only the room that is
    // left.
    FormatZoomSuffix(zoom, suffix + placeLength, kSuffixCapacity - placeLength);
    const int suffixLength = static_cast<int>(std::wcslen(suffix));
    wchar_t title[kTitleCapacity];
    // Copied without its null, since the name follows directly. With the suffix " [3/40] (25%)" of
    // 13 characters the name gets 128 - 10 - 13 = 105 including its null, so the finished title
    // fills at most 10 + 104 + 13 + 1 = 128.
    std::wmemcpy(title, kPrefix, kPrefixLength);
    // A long name is cut to leave room for the zoom.
    FileNameWithExtension(image.path, title + kPrefixLength,
                          kTitleCapacity - kPrefixLength - suffixLength);
    std::wcscat(title, suffix);
    SetWindowTextW(window, title);
}
