// Lumarin.ini's text: a good file read back exactly, and damaged or hostile
// files read key by key, each bad key alone costing only itself.
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/recent_files.h"

namespace {

using namespace std::literals;

// The text opens with a UTF-8 byte order mark and a ';' line, which the parser must pass over
// before it comes to [Window]. The paths are UTF-8 in the file and wide strings once read. The
// damaged cases below find their places in this text by exact match, so a changed value here needs
// the same change in them.
const char kGood[] =
    "\xEF\xBB\xBF; Lumarin\r\n"
    "[Window]\r\nLeft=-1200\r\nTop=40\r\nWidth=800\r\nHeight=600\r\nMaximized=1\r\n"
    "[Folders]\r\nFolder=C:\\写真\\旅行\r\n"
    "[Recent]\r\nFile1=C:\\写真\\旅行\\b.png\r\nFile2=\\\\nas\\share\\a.bmp\r\n";

TEST(SettingsFile, AGoodFileIsReadWhole) {
    const Settings settings = ParseSettings(kGood);
    EXPECT_TRUE(settings.window.present);
    EXPECT_EQ(settings.window.left, -1200);
    EXPECT_EQ(settings.window.top, 40);
    EXPECT_EQ(settings.window.width, 800);
    EXPECT_EQ(settings.window.height, 600);
    EXPECT_TRUE(settings.window.maximized);
    EXPECT_EQ(settings.folder, L"C:\\写真\\旅行");
    EXPECT_EQ(settings.recentFiles,
              (std::vector<std::wstring>{L"C:\\写真\\旅行\\b.png", L"\\\\nas\\share\\a.bmp"}));
}

TEST(SettingsFile, WhatIsWrittenIsReadBackTheSame) {
    Settings settings;
    settings.window = {true, 10, -20, 640, 480, false};
    settings.folder = L"D:\\pics & more";
    // Twelve paths are more than the file holds, since the damaged cases below drop File11 as out
    // of range. The equality further down therefore needs AddRecentFile to have cut the list
    // already; a longer one would come back shorter than it went in.
    for (int i = 12; i >= 1; --i)
        AddRecentFile(settings.recentFiles, L"D:\\p" + std::to_wstring(i) + L".png");
    const Settings back = ParseSettings(FormatSettings(settings));
    EXPECT_TRUE(back.window.present);
    EXPECT_EQ(back.window.left, 10);
    EXPECT_EQ(back.window.top, -20);
    EXPECT_EQ(back.window.width, 640);
    EXPECT_EQ(back.window.height, 480);
    EXPECT_FALSE(back.window.maximized);
    EXPECT_EQ(back.folder, settings.folder);
    EXPECT_EQ(back.recentFiles, settings.recentFiles);
    EXPECT_EQ(FormatSettings(back), FormatSettings(settings));
}

TEST(SettingsFile, AnEmptyOrMissingFileGivesTheDefaults) {
    for (const char* text : {"", "\xEF\xBB\xBF", "[Window]\r\n", "garbage without lines"}) {
        const Settings settings = ParseSettings(text);
        EXPECT_FALSE(settings.window.present) << text;
        EXPECT_FALSE(settings.window.maximized);
        EXPECT_TRUE(settings.folder.empty());
        EXPECT_TRUE(settings.recentFiles.empty());
    }
}

TEST(SettingsFile, APathThatCannotBeWrittenBackIsLeftOut) {
    Settings settings;
    settings.folder = L"C:\\line\nbreak";
    // The second path is relative and the third has a control character. Good ones stand on both
    // sides to show that a dropped entry neither ends the list nor disturbs its order.
    settings.recentFiles = {L"C:\\ok.png", L"relative.png", L"C:\\tab\t.png", L"C:\\fine.png"};
    const std::string text = FormatSettings(settings);
    // Looks at the text itself, so that the path is known to be dropped by the writer and not just
    // refused on reading.
    EXPECT_EQ(text.find("line"), std::string::npos);
    const Settings back = ParseSettings(text);
    EXPECT_TRUE(back.folder.empty());
    EXPECT_EQ(back.recentFiles, (std::vector<std::wstring>{L"C:\\ok.png", L"C:\\fine.png"}));
}

// Each case breaks one key of the good file; everything else must survive.
struct DamageCase {
    const char* description;
    std::string_view from;  // a part of kGood
    std::string_view to;    // what it becomes
    bool windowKept;        // the window's rectangle still read
    // Judged apart from the rectangle: Width=0 loses the rectangle but keeps this, and
    // Maximized=yes does the reverse.
    bool maximizedKept;
    bool folderKept;
    // Of the good file's two: 1 where the File2 line is lost, 0 where the whole section is.
    std::size_t recentKept;
};

class DamagedFileTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFileTest, OnlyTheDamagedKeyIsLost) {
    const DamageCase& c = GetParam();
    std::string text = kGood;
    const std::size_t at = text.find(c.from);
    // A case whose piece no longer stands in kGood stops here; replace would throw
    // std::out_of_range for npos.
    ASSERT_NE(at, std::string::npos) << c.description;
    text.replace(at, c.from.size(), c.to);
    const Settings settings = ParseSettings(text);
    EXPECT_EQ(settings.window.present, c.windowKept) << c.description;
    if (c.windowKept) {
        EXPECT_EQ(settings.window.width, 800) << c.description;
    }
    EXPECT_EQ(settings.window.maximized, c.maximizedKept) << c.description;
    EXPECT_EQ(!settings.folder.empty(), c.folderKept) << c.description;
    EXPECT_EQ(settings.recentFiles.size(), c.recentKept) << c.description;
}

