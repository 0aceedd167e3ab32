// The text table: every text in both languages, the checks that find a
// missing language, a name used twice or values that differ, Text() in each
// language, and FormatText.
#include "text/text_table.h"

#include <gtest/gtest.h>

#include <string>

#include "image/wide_text.h"
#include "text/text.h"

namespace {

// Sets the language for one test and puts Japanese back.
struct LanguageScope {
    explicit LanguageScope(Language language) { SetLanguage(language); }
    ~LanguageScope() { SetLanguage(Language::kJapanese); }
};

TEST(TextTable, HasNoProblems) {
    EXPECT_EQ(TextEntries().size(), kTextCount);
    const std::vector<std::string> problems = TextTableProblems(TextEntries());
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

TEST(TextTable, CheckFindsEachFaultOfACraftedTable) {
    const TextEntry table[] = {
        {"kGood", "良い", "Good"},
        {"kNoEnglish", "英語なし", ""},
        {"kNoJapanese", "", "No Japanese"},
        {"kNullEnglish", "ヌル", nullptr},
        {"kGood", "二度目", "Twice"},
        {"kValues", "{0} と {1}", "{0} only"},
        {"kReordered", "{1} の {0}", "{0} of {1}"},
    };
    const std::vector<std::string> expected = {
        "kNoEnglish has no English text",
        "kNoJapanese has no Japanese text",
        "kNullEnglish has no English text",
        "kGood is used twice",
        "kValues has other values in Japanese than in English",
    };
    EXPECT_EQ(TextTableProblems(table), expected);
}

TEST(TextTable, WideAndUtf8FormsAgreeInBothLanguages) {
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const auto id = static_cast<TextId>(i);
        for (Language language : {Language::kJapanese, Language::kEnglish})
            EXPECT_EQ(ToUtf8(Text(id, language)), TextUtf8(id, language)) << TextEntries()[i].name;
    }
}

TEST(Text, FollowsTheCurrentLanguageJapaneseByDefault) {
    EXPECT_EQ(CurrentLanguage(), Language::kJapanese);
    EXPECT_STREQ(Text(TextId::kMenuFileOpen), L"開く(&O)...");
    {
        LanguageScope english(Language::kEnglish);
        EXPECT_STREQ(Text(TextId::kMenuFileOpen), L"&Open...");
        EXPECT_STREQ(TextUtf8(TextId::kCommandRotate90), "Rotate 90\u00b0 &Right");
    }
    EXPECT_STREQ(TextUtf8(TextId::kMenuFileOpen), "開く(&O)...");
}

TEST(FormatText, PutsValuesWhereTheLanguageWantsThem) {
    struct Case {
        std::wstring_view pattern;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"{0} への変更を保存しますか?", L"sample.bmp への変更を保存しますか?"},
        {L"Save changes to {0}?", L"Save changes to sample.bmp?"},
        {L"{1} x {0}", L"400 x sample.bmp"},
        {L"{0}{0}", L"sample.bmpsample.bmp"},
        // A value that is not given, and braces that are not a value, stay.
        {L"{2} {x} {", L"{2} {x} {"},
        {L"100%", L"100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(c.pattern, {L"sample.bmp", L"400"}), c.expected);
    // A value's own braces are not read again.
    EXPECT_EQ(FormatText(std::string_view("{0}-{1}"), {"{1}", "b"}), "{1}-b");
}

TEST(FormatText, TakesTheTextOfTheCurrentLanguage) {
    EXPECT_EQ(FormatText(TextId::kSavePrompt, {L"sample.bmp"}),
              L"sample.bmp への変更を保存しますか?");
    LanguageScope english(Language::kEnglish);
    EXPECT_EQ(FormatText(TextId::kSavePrompt, {L"sample.bmp"}), L"Save changes to sample.bmp?");
    EXPECT_EQ(FormatTextUtf8(TextId::kInfoSize, {"360,054"}), "Size: 360,054 bytes");
}

}  // namespace
