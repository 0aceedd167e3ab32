// The table behind Text(): texts.inc expanded once into wide and UTF-8
// arrays of both languages. The wide form is the same literal with an L
// prefix joined on (L"" "..." is one wide literal), so the two forms cannot
// differ.
#include "text/text.h"

#include <atomic>

namespace {

// Looks up texts by id and language and fills in their numbered values. The table is constant, so
// the atomic current language is the only state that changes. Calls without a language read it
// once and pass it on, and every FormatText form ends in the template Fill.
struct Texts {
    const wchar_t* wide[2];
    const char* utf8[2];
};

constexpr Texts kTexts[] = {
#define LUMARIN_TEXT(id, japanese, english) {{L"" japanese, L"" english}, {japanese, english}},
#include "text/texts.inc"
#undef LUMARIN_TEXT
};

// Relaxed order is enough, since the value stands alone and publishes no other data.
std::atomic<Language> current{Language::kJapanese};

std::size_t Index(Language language) {
    // Must agree with the order in which LUMARIN_TEXT fills each pair.
    return language == Language::kEnglish ? 1 : 0;
}

template <typename Char>
std::basic_string<Char> Fill(std::basic_string_view<Char> pattern,
                             std::initializer_list<std::basic_string_view<Char>> values) {
    std::basic_string<Char> text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only a single digit between braces counts, so "{10}" stays as it is.
        if (pattern[i] == Char('{') && i + 2 < pattern.size() && pattern[i + 1] >= Char('0') &&
            pattern[i + 1] <= Char('9') && pattern[i + 2] == Char('}')) {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - Char('0'));
            if (n < values.size()) {
                // Inserted text is not scanned again, so a value that contains "{0}" appears
                // literally. Pattern "{1} of {0}" with a and b gives "b of a".
                text += values.begin()[n];
                i += 2;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

}  // namespace

const std::size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

void SetLanguage(Language language) {
    current.store(language, std::memory_order_relaxed);
}

Language CurrentLanguage() {
    return current.load(std::memory_order_relaxed);
}

const wchar_t* Text(TextId id, Language language) {
    // The id is not checked against the table, so it must be a TextId value from texts.inc.
    return kTexts[static_cast<std::size_t>(id)].wide[Index(language)];
}

const wchar_t* Text(TextId id) {
    return Text(id, CurrentLanguage());
}

const char* TextUtf8(TextId id, Language language) {
    return kTexts[static_cast<std::size_t>(id)].utf8[Index(language)];
}

const char* TextUtf8(TextId id) {
    return TextUtf8(id, CurrentLanguage());
}

std::wstring FormatText(std::wstring_view pattern,
                        std::initializer_list<std::wstring_view> values) {
    return Fill(pattern, values);
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values) {
    return Fill(pattern, values);
}

std::wstring FormatText(TextId id, std::initializer_list<std::wstring_view> values) {
    return Fill(std::wstring_view(Text(id)), values);
}

std::string FormatTextUtf8(TextId id, std::initializer_list<std::string_view> values) {
    return Fill(std::string_view(TextUtf8(id)), values);
}
