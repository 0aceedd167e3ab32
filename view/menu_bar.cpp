// The menu bar from its description (menu_bar.h).
#include "view/menu_bar.h"

#include <vector>

// Builds the menu in one pass over a flat list, with a stack of the menus still open: items and
// separators go into the innermost, a popup is attached to its parent and pushed, and an end entry
// returns to the parent.
HMENU CreateMenuBar(std::span<const MenuEntry> entries, Language language) {
    std::vector<HMENU> open = {CreateMenu()};
    for (const MenuEntry& entry : entries) {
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
                // Attached while still empty; entries added later go in through the same handle,
                // and destroying the bar destroys the popup too.
                AppendMenuW(open.back(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                            Text(entry.text, language));
                open.push_back(popup);
                break;
            }
            case MenuEntryKind::kEnd:
                // The description is checked to be balanced; the bar itself never closes.
                if (open.size() > 1) open.pop_back();
                break;
        }
    }
    return open.front();
}
