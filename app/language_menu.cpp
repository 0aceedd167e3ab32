// The window's language and its menu (language_menu.h).
#include "app/language_menu.h"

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
#include "view/menu_bar.h"

void ChooseWindowLanguage() {
    SetLanguage(WindowLanguage(AppSettings().language, DisplayLanguageId().value_or(0)));
}

HMENU CreateMainMenu() {
    const Language language = CurrentLanguage();
    HMENU bar = CreateMenuBar(MainMenu(), language);
    const UINT checked =
        language == Language::kJapanese ? IDM_VIEW_LANGUAGE_JAPANESE : IDM_VIEW_LANGUAGE_ENGLISH;
    CheckMenuRadioItem(bar, IDM_VIEW_LANGUAGE_JAPANESE, IDM_VIEW_LANGUAGE_ENGLISH, checked,
                       MF_BYCOMMAND);
    return bar;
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
