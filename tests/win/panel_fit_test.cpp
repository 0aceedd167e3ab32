// The panel's lines fit the panel in both languages: each line, with the
// longest values a picture can give (the largest file, sides and selection),
// measured in the panel's own font, ends before the panel's frame; a long
// file name is shortened in its middle and shown whole in a tooltip; and in
// the smallest window no line overlaps another, the selection's line or the
// readout. ctest runs these at 96 dots per inch and again at 144
// (panel_fit_test_144dpi, with LUMARIN_EXPECT_DPI=144).
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/display/view_commands.h"
#include "image/file_info.h"
#include "image/image_record.h"
#include "image/wide_text.h"
#include "tests/win/app_test_fixture.h"
#include "text/text.h"
#include "view/canvas_record.h"
#include "view/panel.h"
#include "view/panel_layout.h"
#include "view/selection_view.h"
#include "viewport/middle_ellipsis.h"
#include "viewport/selection_line.h"

namespace {

// The lines that the panel shows for the largest values in the current language.
std::vector<std::wstring> LongestLines() {
    ImageRecord image{};
    CopyPath(image.path, L"sample.bmp");  // a long name is shortened (another rule)
    image.fileHeader.bfSize = 2147483647u;
    image.infoHeader.biWidth = 65535;
    image.infoHeader.biHeight = 65535;
    image.infoHeader.biBitCount = 24;
    wchar_t lines[kInfoLineCount][kInfoLineCapacity] = {};
    FormatFileInfoLines(image, lines);
    std::vector<std::wstring> all(std::begin(lines), std::end(lines));
    all.push_back(FormatSelectionLine({65534, 65534, 65535, 65535}));
    all.push_back(FormatLineSelection({65534, 0, 0, 65534}));
    return all;
}

constexpr int kRoom = kPanelWidth - kInfoTextX - kPanelFrameWidth;

const char* NameOf(Language language) {
    return language == Language::kJapanese ? "ja" : "en";
}

SIZE TextSize(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// The screen has the dots per inch that the run asks for.
TEST(PanelFitScreen, HasTheDotsPerInchOfTheRun) {
    const char* expected = std::getenv("LUMARIN_EXPECT_DPI");
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(dpi, expected != nullptr ? std::atoi(expected) : 96);
}

TEST(PanelFit, EveryLineEndsBeforeTheFrameInBothLanguages) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateInfoFont();
    HGDIOBJ old = SelectObject(dc, font);
    const int room = kRoom;
    const Language before = CurrentLanguage();
    for (Language language : {Language::kJapanese, Language::kEnglish}) {
        SetLanguage(language);
        for (const std::wstring& line : LongestLines()) {
            SIZE size{};
            ASSERT_TRUE(
                GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size));
            EXPECT_GT(size.cx, 0);
            EXPECT_LE(size.cx, room) << NameOf(language) << ": " << testing::PrintToString(line);
        }
    }
    SetLanguage(before);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

// A name too long for the panel keeps its start, its end and its extension
// around an ellipsis, and the line then ends before the frame; a name that
// fits stays whole.
TEST(PanelFit, ALongFileNameIsShortenedInItsMiddle) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateInfoFont();
    HGDIOBJ old = SelectObject(dc, font);
    const Language before = CurrentLanguage();
    ImageRecord image{};
    for (Language language : {Language::kJapanese, Language::kEnglish}) {
        SetLanguage(language);
        const std::wstring label = FormatText(TextId::kInfoFileName, {L""});
        CopyPath(image.path,
                 L"C:\\photos\\IMG_20240517_holiday_at_the_seaside_with_the_family.jpeg");
        bool shortened = false;
        const std::wstring line = FileNameLineOf(dc, image, &shortened);
        EXPECT_TRUE(shortened) << NameOf(language);
        EXPECT_LE(TextSize(dc, line).cx, kRoom) << NameOf(language);
        EXPECT_GT(TextSize(dc, line).cx, kRoom - 3 * TextSize(dc, L"W").cx)
            << NameOf(language) << ": shortened more than the room asks";
        EXPECT_EQ(line.rfind(label + L"IMG_20", 0), 0u) << ToUtf8(line);
        EXPECT_TRUE(line.ends_with(L"family.jpeg")) << ToUtf8(line);
        EXPECT_NE(line.find(kEllipsis), std::wstring::npos) << ToUtf8(line);

        CopyPath(image.path, L"C:\\photos\\sample.bmp");
        EXPECT_EQ(FileNameLineOf(dc, image, &shortened), label + L"sample.bmp");
        EXPECT_FALSE(shortened);
    }
    SetLanguage(before);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

class PanelWindowTest : public MainWindowTest {
  protected:
    // The tooltip's text and rectangle for the name line, as the tooltip has them.
    bool ToolOf(std::wstring& text, RECT& rect) {
        HWND tip = app.canvas.nameTip;
        if (tip == nullptr || !IsWindow(tip)) return false;
        wchar_t buffer[kPathCapacity + 1] = L"";
        TOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = window;
        tool.uId = kFileNameTipId;
        tool.lpszText = buffer;
        if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) return false;
        text = buffer;
        rect = tool.rect;
        return true;
    }
};

