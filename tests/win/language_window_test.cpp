// The window in English and its language switch: run with LC_ALL=en_US.UTF-8
// (ctest's app_window_test_english, which sets LUMARIN_WINDOW_TESTS_IN_ENGLISH),
// so that Wine's display language is English. The menus against their
// description, 表示 > 言語 with the image, its history and the selection
// kept, and Lumarin.ini's [Interface] Language read, written and, when
// hostile, ignored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "app/document/document.h"
#include "app/language_menu.h"
#include "app/settings/app_settings.h"
#include "app/side_windows/results_window.h"
#include "image/file_info.h"
#include "tests/win/app_test_fixture.h"
#include "text/menu_ids.h"

namespace {

// Only the top 108 pixel rows of the panel are compared, so whatever is drawn below them cannot
// make ExpectPanelLines fail.
constexpr int kFileLinesDepth = 100 + 12 - 4;

// Each test needs English as the starting language, because the expected texts are written out
// literally and the switch test has to begin from English.
class EnglishWindowTest : public MainWindowTest {
  protected:
    // The environment variable is tested before the base SetUp, so a run in another locale skips
    // without preparing anything. Both the skip and a failed language assertion keep the test body
    // from running, but gtest still calls TearDown.
    void SetUp() override {
        if (std::getenv("LUMARIN_WINDOW_TESTS_IN_ENGLISH") == nullptr)
            GTEST_SKIP() << "run by app_window_test_english, under LC_ALL=en_US.UTF-8";
        MainWindowTest::SetUp();
        ASSERT_EQ(CurrentLanguage(), Language::kEnglish) << "the display language is not English";
    }

    // The base class goes first because the check reads window as that teardown leaves it:
    // ReleaseResults runs only once no window is left.
    void TearDown() override {
        MainWindowTest::TearDown();
        if (window == nullptr) ReleaseResults();
    }

