// The language rules: lumarin-batch's from a table of environments, the
// window's from Lumarin.ini's key and the display language.
#include "text/language_rules.h"

#include <gtest/gtest.h>

namespace {

constexpr Language kJa = Language::kJapanese;
constexpr Language kEn = Language::kEnglish;
// In a Windows language identifier the low ten bits are the language and the bits above them the
// sublanguage: 0x0411 is 0x11, Japanese, with sublanguage 1, and 0x0409 is 0x09, English, with
// sublanguage 1.
constexpr uint16_t kJapaneseId = 0x0411;
constexpr uint16_t kEnglishUsId = 0x0409;

// LUMARIN_LANG, LC_ALL, LC_MESSAGES, LANG (null: not set) and, on Windows,
// the display language.
BatchEnvironment Env(const char* lumarinLang, const char* lcAll, const char* lcMessages,
                     const char* lang, std::optional<uint16_t> display = std::nullopt) {
    // Filled by position, so this order must follow that of BatchEnvironment's members.
    return {lumarinLang, lcAll, lcMessages, lang, display};
}

TEST(BatchLanguage, FollowsTheEnvironmentTable) {
    struct Case {
        const char* what;
        BatchEnvironment environment;
        Language expected;
    };
    // The cases fix an order: LUMARIN_LANG if it is exactly ja or en, then the display language if
    // there is one, then the first of LC_ALL, LC_MESSAGES and LANG that is not empty. An ignored
    // LUMARIN_LANG falls through and does not mean English: fr with a Japanese LC_ALL gives
    // Japanese. ja_JP is refused in LUMARIN_LANG, while ja_JP.UTF-8 in LANG is Japanese.
    const Case cases[] = {
        {"nothing set", Env(nullptr, nullptr, nullptr, nullptr), kEn},
        {"LANG=ja_JP.UTF-8", Env(nullptr, nullptr, nullptr, "ja_JP.UTF-8"), kJa},
        {"LANG=ja, a locale that need not be installed", Env(nullptr, nullptr, nullptr, "ja"), kJa},
        {"LANG=en_US.UTF-8", Env(nullptr, nullptr, nullptr, "en_US.UTF-8"), kEn},
        {"LANG=C.UTF-8", Env(nullptr, nullptr, nullptr, "C.UTF-8"), kEn},
        {"LANG=JA_JP: the rule is case-sensitive", Env(nullptr, nullptr, nullptr, "JA_JP"), kEn},
        {"LC_ALL before LANG", Env(nullptr, "en_US.UTF-8", nullptr, "ja_JP.UTF-8"), kEn},
        {"LC_ALL before LC_MESSAGES", Env(nullptr, "ja_JP.UTF-8", "en_US.UTF-8", nullptr), kJa},
        {"LC_MESSAGES before LANG", Env(nullptr, nullptr, "ja_JP.UTF-8", "C"), kJa},
        {"an empty LC_ALL counts as not set", Env(nullptr, "", "en_GB.UTF-8", "ja_JP.UTF-8"), kEn},
        {"empty LC_ALL and LC_MESSAGES", Env(nullptr, "", "", "ja_JP.eucJP"), kJa},
        {"all empty", Env(nullptr, "", "", ""), kEn},
        {"LUMARIN_LANG=ja over the locale", Env("ja", "en_US.UTF-8", nullptr, "en_US.UTF-8"), kJa},
        {"LUMARIN_LANG=en over the locale", Env("en", "ja_JP.UTF-8", nullptr, nullptr), kEn},
        {"LUMARIN_LANG=JA is ignored", Env("JA", nullptr, nullptr, "en_US.UTF-8"), kEn},
        {"LUMARIN_LANG=japanese is ignored", Env("japanese", nullptr, nullptr, "en_US"), kEn},
        {"LUMARIN_LANG=ja_JP is ignored", Env("ja_JP", nullptr, nullptr, "en_US"), kEn},
        {"an empty LUMARIN_LANG is ignored", Env("", nullptr, nullptr, "ja_JP.UTF-8"), kJa},
        {"LUMARIN_LANG=fr is ignored", Env("fr", "ja_JP.UTF-8", nullptr, nullptr), kJa},
        {"Windows: the display language decides",
         Env(nullptr, nullptr, nullptr, nullptr, kJapaneseId), kJa},
        {"Windows: over the locale variables",
         Env(nullptr, "ja_JP.UTF-8", nullptr, nullptr, kEnglishUsId), kEn},
        {"Windows: LUMARIN_LANG=en over the display language",
         Env("en", nullptr, nullptr, nullptr, kJapaneseId), kEn},
        {"Windows: LUMARIN_LANG=ja over the display language",
         Env("ja", nullptr, nullptr, nullptr, kEnglishUsId), kJa},
        {"Windows: LUMARIN_LANG=xx ignored", Env("xx", nullptr, nullptr, nullptr, kJapaneseId),
         kJa},
        {"Windows: German", Env(nullptr, nullptr, nullptr, nullptr, uint16_t{0x0407}), kEn},
    };
    for (const Case& c : cases) EXPECT_EQ(BatchLanguage(c.environment), c.expected) << c.what;
}

TEST(WindowLanguage, TheSettingDecidesElseTheDisplayLanguage) {
    struct Case {
        std::optional<Language> setting;
        uint16_t displayLanguageId;
        Language expected;
    };
    // 0x0411 and 0x0011 both have 0x11 in their low ten bits and must both give Japanese, so
    // comparing the whole identifier with 0x0411 would fail here. The last two cases set the
    // choice against the display language to show that the choice wins.
    const Case cases[] = {
        {std::nullopt, kJapaneseId, kJa}, {std::nullopt, kEnglishUsId, kEn},
        {std::nullopt, 0x0809, kEn},  // English (United Kingdom)
        {std::nullopt, 0x0804, kEn},  // Chinese (Simplified): every other language is English
        {std::nullopt, 0x0011, kJa},  // Japanese without a sublanguage
        {std::nullopt, 0x0000, kEn},  // no language at all
        {kEn, kJapaneseId, kEn},          {kJa, kEnglishUsId, kJa},
    };
    // Printed in hexadecimal, so that a failure shows the identifier as the table has it.
    for (const Case& c : cases)
        EXPECT_EQ(WindowLanguage(c.setting, c.displayLanguageId), c.expected)
            << std::hex << c.displayLanguageId;
}

TEST(ParseLanguageName, TakesExactlyJaOrEn) {
    EXPECT_EQ(ParseLanguageName("ja"), kJa);
    EXPECT_EQ(ParseLanguageName("en"), kEn);
    using namespace std::string_view_literals;
    // With the sv suffix en\0 is three characters long and must be refused; as a plain C string it
    // would end at the null and pass. Blanks are refused too, so a caller that allows them has to
    // strip them first.
    for (std::string_view hostile : {""sv, "JA"sv, "En"sv, "jap"sv, "english"sv, "ja "sv, " en"sv,
                                     "ja\x01"sv, "en\0"sv, "j"sv, "e"sv, "\xE6\x97\xA5"sv})
        EXPECT_EQ(ParseLanguageName(hostile), std::nullopt) << hostile;
    // The names given out are the ones taken in above, so a language written as text can be read
    // back.
    EXPECT_STREQ(LanguageName(kJa), "ja");
    EXPECT_STREQ(LanguageName(kEn), "en");
}

}  // namespace
