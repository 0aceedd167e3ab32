// Which language Lumarin speaks: the rules, as pure functions of what the
// system says, so that they are tested with tables of cases. The calls that
// ask the system stand beside them (language_system.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/text.h"

// A Windows language id (LANGID) whose primary language is Japanese.
bool IsJapaneseLanguageId(uint16_t languageId);

// The window: the language of Lumarin.ini's [Interface] Language key when it
// holds one, else Japanese when the user's display language
// (GetUserDefaultUILanguage) is Japanese, English for every other.
Language WindowLanguage(std::optional<Language> setting, uint16_t displayLanguageId);

// The value of the Language key: exactly "ja" or "en"; anything else (another
// case, a longer text, control bytes, empty) is no language.
std::optional<Language> ParseLanguageName(std::string_view value);
// The key's value for language: "ja" or "en".
const char* LanguageName(Language language);

// What lumarin-batch reads to choose its language. A variable that is not
// set is a null pointer.
struct BatchEnvironment {
    const char* lumarinLang = nullptr;  // LUMARIN_LANG
    const char* lcAll = nullptr;        // LC_ALL
    const char* lcMessages = nullptr;   // LC_MESSAGES
    const char* lang = nullptr;         // LANG
    // Windows: the user's display language; elsewhere none, and the locale
    // variables decide.
    std::optional<uint16_t> displayLanguageId;
};

// LUMARIN_LANG=ja or en decides; any other value of it is ignored. Then, on
// Windows, the display language; elsewhere the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty: Japanese when it starts with "ja"
// (installed or not). English otherwise.
Language BatchLanguage(const BatchEnvironment& environment);