    // MF_BYCOMMAND searches the submenus too, so an id from any popup can be looked up from the
    // menu bar. An id that is not found leaves the zeroed buffer and gives an empty string.
    std::wstring MenuText(UINT id) const {
        wchar_t label[256] = {};
        GetMenuStringW(GetMenu(window), id, label, 256, MF_BYCOMMAND);
        return label;
    }
    // GetMenuState returns -1 for an id that is not in the menu, which has every bit set. A
    // missing item therefore reads as checked here and as grayed in Grayed.
    bool Checked(UINT id) const {
        return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    bool Grayed(UINT id) const {
        return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }

    // The panel's five lines as the current language writes them.
    void ExpectPanelLines(const std::string& what) const {
        // The expected lines come from the same formatter as the panel's, so this tests that the
        // canvas was redrawn after a language change, not the wording itself.
        wchar_t lines[kInfoLineCount][kInfoLineCapacity];
        FormatFileInfoLines(app.document.current, lines);
        const Pixels actual = ActualInfoLines(app.canvas);
        const Pixels expected = ExpectedInfoLines(
            app.canvas, std::vector<std::wstring>(std::begin(lines), std::end(lines)));
        EXPECT_TRUE(actual.Crop(0, 0, actual.width, kFileLinesDepth).values ==
                    expected.Crop(0, 0, expected.width, kFileLinesDepth).values)
            << what;
    }
};

TEST_F(EnglishWindowTest, TheMenusAreTheDescriptionInEnglish) {
    Create();
    HMENU menu = GetMenu(window);
    ExpectMenuIsTheDescription(menu, Language::kEnglish);
    const wchar_t* bar[] = {L"&File", L"&Edit", L"&View", L"&Image", L"&Help"};
    // The count is asserted first, so that the loop reads exactly the five labels in bar.
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    for (int i = 0; i < 5; ++i) {
        wchar_t label[64] = {};
        // The bar's entries open popups and have no command id, so they are read by position.
        GetMenuStringW(menu, static_cast<UINT>(i), label, 64, MF_BYPOSITION);
        EXPECT_STREQ(label, bar[i]);
    }
    EXPECT_EQ(MenuText(IDM_FILE_OPEN), L"&Open...\tCtrl+O");
    EXPECT_EQ(MenuText(IDM_EDIT_UNDO), L"&Undo\tCtrl+Z");
    EXPECT_EQ(MenuText(IDM_FILE_RECENT_NONE), L"(none)");
    // The Japanese item keeps its own Japanese label in the English menu, so a reader of Japanese
    // can find the way back.
    EXPECT_EQ(MenuText(IDM_VIEW_LANGUAGE_JAPANESE), L"日本語(&J)");
    EXPECT_TRUE(Checked(IDM_VIEW_LANGUAGE_ENGLISH));
    EXPECT_FALSE(Checked(IDM_VIEW_LANGUAGE_JAPANESE));
    // Without an image the language can still be changed.
    EXPECT_TRUE(ImageMenusGrayed());
    EXPECT_FALSE(Grayed(IDM_VIEW_LANGUAGE_JAPANESE));
}

TEST_F(EnglishWindowTest, TheSwitchChangesTheTextsAndKeepsImageHistoryAndSelection) {
    const std::wstring ini = temp.File(L"Lumarin.ini");
    // Loaded before the window exists, so that the language switch below has this file to write
    // to.
    LoadAppSettings(ini);
    CreateShown();
    Drop({WriteFixture(L"a.bmp", 40, 30, Gradient)});
    Command(40030);  // invert, a step of the history
    const PixelRect selection{5, 6, 10, 8};
    SetSelection(window, selection);
    Command(IDM_IMAGE_MEASURE);
    ASSERT_NE(FindResultsWindow(), nullptr);
    // The copy is taken after the invert, so it holds the inverted picture. It must equal the
    // current image after the switch and differ from it once the invert is undone.
    ImageRecord before;
    CopyImage(before, app.document.current);
    const std::wstring title = Title();
    EXPECT_EQ(MenuText(IDM_EDIT_UNDO), L"&Undo - Invert Colors\tCtrl+Z");
    ExpectPanelLines("English before the switch");

    Command(IDM_VIEW_LANGUAGE_JAPANESE);
    EXPECT_EQ(CurrentLanguage(), Language::kJapanese);
    ExpectMenuIsTheDescription(GetMenu(window), Language::kJapanese);
    EXPECT_TRUE(Checked(IDM_VIEW_LANGUAGE_JAPANESE));
    EXPECT_FALSE(Checked(IDM_VIEW_LANGUAGE_ENGLISH));
    // The undo item names its step in the new language, and the items that
    // need an image or a selection are as they were.
    EXPECT_EQ(MenuText(IDM_EDIT_UNDO), L"元に戻す(&U) - 色の反転\tCtrl+Z");
    EXPECT_FALSE(Grayed(IDM_EDIT_UNDO));
    EXPECT_FALSE(Grayed(IDM_EDIT_CROP));
    EXPECT_FALSE(Grayed(IDM_VIEW_ZOOM_IN));
    // Position 3, counted from zero, is the Image popup after File, Edit and View.
    EXPECT_FALSE(GetMenuState(GetMenu(window), 3, MF_BYPOSITION) & MF_GRAYED);
    // Nothing of the document changed.
    EXPECT_TRUE(SamePlanes(app.document.current, before));
    EXPECT_EQ(CurrentSelection(), std::optional<PixelRect>(selection));
    EXPECT_TRUE(DocumentHasUnsavedSteps());
    EXPECT_EQ(Title(), title);
    ExpectPanelLines("Japanese after the switch");
    wchar_t results[64] = {};
    GetWindowTextW(FindResultsWindow(), results, 64);
    EXPECT_STREQ(results, L"計測結果");
    // Kept in the settings and written at once.
    EXPECT_EQ(AppSettings().language, std::optional<Language>(Language::kJapanese));
    // Read back from the disk while the window is still open, which shows that the switch itself
    // wrote the file and not the closing of the window.
    const std::vector<uint8_t> bytes = ReadBytes(ini);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("[Interface]\r\nLanguage=ja"), std::string::npos) << text;