// One bad or missing number costs the whole rectangle. The twenty nines exceed even 64 bits, so
// the number has to be refused and not wrapped. Top=4O ends in the letter O. \xC3 asks for a
// continuation byte and \x28 is none; \xC0\xAF is a slash spelt in two bytes where one would do,
// which UTF-8 forbids. Without its bracket [Recent opens no section, so both File lines are lost.
// The text cut short still has 2 files, because \\nas\sh is a full path in its own right.
INSTANTIATE_TEST_SUITE_P(
    OneKeyEach, DamagedFileTest,
    testing::Values(
        DamageCase{"huge number", "Width=800"sv, "Width=99999999999999999999"sv, false, true, true,
                   2},
        DamageCase{"beyond any screen", "Left=-1200"sv, "Left=-100001"sv, false, true, true, 2},
        DamageCase{"zero size", "Height=600"sv, "Height=0"sv, false, true, true, 2},
        DamageCase{"negative size", "Width=800"sv, "Width=-800"sv, false, true, true, 2},
        DamageCase{"not a number", "Top=40"sv, "Top=4O"sv, false, true, true, 2},
        DamageCase{"trailing junk", "Top=40"sv, "Top=40px"sv, false, true, true, 2},
        DamageCase{"missing key", "Top=40\r\n"sv, ""sv, false, true, true, 2},
        DamageCase{"maximized not 0 or 1", "Maximized=1"sv, "Maximized=yes"sv, true, false, true,
                   2},
        DamageCase{"relative folder", "Folder=C:\\写真\\旅行"sv, "Folder=..\\..\\windows"sv, true,
                   true, false, 2},
        DamageCase{"invalid UTF-8", "Folder=C:\\写真\\旅行"sv, "Folder=C:\\\xC3\x28\\x"sv, true,
                   true, false, 2},
        DamageCase{"overlong UTF-8", "Folder=C:\\写真\\旅行"sv, "Folder=C:\\\xC0\xAF"sv, true, true,
                   false, 2},
        DamageCase{"control character", "File2=\\\\nas\\share\\a.bmp"sv,
                   "File2=\\\\nas\\share\\a\x1b[2J.bmp"sv, true, true, true, 1},
        DamageCase{"recent number out of range", "File2="sv, "File11="sv, true, true, true, 1},
        DamageCase{"recent number zero", "File2="sv, "File0="sv, true, true, true, 1},
        DamageCase{"recent number with zeros", "File2="sv, "File02="sv, true, true, true, 1},
        DamageCase{"a second File1 is ignored", "File2="sv, "File1="sv, true, true, true, 1},
        DamageCase{"an unknown section hides its keys", "[Folders]"sv, "[Other]"sv, true, true,
                   false, 2},
        DamageCase{"a broken section header", "[Recent]"sv, "[Recent"sv, true, true, true, 0},
        DamageCase{"null byte", "Left=-1200"sv, "Left\0=-1200"sv, false, true, true, 2},
        DamageCase{"cut short in the middle of a line", "File2=\\\\nas\\share\\a.bmp\r\n"sv,
                   "File2=\\\\nas\\sh"sv, true, true, true, 2}));

