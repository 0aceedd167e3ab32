// The main menu described in text ids: the items, their order, command ids,
// separators, submenus and accelerator texts, from which the window builds
// its menu in the current language. Portable, so that the checks of its
// mnemonics and its agreement with the command table run natively.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

enum class MenuEntryKind { kItem, kSeparator, kPopup, kEnd };

// The menu as a flat list in the order of a resource script: a kPopup opens
// a submenu (or a top menu), which its kEnd closes.
struct MenuEntry {
    MenuEntryKind kind;
    TextId text = TextId::kProgramName;  // kItem and kPopup
    int id = 0;                          // kItem: the command id
    const wchar_t* keys = nullptr;  // kItem: the accelerator's text, the same in every language
};

std::span<const MenuEntry> MainMenu();

// An item's text as the menu shows it: the label, then a tab and the keys.
std::wstring MenuItemText(const MenuEntry& entry, Language language);

// The letter that "&" marks in label, upper-cased for ASCII; 0 when there is
// none ("&&" stands for "&" and marks nothing).
wchar_t MenuMnemonic(std::wstring_view label);

// What is wrong with menu, one line per fault: an unbalanced kEnd, two items
// (or submenus) of one menu with the same mnemonic in either language, a label
// with two mnemonics, a top menu whose mnemonic differs between the languages,
// a command id used twice, a "..." in one language only. Empty when sound.
std::vector<std::string> MenuProblems(std::span<const MenuEntry> menu);
// The same with the labels that texts gives (the checks' own tests craft them).
using MenuTexts = std::function<std::wstring(TextId, Language)>;
std::vector<std::string> MenuProblems(std::span<const MenuEntry> menu, const MenuTexts& texts);
