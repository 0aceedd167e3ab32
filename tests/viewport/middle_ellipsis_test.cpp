// A long name shortened in its middle: the extension kept, as much of both
// ends as the room takes, and never half of a surrogate pair.
#include "viewport/middle_ellipsis.h"

#include <gtest/gtest.h>

namespace {

// One pixel per character, 'W' and the ellipsis two; a surrogate pair counts
// once. Enough to see that the rule measures texts rather than counting
// characters.
int Width(const std::wstring& text) {
    int width = 0;
    for (wchar_t c : text) {
        if (c >= 0xDC00 && c <= 0xDFFF) continue;
        width += (c == L'W' || c == kEllipsis) ? 2 : 1;
    }
    return width;
}

TEST(ShortenInMiddle, KeepsTheExtensionAndBothEndsOfTheStem) {
    struct Case {
        const char* what;
        std::wstring name;
        int room;
        std::wstring expected;
    };
    const Case cases[] = {
        {"fits exactly", L"photo.jpeg", 10, L"photo.jpeg"},
        {"one too wide", L"photograph.jpeg", 14, L"phot…aph.jpeg"},
        {"odd number of stem characters kept", L"abcdefghij.png", 11, L"abc…ij.png"},
        {"wide letters take more room", L"WWWWabcdWWWW.bmp", 12, L"WW…W.bmp"},
        {"the last dot starts the extension", L"archive_name.tar.gz", 10, L"arc…ar.gz"},
        {"a leading dot is no extension", L".configuration", 8, L".co…ion"},
        {"no extension", L"abcdefghijklmnop", 8, L"abc…nop"},
        {"only the ellipsis and the extension", L"abcdef.png", 6, L"….png"},
        {"the extension's end when it has no room", L"abcdef.jpeg", 5, L"…peg"},
        {"the ellipsis alone", L"abcdef.png", 2, L"…"},
        {"not even the ellipsis fits", L"abcdef.png", 0, L"…"},
    };
    for (const Case& c : cases) {
        const std::wstring shortened = ShortenInMiddle(c.name, c.room, Width);
        EXPECT_EQ(shortened, c.expected) << c.what;
        if (c.room >= 2) {
            EXPECT_LE(Width(shortened), c.room) << c.what;
        }
    }
}

// Of the stem's characters, one more on either end would not fit: the rule
// takes the most the room allows, at every room.
TEST(ShortenInMiddle, TakesAsMuchOfTheNameAsEachRoomAllows) {
    const std::wstring name = L"IMG_20240517_WW_holiday_at_the_seaside.jpeg";
    for (int room = 7; room < Width(name); ++room) {
        const std::wstring shortened = ShortenInMiddle(name, room, Width);
        ASSERT_LE(Width(shortened), room) << room;
        ASSERT_TRUE(shortened.ends_with(L".jpeg")) << room;
        const std::size_t cut = shortened.find(kEllipsis);
        ASSERT_NE(cut, std::wstring::npos) << room;
        const std::wstring head = shortened.substr(0, cut);
        const std::wstring tail = shortened.substr(cut + 1);
        EXPECT_TRUE(name.starts_with(head)) << room;
        EXPECT_TRUE(name.ends_with(tail)) << room;
        EXPECT_TRUE(head.size() == tail.size() - 5 || head.size() == tail.size() - 4) << room;
        // The next longer cut of the same form is too wide.
        const std::size_t kept = head.size() + tail.size() - 5;
        const std::size_t nextHead = (kept + 2) / 2;
        const std::size_t nextTail = (kept + 1) / 2;
        const std::wstring stem = name.substr(0, name.size() - 5);
        const std::wstring longer =
            stem.substr(0, nextHead) + kEllipsis + stem.substr(stem.size() - nextTail) + L".jpeg";
        EXPECT_GT(Width(longer), room) << room;
    }
}

TEST(ShortenInMiddle, NeverSplitsASurrogatePair) {
    // Six characters outside the basic plane, two code units each.
    const std::wstring face = L"\U0001F600";
    std::wstring name;
    for (int i = 0; i < 6; ++i) name += face;
    name += L".png";
    for (int room = 2; room <= 10; ++room) {
        const std::wstring shortened = ShortenInMiddle(name, room, Width);
        for (std::size_t i = 0; i < shortened.size(); ++i) {
            const wchar_t c = shortened[i];
            if (c >= 0xD800 && c <= 0xDBFF) {
                EXPECT_TRUE(i + 1 < shortened.size() && shortened[i + 1] >= 0xDC00 &&
                            shortened[i + 1] <= 0xDFFF)
                    << room;
            }
            if (c >= 0xDC00 && c <= 0xDFFF) {
                EXPECT_TRUE(i > 0 && shortened[i - 1] >= 0xD800 && shortened[i - 1] <= 0xDBFF)
                    << room;
            }
        }
    }
    EXPECT_EQ(ShortenInMiddle(name, 9, Width), face + face + kEllipsis + face + L".png");
}

}  // namespace
