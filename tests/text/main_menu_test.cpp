// The main menu's description: every processing item the command row of its
// id with the row's label, and the checks of mnemonics and ids, shown to fail
// on crafted menus. (The window builds its menu from it; the window tests
// read that menu back in both languages.)
#include "text/main_menu.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "image/wide_text.h"

namespace {

using enum TextId;

// Checks the real menu and then the checker itself. A menu is a flat list in which a kPopup entry
// opens a submenu and a kEnd entry closes it, so nesting lies in the order of the entries alone.
// The real list from MainMenu() must agree with the command table in both directions and give no
// problems. Small lists built with Popup, Item and kEnd then go through MenuProblems, which must
// report exactly the expected messages.
TEST(MainMenu, EveryCommandRowIsItsItemWithItsLabel) {
    std::set<int> inMenu;
    for (const MenuEntry& e : MainMenu()) {
        if (e.kind != MenuEntryKind::kItem) continue;
        inMenu.insert(e.id);
        if (const ProcessingCommand* command = FindCommandById(e.id)) {
            EXPECT_EQ(command->label, e.text) << command->batchName;
        }
    }
    for (const ProcessingCommand& command : ProcessingCommands()) {
        EXPECT_TRUE(inMenu.contains(command.id)) << command.batchName;
    }
}

TEST(MainMenu, HasNoProblemInEitherLanguage) {
    for (const std::string& problem : MenuProblems(MainMenu())) ADD_FAILURE() << problem;
}

TEST(MainMenu, TopMenusHaveTheirMnemonicsInBothLanguages) {
    std::wstring japanese, english;
    int depth = 0;
    for (const MenuEntry& e : MainMenu()) {
        // The && matters: depth++ runs for popups alone, and its old value is 0 just for a top
        // menu. A nested popup still raises the depth, so that its own kEnd brings the count back
        // to the right level.
        if (e.kind == MenuEntryKind::kPopup && depth++ == 0) {
            japanese += MenuMnemonic(Text(e.text, Language::kJapanese));
            english += MenuMnemonic(Text(e.text, Language::kEnglish));
        }
        if (e.kind == MenuEntryKind::kEnd) --depth;
    }
    // The order of the menus counts too. A top menu without a mnemonic would add a zero character
    // and fail the comparison.
    EXPECT_EQ(japanese, L"FEVIH");
    EXPECT_EQ(english, L"FEVIH");
}

TEST(MenuMnemonic, IsTheLetterAfterASingleAmpersand) {
    struct Case {
        const wchar_t* label;
        wchar_t mnemonic;
    };
    // A doubled ampersand is a literal one and is passed over as a pair, so "Fish && &Chips" gives
    // C. The result is upper case even for "s&ave", and 0 means no mnemonic.
    const Case cases[] = {
        {L"ファイル(&F)", L'F'}, {L"&Open...", L'O'},       {L"Save &As...", L'A'},
        {L"s&ave", L'A'},        {L"Fish && &Chips", L'C'}, {L"A && B", 0},
        {L"180度回転", 0},       {L"trailing &", 0},        {L"&3x3 Filters", L'3'},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuMnemonic(c.label), c.mnemonic) << ToUtf8(c.label);
}

MenuEntry Popup(TextId text) {
    return {MenuEntryKind::kPopup, text};
}
MenuEntry Item(TextId text, int id) {
    return {MenuEntryKind::kItem, text, id};
}
constexpr MenuEntry kEnd = {MenuEntryKind::kEnd};

TEST(MenuProblems, FindsEachFaultOfCraftedMenus) {
    struct Case {
        const char* what;
        std::vector<MenuEntry> menu;
        std::vector<std::string> expected;
    };
    // Letters must differ among the entries of one submenu, and a popup's own label counts in the
    // menu that holds it. Ids must differ over the whole menu: 7 under File and again under Edit
    // is reported. In a collision message the later entry is named first, and Japanese messages
    // come before English ones.
    const Case cases[] = {
        {"a sound menu",
         {Popup(kMenuFile), Item(kMenuFileOpen, 1), Item(kMenuFileExit, 2), kEnd},
         {}},
        {"a collision in Japanese only (A and A; English O and A)",
         {Popup(kMenuEdit), Item(kCommandMean3x3, 1), Item(kMenuViewActualSize, 2), kEnd},
         {"Japanese: \"等倍(&A)\" and \"平滑化(&A)\" share their mnemonic"}},
        {"a collision in English only (E and E; Japanese I and E)",
         {Popup(kMenuEdit), Item(kCommandEqualize, 1), Item(kMenuFileReload, 2), kEnd},
         {"English: \"R&eload\" and \"&Equalize\" share their mnemonic"}},
        {"a submenu collides with an item in both languages",
         {Popup(kMenuImage), Item(kCommandRgbG, 1), Popup(kMenuGrayscale), kEnd, kEnd},
         {"Japanese: \"グレースケール化(&G)\" and \"G成分を表示(&G)\" share their mnemonic",
          "English: \"&Grayscale\" and \"Show &G Component\" share their mnemonic"}},
        {"the language submenu to come",
         {Popup(kMenuView), Item(kMenuViewFit, 1), Popup(kMenuViewLanguage),
          Item(kMenuLanguageJapanese, 2), Item(kMenuLanguageEnglish, 3), kEnd, kEnd},
         {}},
        {"one letter in two different submenus is no collision",
         {Popup(kMenuImage), Popup(kMenuRgb), Item(kCommandRgbG, 1), kEnd, Popup(kMenuCmy),
          Item(kCommandGrayGreen, 2), kEnd, kEnd},
         {}},
        {"a top menu's mnemonic differs between the languages (F and 3)",
         {Popup(kMenuFilters3x3), Item(kCommandMean3x3, 1), kEnd},
         {"the top menu \"&3x3 Filters\" has another mnemonic in each language"}},
        {"an id used twice",
         {Popup(kMenuFile), Item(kMenuFileOpen, 7), kEnd, Popup(kMenuEdit), Item(kMenuEditUndo, 7),
          kEnd},
         {"the command id 7 is used twice"}},
        {"an end too many", {Popup(kMenuFile), kEnd, kEnd}, {"an end without its submenu"}},
        {"an end too few",
         {Popup(kMenuFile), Popup(kMenuFileRecent)},
         {"a submenu without its end"}},
    };
    // Whole vectors are compared, so a missing, extra or reordered message fails the case.
    for (const Case& c : cases) EXPECT_EQ(MenuProblems(c.menu), c.expected) << c.what;
}

// Labels that the table must never hold, given through the checks' own text source.
TEST(MenuProblems, FindsFaultsOfCraftedLabels) {
    const std::map<TextId, std::pair<std::wstring, std::wstring>> labels = {
        {kMenuFile, {L"ファイル(&F)", L"&File"}},
        {kMenuFileOpen, {L"開く(&O)...", L"&Open"}},
        {kMenuFileSaveAs, {L"保存(&S)", L"&Save && &Close"}},
        {kMenuFileExit, {L"終了(&X)", L"E&xit"}},
    };
    // at() throws for an id that is not in the map, so each text used in the menu below needs an
    // entry in labels.
    const MenuTexts texts = [&](TextId id, Language language) {
        const auto& pair = labels.at(id);
        return language == Language::kJapanese ? pair.first : pair.second;
    };
    const std::vector<MenuEntry> menu = {Popup(kMenuFile), Item(kMenuFileOpen, 1),
                                         Item(kMenuFileSaveAs, 2), Item(kMenuFileExit, 3), kEnd};
    // The first label has its dots in Japanese alone. In the second, S and C are two mnemonics,
    // while the && between them counts as none. Both messages quote the English label.
    const std::vector<std::string> expected = {
        "\"&Open\" ends in \"...\" in one language only",
        "\"&Save && &Close\" has more than one mnemonic",
    };
    EXPECT_EQ(MenuProblems(menu, texts), expected);
}

}  // namespace