    // And back: undo still undoes the step made in the other language.
    Command(IDM_VIEW_LANGUAGE_ENGLISH);
    EXPECT_EQ(CurrentLanguage(), Language::kEnglish);
    ExpectMenuIsTheDescription(GetMenu(window), Language::kEnglish);
    ExpectPanelLines("English again");
    GetWindowTextW(FindResultsWindow(), results, 64);
    EXPECT_STREQ(results, L"Results");
    EXPECT_EQ(MenuText(IDM_EDIT_UNDO), L"&Undo - Invert Colors\tCtrl+Z");
    Command(IDM_EDIT_UNDO);
    EXPECT_FALSE(SamePlanes(app.document.current, before));
    // The invert was the only step, so undoing it leaves nothing unsaved.
    EXPECT_FALSE(DocumentHasUnsavedSteps());
}

TEST_F(EnglishWindowTest, TheSettingsKeyDecidesOverTheDisplayLanguageAndHostileValuesAreIgnored) {
    struct Case {
        const char* value;
        Language expected;
    };
    // Only the exact lower-case "ja" gives Japanese; a different case, a longer word or a control
    // byte leaves the English of the display language. The literal with \x01 is split in two
    // because a hex escape takes every hex digit after it: "\x01a" would be the single character
    // 0x1A.
    const Case cases[] = {
        {"ja", Language::kJapanese},
        {"en", Language::kEnglish},
        {"JA", Language::kEnglish},
        {"jaa", Language::kEnglish},
        {"japanese", Language::kEnglish},
        {"", Language::kEnglish},
        {"j\x01"
         "a",
         Language::kEnglish},
        {"jp", Language::kEnglish},
        {"ja-JP", Language::kEnglish},
    };
    for (const Case& c : cases) {
        const std::wstring ini = temp.File(L"Lumarin.ini");
        const std::string text = std::string("[Interface]\r\nLanguage=") + c.value + "\r\n";
        WriteBytes(ini, std::vector<uint8_t>(text.begin(), text.end()));
        // Each round starts from reset settings, so that the "ja" of the first case cannot linger
        // and hide how a later value is treated.
        ResetAppSettings();
        LoadAppSettings(ini);
        // The language is chosen before Create, so the menu is built in it and the check mark
        // tested below can agree with it.
        ChooseWindowLanguage();
        EXPECT_EQ(CurrentLanguage(), c.expected) << "Language=" << c.value;
        Create();
        EXPECT_EQ(Checked(IDM_VIEW_LANGUAGE_JAPANESE), c.expected == Language::kJapanese)
            << "Language=" << c.value;
        DestroyWindow(window);
        // The fixture's window is cleared for the next Create, and the quit message is drained so
        // that it cannot end a later message loop.
        window = nullptr;
        DrainQuitMessage();
    }
}

// The Help menu opens the English documents; where one is missing the message
// names it, even with the Japanese one beside the program (no fallback).
TEST_F(EnglishWindowTest, HelpNamesTheMissingEnglishDocument) {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder = module;
    // The trailing backslash is kept, so a file name can be appended directly.
    folder.erase(folder.find_last_of(L'\\') + 1);
    for (const wchar_t* name : {L"ImageProcessing-en.html", L"Readme-en.txt"})
        DeleteFileW((folder + name).c_str());
    // With the Japanese documents present, a fallback to them would find a file and the expected
    // message would not appear.
    WriteBytes(folder + L"ImageProcessing.html", {'h', 'i'});
    WriteBytes(folder + L"Readme.txt", {'h', 'i'});
    Create();
    const std::pair<int, const wchar_t*> cases[] = {
        {IDM_HELP_IMAGE_PROCESSING, L"ImageProcessing-en.html"},
        {IDM_HELP_README, L"Readme-en.txt"},
    };
    for (const auto& [id, name] : cases) {
        DialogAnswerer answers;
        // The answer is queued before the command, because the message box is modal and Command
        // does not return until it is closed.
        answers.Then(PressButton(IDOK));
        Command(id);
        ASSERT_EQ(answers.seen().size(), 1u) << id;
        EXPECT_EQ(answers.seen()[0].text, L"Cannot open " + std::wstring(name) + L".\n\n" + folder +
                                              name + L": The file does not exist.");
    }
    DeleteFileW((folder + L"ImageProcessing.html").c_str());
    DeleteFileW((folder + L"Readme.txt").c_str());
}

// The failure messages in English: the window's sentence, the path and
// the reason in lumarin-batch's English words.
TEST_F(EnglishWindowTest, AFailedOpenIsToldInEnglishWithTheFileAndTheReason) {
    const std::wstring cut = temp.File(L"cut.jpg");
    std::vector<uint8_t> jpeg =
        ReadBytes(WindowsPathOf(LUMARIN_SOURCE_DIR "/tests/fixtures/formats/jpeg-gray.jpg"));
    // More than 200 bytes guarantees that taking off 100 cannot wrap the unsigned size and leaves
    // over 100 bytes of the file's start, enough to be reported as a JPEG.
    ASSERT_GT(jpeg.size(), 200u);
    jpeg.resize(jpeg.size() - 100);
    WriteBytes(cut, jpeg);
    // The first sentence depends on the failure: a file that exists but cannot be decoded is
    // called unsupported, while gone.bmp, which is never written, could not be opened.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {cut, L"This file format is not supported.\n\n" + cut + L": The JPEG file is cut short."},
        {temp.File(L"gone.bmp"), L"The BMP file could not be opened.\n\n" + temp.File(L"gone.bmp") +
                                     L": The file does not exist."},
    };
    Create();
    for (const auto& [path, text] : cases) {
        DialogAnswerer answers;
        answers.Then(PressButton(IDOK));
        Drop({path});
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(answers.seen()[0].text, text);
    }
}

}  // namespace