TEST(SettingsFile, APathLongerThanTheBuffersIsIgnored) {
    const std::string longPath = "C:\\" + std::string(kMaxSettingPath, 'a');
    const Settings settings =
        ParseSettings("[Folders]\nFolder=" + longPath + "\n[Recent]\nFile1=C:\\" +
                      std::string(kMaxSettingPath - 3, 'b') + "\n");
    // Dropped, not cut to fit: a shortened path would name something else.
    EXPECT_TRUE(settings.folder.empty());
    ASSERT_EQ(settings.recentFiles.size(), 1u);
    EXPECT_EQ(settings.recentFiles[0].size(), kMaxSettingPath);
}

TEST(SettingsFile, AHugeFileIsReadOnlyAsFarAsTheLimit) {
    std::string text = "[Window]\nLeft=1\nTop=2\nWidth=3\nHeight=4\n";
    // The filler alone is as long as the limit, so the [Folders] section after it starts beyond
    // the limit whatever stands before. The window's keys come first and still count.
    text += std::string(kMaxSettingsBytes, 'x');
    text += "\n[Folders]\nFolder=C:\\late\n";
    const Settings settings = ParseSettings(text);
    EXPECT_TRUE(settings.window.present);
    EXPECT_TRUE(settings.folder.empty());
}

// Overwrites bytes of the good file and checks what must hold for whatever the parser makes of
// them: the list of files stays within its bound, and settings once written no longer change.
TEST(SettingsFile, RandomBytesNeverBreakTheParser) {
    // A fixed seed gives the same 200 texts on each run, so a failure can be repeated. The state
    // runs on from round to round, while the text starts afresh from kGood.
    uint32_t state = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string text = kGood;
        for (int k = 0; k < 8; ++k) {
            // The arithmetic is unsigned and wraps at 32 bits, which C++ defines. Place and byte
            // are taken from the upper bits, because the low bits of such a generator repeat after
            // a short period.
            state = state * 1664525u + 1013904223u;
            text[(state >> 8) % text.size()] = static_cast<char>(state >> 24);
        }
        const Settings settings = ParseSettings(text);
        EXPECT_LE(settings.recentFiles.size(), kRecentFileCount);
        // What was read is written and read again unchanged.
        EXPECT_EQ(FormatSettings(ParseSettings(FormatSettings(settings))),
                  FormatSettings(settings));
    }
}

}  // namespace

