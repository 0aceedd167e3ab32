// The language rules (language_rules.h).
#include "text/language_rules.h"

namespace {

// Chooses between Japanese and English, for windows from a setting or the display language, for
// batch runs from the environment. An explicit valid choice wins, and English is the fallback.
constexpr uint16_t kLangJapanese = 0x11;  // LANG_JAPANESE, the low ten bits of a LANGID

bool SetAndNotEmpty(const char* value) {
    return value != nullptr && value[0] != '\0';
}

}  // namespace

bool IsJapaneseLanguageId(uint16_t languageId) {
    // The upper six bits name the sublanguage and are masked off: 0x0411 gives 0x11.
    return (languageId & 0x3FF) == kLangJapanese;
}

Language WindowLanguage(std::optional<Language> setting, uint16_t displayLanguageId) {
    if (setting.has_value()) return *setting;
    return IsJapaneseLanguageId(displayLanguageId) ? Language::kJapanese : Language::kEnglish;
}

std::optional<Language> ParseLanguageName(std::string_view value) {
    if (value == "ja") return Language::kJapanese;
    if (value == "en") return Language::kEnglish;
    return std::nullopt;
}

const char* LanguageName(Language language) {
    return language == Language::kJapanese ? "ja" : "en";
}

Language BatchLanguage(const BatchEnvironment& environment) {
    if (environment.lumarinLang != nullptr)
        if (const auto chosen = ParseLanguageName(environment.lumarinLang)) return *chosen;
    if (environment.displayLanguageId.has_value())
        return IsJapaneseLanguageId(*environment.displayLanguageId) ? Language::kJapanese
                                                                    : Language::kEnglish;
    for (const char* value : {environment.lcAll, environment.lcMessages, environment.lang}) {
        // The first non-empty value decides alone: lcAll "C" gives English even when lang is
        // "ja_JP".
        if (!SetAndNotEmpty(value)) continue;
        return std::string_view(value).starts_with("ja") ? Language::kJapanese : Language::kEnglish;
    }
    return Language::kEnglish;
}
