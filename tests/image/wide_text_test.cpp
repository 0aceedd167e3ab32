// The one UTF-8 decoder: what FromUtf8 turns into U+FFFD is exactly what
// IsValidUtf8 (the settings file's check of its paths) refuses.
#include "image/wide_text.h"

#include <gtest/gtest.h>

namespace {

// Feeds valid and broken byte sequences to FromUtf8 and IsValidUtf8 and checks that the two agree.
// The expected text is written as code points and turned by Wide into the platform's wchar_t form,
// so one table serves both 16-bit and 32-bit wchar_t.
struct Case {
    const char* name;
    std::string bytes;
    std::u32string decoded;  // U+FFFD for each byte that starts no valid sequence
};

std::wstring Wide(const std::u32string& text) {
    std::wstring out;
    for (char32_t c : text) {
        // Only a 16-bit wchar_t needs surrogate pairs: U+1F600 less 0x10000 is 0xF600, which gives
        // D83D and DE00.
        if (sizeof(wchar_t) == 2 && c >= 0x10000) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

TEST(Utf8, EachInvalidSequenceBecomesOneReplacementPerByteAndFailsTheCheck) {
    const Case cases[] = {
        {"ascii", "a/b", U"a/b"},
        {"two, three and four bytes", "\xC3\xA9\xE7\x94\xBB\xF0\x9F\x98\x80",
         U"\u00E9\u753B\U0001F600"},
        {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"lead byte F8", "\xF8z", U"\uFFFDz"},
        {"cut at the end", "a\xE7\x94", U"a\uFFFD\uFFFD"},
        {"cut by an ASCII byte",
         "\xE7"
         "a",
         U"\uFFFDa"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromUtf8(c.bytes), Wide(c.decoded)) << c.name;
        // U+FFFD in the expected text stands for refused bytes, so a case with a correctly encoded
        // U+FFFD would break this rule; the table has none.
        EXPECT_EQ(IsValidUtf8(c.bytes), c.decoded.find(U'\uFFFD') == std::u32string::npos)
            << c.name;
    }
}

TEST(Utf8, ValidTextSurvivesTheRoundTrip) {
    const std::wstring text = Wide(U"C:\\\u753B\u50CF\\\U0001F600.bmp");
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

}  // namespace