namespace {

// [Interface] Language: exactly ja or en; every other value is ignored like
// the other keys' hostile values, and costs nothing else.
TEST(SettingsFile, TheLanguageIsExactlyJaOrEn) {
    struct Case {
        std::string_view line;
        std::optional<Language> expected;
    };
    // The whole value is compared: jap and english begin like a known name and still fail. The sv
    // suffix matters for ja\0, which is three characters long and must fail too; without it the
    // null would be lost and the value would pass as ja.
    const Case cases[] = {
        {"Language=ja"sv, Language::kJapanese},
        {"Language=en"sv, Language::kEnglish},
        {"Language = en "sv, Language::kEnglish},  // blanks around, as with every key
        {"language=ja"sv, Language::kJapanese},    // key names are not case-sensitive
        {"Language=JA"sv, std::nullopt},
        {"Language=En"sv, std::nullopt},
        {"Language=jap"sv, std::nullopt},
        {"Language=english"sv, std::nullopt},
        {"Language=ja_JP"sv, std::nullopt},
        {"Language="sv, std::nullopt},
        {"Language=j"sv, std::nullopt},
        {"Language=ja\x01"sv, std::nullopt},
        {"Language=e\x1bn"sv, std::nullopt},
        {"Language=ja\0"sv, std::nullopt},
        {"Language=\xE6\x97\xA5\xE6\x9C\xAC"sv, std::nullopt},
        {"Languages=ja"sv, std::nullopt},
    };
    for (const Case& c : cases) {
        // The section is appended to the whole good file, which ends in a line break, so the
        // header starts a line. Building a string from the view keeps a null byte inside the line.
        const std::string text =
            std::string(kGood) + "[Interface]\r\n" + std::string(c.line) + "\r\n";
        const Settings settings = ParseSettings(text);
        EXPECT_EQ(settings.language, c.expected) << c.line;
        EXPECT_EQ(settings.folder, L"C:\\写真\\旅行") << c.line;
        EXPECT_EQ(settings.recentFiles.size(), 2u) << c.line;
    }
}

TEST(SettingsFile, TheLanguageStandsOnlyInItsSection) {
    EXPECT_EQ(ParseSettings("[Window]\r\nLanguage=en\r\n").language, std::nullopt);
    EXPECT_EQ(ParseSettings("Language=en\r\n").language, std::nullopt);
    // The section's name may be in lower case, and the later Language in [Window] does not replace
    // the one already read.
    EXPECT_EQ(ParseSettings("[interface]\nLanguage=en\n[Window]\nLanguage=ja\n").language,
              Language::kEnglish);
    // Of a key given twice the first counts.
    EXPECT_EQ(ParseSettings("[Interface]\nLanguage=en\nLanguage=ja\n").language,
              Language::kEnglish);
}

TEST(SettingsFile, TheLanguageIsWrittenAndReadBack) {
    for (Language language : {Language::kJapanese, Language::kEnglish}) {
        Settings settings = ParseSettings(kGood);
        settings.language = language;
        const std::string text = FormatSettings(settings);
        // The key must follow its header directly, so nothing else may be written first in
        // [Interface].
        EXPECT_NE(text.find(language == Language::kJapanese ? "[Interface]\r\nLanguage=ja\r\n"
                                                            : "[Interface]\r\nLanguage=en\r\n"),
                  std::string::npos);
        const Settings back = ParseSettings(text);
        EXPECT_EQ(back.language, language);
        EXPECT_EQ(FormatSettings(back), text);
    }
    // Without a choice nothing is written: the display language keeps deciding.
    EXPECT_EQ(FormatSettings(ParseSettings(kGood)).find("Interface"), std::string::npos);
}

// The results window's rectangle: its own section, read back as written, and
// each hostile value costing the rectangle and nothing else.
TEST(SettingsFile, TheResultsWindowsRectangleIsReadWrittenAndCheckedLikeTheWindows) {
    Settings settings = ParseSettings(kGood);
    EXPECT_FALSE(settings.results.present);
    settings.results = {true, -900, 700, 1480, 260, false};
    const std::string text = FormatSettings(settings);
    EXPECT_NE(text.find("[Results]\r\nLeft=-900\r\nTop=700\r\nWidth=1480\r\nHeight=260\r\n"),
              std::string::npos);
    const Settings back = ParseSettings(text);
    EXPECT_TRUE(back.results.present);
    EXPECT_EQ(back.results.left, -900);
    EXPECT_EQ(back.results.top, 700);
    EXPECT_EQ(back.results.width, 1480);
    EXPECT_EQ(back.results.height, 260);
    EXPECT_EQ(back.window.left, -1200) << "the main window's keys are its own";
    EXPECT_EQ(FormatSettings(back), text);

    const std::string good = "[Results]\r\nLeft=10\r\nTop=20\r\nWidth=1400\r\nHeight=300\r\n";
    struct Case {
        const char* what;
        std::string_view from, to;
    };
    // The Width with control bytes is written as two literals because a hex escape takes in all
    // the hex digits after it: \x1b00 would be read as a single character.
    const Case cases[] = {
        {"zero width", "Width=1400", "Width=0"},
        {"negative height", "Height=300", "Height=-300"},
        {"beyond any screen", "Left=10", "Left=100001"},
        {"not a number", "Top=20", "Top=2O"},
        {"control bytes", "Width=1400",
         "Width=14\x1b"
         "00"},
        {"a key missing", "Top=20\r\n", ""},
        {"in another section", "[Results]", "[Result]"},
    };
    // The undamaged text has to be accepted first; otherwise the refusals below would prove
    // nothing.
    EXPECT_TRUE(ParseSettings(good).results.present);
    for (const Case& c : cases) {
        std::string damaged = good;
        damaged.replace(damaged.find(c.from), c.from.size(), c.to);
        damaged = "[Folders]\r\nFolder=C:\\a\r\n" + damaged;
        const Settings read = ParseSettings(damaged);
        EXPECT_FALSE(read.results.present) << c.what;
        EXPECT_EQ(read.folder, L"C:\\a") << c.what;
    }
    // The first of a key given twice counts, as for the other keys.
    const Settings twice = ParseSettings(good + "[Results]\r\nWidth=500\r\n");
    // The second [Results] continues the first, so its Width=500 is the later duplicate and 1400
    // stays.
    EXPECT_EQ(twice.results.width, 1400);
}

}  // namespace

