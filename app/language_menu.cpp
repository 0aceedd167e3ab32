// The window's language and its menu (language_menu.h).
#include "app/language_menu.h"

#include <vector>

#include "app/document/document.h"
#include "app/document/edit_commands.h"
#include "app/resources/menu_ids.h"
#include "app/settings/app_settings.h"
#include "app/settings/recent_menu.h"
#include "app/side_windows/results_window.h"
#include "app/state/app_state.h"
#include "app/state/selection_state.h"
#include "text/language_rules.h"
#include "text/language_system.h"
#include "text/main_menu.h"

void ChooseWindowLanguage() {
    SetLanguage(WindowLanguage(AppSettings().language, DisplayLanguageId().value_or(0)));
}

HMENU CreateMainMenu() {
    const Language language = CurrentLanguage();
    std::vector<HMENU> open = {CreateMenu()};
    for (const MenuEntry& entry : MainMenu()) {
        switch (entry.kind) {
            case MenuEntryKind::kItem:
                AppendMenuW(open.back(), MF_STRING, static_cast<UINT_PTR>(entry.id),
                            MenuItemText(entry, language).c_str());
                break;
            case MenuEntryKind::kSeparator:
                AppendMenuW(open.back(), MF_SEPARATOR, 0, nullptr);
                break;
            case MenuEntryKind::kPopup: {
                HMENU popup = CreatePopupMenu();
                AppendMenuW(open.back(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                            Text(entry.text, language));
                open.push_back(popup);
                break;
            }
            case MenuEntryKind::kEnd:
                // The description is checked to be balanced; the bar never closes.
                if (open.size() > 1) open.pop_back();
                break;
        }
    }
    const UINT checked = language == Language::kJapanese ? IDM_VIEW_LANGUAGE_JAPANESE
                                                         : IDM_VIEW_LANGUAGE_ENGLISH;
    CheckMenuRadioItem(open.front(), IDM_VIEW_LANGUAGE_JAPANESE, IDM_VIEW_LANGUAGE_ENGLISH,
                       checked, MF_BYCOMMAND);
    return open.front();
}

void SwitchLanguage(HWND window, Language language) {
    SetLanguage(language);
    AppSettings().language = language;
    SaveAppSettings();
    // In full screen the menu waits off the window and comes back as it was
    // built; the language items are then out of reach anyway.
    HMENU old = GetMenu(window);
    if (old == nullptr) return;
    SetMenu(window, CreateMainMenu());
    DestroyMenu(old);
    // The items' gray states and run-time texts as the document has them.
    EnableImageMenus(window, ImageLoaded());
    UpdateSelectionMenu(window);
    RebuildRecentMenu(window);
    DrawMenuBar(window);
    RedrawDocumentTexts(window);
    RetranslateResultsWindow();
}

bool RunLanguageCommand(HWND window, int id) {
    if (id == IDM_VIEW_LANGUAGE_JAPANESE) {
        SwitchLanguage(window, Language::kJapanese);
        return true;
    }
    if (id == IDM_VIEW_LANGUAGE_ENGLISH) {
        SwitchLanguage(window, Language::kEnglish);
        return true;
    }
    return false;
}
