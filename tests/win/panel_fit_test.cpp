// The panel's lines fit the panel in both languages: each line, with the
// longest values a picture can give (the largest file, sides and selection),
// measured in the panel's own font, ends before the panel's frame.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "image/file_info.h"
#include "image/image_record.h"
#include "text/text.h"
#include "view/canvas_record.h"
#include "view/panel_layout.h"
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

TEST(PanelFit, EveryLineEndsBeforeTheFrameInBothLanguages) {
    HDC dc = CreateCompatibleDC(nullptr);
    // As the panel makes its font (view/panel.cpp).
    HFONT font = CreateFontW(12, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             FIXED_PITCH | FF_MODERN, L"ＭＳ Ｐゴシック");
    HGDIOBJ old = SelectObject(dc, font);
    const int room = kPanelWidth - kInfoTextX - kPanelFrameWidth;
    const Language before = CurrentLanguage();
    for (Language language : {Language::kJapanese, Language::kEnglish}) {
        SetLanguage(language);
        for (const std::wstring& line : LongestLines()) {
            SIZE size{};
            ASSERT_TRUE(
                GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size));
            EXPECT_GT(size.cx, 0);
            EXPECT_LE(size.cx, room) << (language == Language::kJapanese ? "ja" : "en") << ": "
                                     << testing::PrintToString(line);
        }
    }
    SetLanguage(before);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

}  // namespace