TEST_F(PanelWindowTest, TheWholeLongNameShowsAsATooltipOverTheNameLine) {
    CreateShown();
    const std::wstring longName =
        L"IMG_20240517_holiday_at_the_seaside_with_the_family_and_friends.bmp";
    Drop({WriteFixture(longName, 40, 30, Gradient)});
    UpdateWindow(window);
    // The panel draws the shortened line.
    HDC screen = GetDC(nullptr);
    const std::wstring line = FileNameLineOf(screen, app.document.current);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(line.find(kEllipsis), std::wstring::npos);
    wchar_t lines[kInfoLineCount][kInfoLineCapacity];
    FormatFileInfoLines(app.document.current, lines);
    std::vector<std::wstring> expected(std::begin(lines), std::end(lines));
    expected[0] = line;
    EXPECT_TRUE(ActualInfoLines(app.canvas).values ==
                ExpectedInfoLines(app.canvas, expected).values);

    std::wstring text;
    RECT rect{};
    ASSERT_TRUE(ToolOf(text, rect)) << "no tooltip over the name";
    EXPECT_EQ(GetWindow(app.canvas.nameTip, GW_OWNER), window);
    EXPECT_EQ(text, longName);
    const RECT nameLine = FileNameLineBox(app.canvas);
    EXPECT_TRUE(EqualRect(&rect, &nameLine));
    EXPECT_EQ(rect.left, app.canvas.viewWidth + kInfoTextX);
    EXPECT_EQ(rect.top, kInfoFirstLineY);

    // The pointer resting on the line brings the tooltip up.
    POINT over{rect.left + 30, rect.top + 8};
    ClientToScreen(window, &over);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetCursorPos(over.x, over.y);
    POINT client = over;
    ScreenToClient(window, &client);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    const DWORD start = GetTickCount();
    while (!IsWindowVisible(app.canvas.nameTip) && GetTickCount() - start < 3000) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(10);
    }
    EXPECT_TRUE(IsWindowVisible(app.canvas.nameTip)) << "the tooltip did not show";

    // The box follows the panel when the window widens.
    RECT outer{};
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(window);
    ASSERT_TRUE(ToolOf(text, rect));
    EXPECT_EQ(rect.left, app.canvas.viewWidth + kInfoTextX);

    // A name that fits has no tooltip text.
    Drop({WriteFixture(L"short.bmp", 40, 30, Gradient)});
    UpdateWindow(window);
    ASSERT_TRUE(ToolOf(text, rect));
    EXPECT_EQ(text, L"");
}

// In the smallest window, with the longest values, the five file lines, the
// selection's line (and the strip it wipes), the coordinate line (and its
// strip) and the readout's cells follow one another down the panel without
// overlapping, in both languages.
TEST_F(PanelWindowTest, NoLineOverlapsAnotherInTheSmallestWindow) {
    CreateShown();
    RECT outer{0, 0, kMinClientWidth, kMinClientHeight};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, TRUE);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int height = app.canvas.totalHeight;
    ASSERT_EQ(height, kMinClientHeight);

    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateInfoFont();
    HGDIOBJ old = SelectObject(dc, font);
    const Language before = CurrentLanguage();
    for (Language language : {Language::kJapanese, Language::kEnglish}) {
        SetLanguage(language);
        struct Band {
            std::string what;
            int top, bottom;
        };
        std::vector<Band> bands;
        const std::vector<std::wstring> lines = LongestLines();
        for (int i = 0; i < kInfoLineCount; ++i) {
            const int top = kInfoFirstLineY + i * kInfoLineSpacing;
            bands.push_back({"file line " + std::to_string(i + 1), top,
                             top + static_cast<int>(TextSize(dc, lines[i]).cy)});
        }
        const int lineTop = SelectionLineTop(height);
        const int selectionText = std::max(TextSize(dc, lines[kInfoLineCount]).cy,
                                           TextSize(dc, lines[kInfoLineCount + 1]).cy);
        // The strip that the selection's line wipes is one font height and 2.
        bands.push_back({"selection line", lineTop, lineTop + std::max(selectionText, 14)});
        const std::wstring coordinates = L"X = 65535  Y = 65535";
        const int coordinateTop = height - kCoordinateTop;
        bands.push_back({"coordinate line", coordinateTop,
                         std::max(coordinateTop + static_cast<int>(TextSize(dc, coordinates).cy),
                                  height - kCoordinateBottom)});
        bands.push_back({"readout", height - kReadoutTop,
                         height - kReadoutTop + kReadoutCells * kReadoutCellSize});
        // Each strip that is wiped before its text is drawn again holds all of it.
        EXPECT_LE(TextSize(dc, coordinates).cx + 2, kCoordinateRight - kReadoutLeft);
        EXPECT_LE(coordinateTop + TextSize(dc, coordinates).cy, height - kCoordinateBottom);
        EXPECT_LE(selectionText, 14);
        for (std::size_t i = 1; i < bands.size(); ++i)
            EXPECT_LE(bands[i - 1].bottom, bands[i].top)
                << NameOf(language) << ": " << bands[i - 1].what << " (to " << bands[i - 1].bottom
                << ") overlaps " << bands[i].what << " (from " << bands[i].top << ")";
        EXPECT_LE(bands.back().bottom, height - kPanelFrameWidth + 1) << NameOf(language);
    }
    SetLanguage(before);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

}  // namespace
