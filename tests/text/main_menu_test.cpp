// The main menu's description: item for item the MENU of the resource script
// in Japanese (until the window builds its menu from the description), every
// processing item the command row of its id with the row's label, and the
// checks of mnemonics and ids, shown to fail on crafted menus.
#include "text/main_menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "image/wide_text.h"

namespace {

using enum TextId;

std::string ReadSourceFile(const std::string& relative) {
    std::ifstream file(std::string(LUMARIN_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The #define NAME NUMBER lines of a header.
std::map<std::string, int> Defines(const std::string& text) {
    std::map<std::string, int> values;
    std::istringstream lines(text);
    std::string word, name;
    int value = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream parts(line);
        if (parts >> word >> name >> value && word == "#define") values[name] = value;
    }
    return values;
}

struct ParsedEntry {
    MenuEntryKind kind;
    std::wstring text;
    int id;
    bool operator==(const ParsedEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ParsedEntry& e) {
    return out << static_cast<int>(e.kind) << " \"" << ToUtf8(e.text) << "\" " << e.id;
}

std::string WithoutComment(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (!quoted && line[i] == '/' && line[i + 1] == '/') return line.substr(0, i);
    }
    return line;
}

// The quoted text from position i on, with the resource compiler's escapes
// ("" for a quote, \t for a tab); i ends after the closing quote.
std::wstring QuotedText(const std::string& line, std::size_t& i) {
    std::string text;
    i = line.find('"', i) + 1;
    for (; i < line.size(); ++i) {
        if (line[i] == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
                text += '"';
                ++i;
                continue;
            }
            ++i;
            break;
        }
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            text += line[i] == 't' ? '\t' : line[i];
            continue;
        }
        text += line[i];
    }
    return FromUtf8(text);
}

// The entries of the MENU block named menuName, with ids resolved through ids.
std::vector<ParsedEntry> ParseRcMenu(const std::string& script, const std::string& menuName,
                                     const std::map<std::string, int>& ids) {
    std::vector<ParsedEntry> entries;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line) && line.rfind(menuName + " MENU", 0) != 0) {
    }
    int depth = 0;
    while (std::getline(lines, line)) {
        line = WithoutComment(line);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "BEGIN") {
            ++depth;
        } else if (first == "END") {
            if (--depth == 0) break;
            entries.push_back({MenuEntryKind::kEnd, L"", 0});
        } else if (first == "POPUP") {
            std::size_t i = 0;
            entries.push_back({MenuEntryKind::kPopup, QuotedText(line, i), 0});
        } else if (first == "MENUITEM") {
            std::string second;
            words >> second;
            if (second == "SEPARATOR") {
                entries.push_back({MenuEntryKind::kSeparator, L"", 0});
                continue;
            }
            std::size_t i = 0;
            std::wstring text = QuotedText(line, i);
            std::string id = line.substr(line.find(',', i) + 1);
            id.erase(0, id.find_first_not_of(" \t"));
            id.erase(id.find_last_not_of(" \t\r") + 1);
            const auto named = ids.find(id);
            const int value = named != ids.end() ? named->second : std::stoi(id);
            entries.push_back({MenuEntryKind::kItem, std::move(text), value});
        }
    }
    return entries;
}

std::vector<ParsedEntry> Described(Language language) {
    std::vector<ParsedEntry> entries;
    for (const MenuEntry& e : MainMenu()) {
        switch (e.kind) {
            case MenuEntryKind::kItem:
                entries.push_back({e.kind, MenuItemText(e, language), e.id});
                break;
            case MenuEntryKind::kPopup:
                entries.push_back({e.kind, Text(e.text, language), 0});
                break;
            default:
                entries.push_back({e.kind, L"", 0});
        }
    }
    return entries;
}

TEST(MainMenu, IsTheResourceScriptsMenuItemForItemInJapanese) {
    const std::string script = ReadSourceFile("app/resources/app.rc");
    const auto ids = Defines(ReadSourceFile("app/resources/menu_ids.h"));
    ASSERT_FALSE(ids.empty());
    const std::vector<ParsedEntry> fromScript = ParseRcMenu(script, "IDR_MAIN_MENU", ids);
    const std::vector<ParsedEntry> described = Described(Language::kJapanese);
    ASSERT_GT(fromScript.size(), 100u);
    for (std::size_t i = 0; i < std::min(fromScript.size(), described.size()); ++i)
        ASSERT_EQ(described[i], fromScript[i]) << "entry " << i;
    EXPECT_EQ(described.size(), fromScript.size());
}

TEST(MainMenu, IdsAreTheWindowsIds) {
    // Both headers name the same ids alike, until the window's is this one.
    const auto window = Defines(ReadSourceFile("app/resources/menu_ids.h"));
    const auto text = Defines(ReadSourceFile("text/menu_ids.h"));
    for (const auto& [name, value] : window) {
        if (name.rfind("IDM_", 0) != 0) continue;
        ASSERT_TRUE(text.contains(name)) << name;
        EXPECT_EQ(text.at(name), value) << name;
    }
}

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
        if (e.kind == MenuEntryKind::kPopup && depth++ == 0) {
            japanese += MenuMnemonic(Text(e.text, Language::kJapanese));
            english += MenuMnemonic(Text(e.text, Language::kEnglish));
        }
        if (e.kind == MenuEntryKind::kEnd) --depth;
    }
    EXPECT_EQ(japanese, L"FEVIH");
    EXPECT_EQ(english, L"FEVIH");
}

TEST(MenuMnemonic, IsTheLetterAfterASingleAmpersand) {
    struct Case {
        const wchar_t* label;
        wchar_t mnemonic;
    };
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
    const MenuTexts texts = [&](TextId id, Language language) {
        const auto& pair = labels.at(id);
        return language == Language::kJapanese ? pair.first : pair.second;
    };
    const std::vector<MenuEntry> menu = {Popup(kMenuFile), Item(kMenuFileOpen, 1),
                                         Item(kMenuFileSaveAs, 2), Item(kMenuFileExit, 3), kEnd};
    const std::vector<std::string> expected = {
        "\"&Open\" ends in \"...\" in one language only",
        "\"&Save && &Close\" has more than one mnemonic",
    };
    EXPECT_EQ(MenuProblems(menu, texts), expected);
}

}  // namespace
