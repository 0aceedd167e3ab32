// The recent files' submenu (recent_menu.h).
#include "app/settings/recent_menu.h"

#include "app/resources/menu_ids.h"
#include "app/settings/app_settings.h"
#include "settings/recent_files.h"
#include "text/text.h"

// Keeps the submenu in step with AppSettings().recentFiles by rebuilding it whole after a change
// to the list. The submenu is found by the id of its first item and not by a kept handle, so it
// must not stay empty; the grayed placeholder sees to that when there are no files.
static_assert(IDM_FILE_RECENT_COUNT == kRecentFileCount);
static_assert(IDM_FILE_RECENT_NONE < IDM_FILE_RECENT_FIRST ||
              IDM_FILE_RECENT_NONE >= IDM_FILE_RECENT_FIRST + IDM_FILE_RECENT_COUNT);

namespace {

bool IsRecentItem(UINT id) {
    return id == IDM_FILE_RECENT_NONE ||
           (id >= IDM_FILE_RECENT_FIRST && id < IDM_FILE_RECENT_FIRST + IDM_FILE_RECENT_COUNT);
}

}  // namespace

HMENU FindRecentMenu(HWND window) {
    HMENU file = GetSubMenu(GetMenu(window), 0);
    if (file == nullptr) return nullptr;
    const int count = GetMenuItemCount(file);
    for (int i = 0; i < count; ++i) {
        HMENU sub = GetSubMenu(file, i);
        if (sub != nullptr && GetMenuItemCount(sub) > 0 && IsRecentItem(GetMenuItemID(sub, 0)))
            return sub;
    }
    return nullptr;
}

void RebuildRecentMenu(HWND window) {
    HMENU menu = FindRecentMenu(window);
    // Full screen takes the menu off the window, so none is found then. The list has still
    // changed, and LeaveFullScreen rebuilds the submenu.
    if (menu == nullptr) return;
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    const auto& files = AppSettings().recentFiles;
    if (files.empty()) {
        AppendMenuW(menu, MF_STRING | MF_GRAYED, IDM_FILE_RECENT_NONE,
                    Text(TextId::kMenuFileRecentNone));
        return;
    }
    // The index is added to the first id, so the bound also keeps the ids within the range that
    // IsRecentItem accepts.
    for (std::size_t i = 0; i < files.size() && i < kRecentFileCount; ++i)
        AppendMenuW(menu, MF_STRING, IDM_FILE_RECENT_FIRST + i,
                    RecentMenuLabel(i, files[i]).c_str());
}

void NoteRecentFile(HWND window, const std::wstring& path) {
    AddRecentFile(AppSettings().recentFiles, path);
    RebuildRecentMenu(window);
}

void ForgetRecentFile(HWND window, const std::wstring& path) {
    RemoveRecentFile(AppSettings().recentFiles, path);
    RebuildRecentMenu(window);
}