namespace {

// [Interface] Preview: on unless the file says 0; only 0 and 1 count, and the
// first of two; the language beside it is kept either way.
TEST(SettingsFile, ThePreviewIsOnUnlessTurnedOff) {
    // A value is compared as text, so 00 is not taken for 0. A value that is ignored does not use
    // up the key: after Preview=x the 0 still counts, while after Preview=1 it comes second and is
    // dropped.
    const struct {
        std::string_view text;
        bool expected;
    } cases[] = {
        {""sv, true},
        {"[Interface]\r\nPreview=0\r\n"sv, false},
        {"[Interface]\r\nPreview=1\r\n"sv, true},
        {"[interface]\r\npreview = 0 \r\n"sv, false},
        {"[Interface]\r\nPreview=no\r\n"sv, true},
        {"[Interface]\r\nPreview=00\r\n"sv, true},
        {"[Interface]\r\nPreview=\r\n"sv, true},
        {"[Window]\r\nPreview=0\r\n"sv, true},
        {"[Interface]\r\nPreview=1\r\nPreview=0\r\n"sv, true},
        {"[Interface]\r\nPreview=x\r\nPreview=0\r\n"sv, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(ParseSettings(c.text).preview, c.expected);
    }
}

// Runs with and without a language, since the two share [Interface] and the section has to be
// written for Preview alone as well.
TEST(SettingsFile, APreviewTurnedOffIsWrittenAndReadBack) {
    for (const std::optional<Language> language :
         {std::optional<Language>{}, std::optional<Language>{Language::kEnglish}}) {
        Settings settings = ParseSettings(kGood);
        settings.language = language;
        settings.preview = false;
        const std::string text = FormatSettings(settings);
        const Settings back = ParseSettings(text);
        EXPECT_FALSE(back.preview);
        EXPECT_EQ(back.language, language);
        EXPECT_EQ(FormatSettings(back), text);
        // On is the default and is expressed by leaving the key out: the text has no Preview and
        // is still read back as true.
        settings.preview = true;
        EXPECT_TRUE(ParseSettings(FormatSettings(settings)).preview);
        EXPECT_EQ(FormatSettings(settings).find("Preview"), std::string::npos);
    }
}

}  // namespace
