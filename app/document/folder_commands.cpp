// The folder's steps, reload and the recent files (folder_commands.h).
#include "app/document/folder_commands.h"

#include <string>

#include "app/display/view_commands.h"
#include "app/document/document.h"
#include "app/document/file_commands.h"
#include "app/resources/menu_ids.h"
#include "app/settings/app_settings.h"
#include "app/settings/recent_menu.h"
#include "app/state/app_state.h"
#include "text/text.h"

namespace {

// Opens images by path and moves among the images in the current file's folder. Menu commands and
// arrow keys lead to a step, a reload or a recent entry, and each load passes through OpenPath to
// OpenImageFile. The current path and folder place live in app.document, which a successful load
// changes, so they are copied out first and the place is noted afterwards. Only OpenChosenFile
// calls NoteRecentFile here.
constexpr wchar_t kCaption[] = L"Lumarin";

// The path as the file system names it from the root; the path itself when
// that fails or does not fit.
std::wstring AbsolutePath(const wchar_t* path) {
    wchar_t full[kPathCapacity];
    const DWORD length = GetFullPathNameW(path, kPathCapacity, full, nullptr);
    // On success the length leaves out the closing null and is below the capacity; for a buffer
    // too small it is the size needed, null included, and full is not usable.
    if (length == 0 || length >= static_cast<DWORD>(kPathCapacity)) return path;
    return full;
}

// Loads path; a name too long for the record is refused as OpenImageFile
// refuses an empty one.
bool OpenPath(HWND window, const std::wstring& path, bool duringCreation) {
    ImageRecord record;
    ResetImage(record);
    if (!CopyPath(record.path, path.c_str())) record.path[0] = L'\0';
    return OpenImageFile(window, record, duringCreation);
}

}  // namespace

bool OpenChosenFile(HWND window, const wchar_t* path, bool duringCreation) {
    const std::wstring full = path[0] == L'\0' ? std::wstring() : AbsolutePath(path);
    if (!OpenPath(window, full, duringCreation)) return false;
    // The absolute form is noted, as a relative name would depend on the current directory when
    // the entry is picked later.
    NoteRecentFile(window, full);
    return true;
}

void StepThroughFolder(HWND window, FolderStep step) {
    // The file test comes first, so an image without a file, such as a pasted one, raises no
    // question about saving.
    if (!DocumentHasFile() || !ConfirmDropUnsavedSteps(window)) return;
    // Read after the question: a Save As may have given the image another file.
    const std::wstring current = app.document.current.path;
    const std::wstring folder = FolderOfPath(current);
    const std::vector<std::wstring> names = ListFolderImages(folder);
    for (std::size_t index : StepCandidates(names, NameOfPath(current), step)) {
        // OpenImageFile has already shown the failure, so the loop just tries the next candidate.
        // If none opens, the image and its place stay as they were.
        if (!OpenPath(window, JoinFolderPath(folder, names[index]), false)) continue;
        // Indexes count from 0 and places from 1: index 4 of 12 names is shown as 5 of 12.
        NoteFolderPlace(window, static_cast<int>(index + 1), static_cast<int>(names.size()));
        return;
    }
}

void ReloadImage(HWND window) {
    if (!DocumentHasFile() || !ConfirmDropUnsavedSteps(window)) return;
    const std::wstring path = app.document.current.path;
    // Place and count are taken before the load and given back after it, because the folder is not
    // listed again here.
    const int place = app.document.folderPlace;
    const int count = app.document.folderCount;
    if (!OpenPath(window, path, false)) return;
    NoteFolderPlace(window, place, count);
}

void OpenRecentFile(HWND window, int index) {
    const auto& files = AppSettings().recentFiles;
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return;
    // A copy, since the calls below can change the list that files refers to.
    const std::wstring path = files[static_cast<std::size_t>(index)];
    // Checked before the question about unsaved steps, so a missing file never makes the user
    // decide about saving.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const std::wstring text = FormatText(TextId::kRecentFileMissing, {path});
        MessageBoxW(window, text.c_str(), kCaption, MB_ICONWARNING);
        ForgetRecentFile(window, path);
        return;
    }
    if (!ConfirmDropUnsavedSteps(window)) return;
    OpenChosenFile(window, path.c_str(), false);
}

// True means that the id belongs to this unit, even when the user cancelled or nothing was opened.
bool RunFolderCommand(HWND window, int id) {
    // clang-format off
    switch (id) {
        case IDM_FILE_NEXT:     StepThroughFolder(window, FolderStep::kNext); return true;
        case IDM_FILE_PREVIOUS: StepThroughFolder(window, FolderStep::kPrevious); return true;
        case IDM_FILE_FIRST:    StepThroughFolder(window, FolderStep::kFirst); return true;
        case IDM_FILE_LAST:     StepThroughFolder(window, FolderStep::kLast); return true;
        case IDM_FILE_RELOAD:   ReloadImage(window); return true;
    }
    // clang-format on
    if (id >= IDM_FILE_RECENT_FIRST && id < IDM_FILE_RECENT_FIRST + IDM_FILE_RECENT_COUNT) {
        OpenRecentFile(window, id - IDM_FILE_RECENT_FIRST);
        return true;
    }
    return false;
}

bool OnFolderKey(HWND window, WPARAM key) {
    if (key != VK_RIGHT && key != VK_LEFT) return false;
    if (!DocumentHasFile() || app.canvas.layout.horizontalBar) return false;
    // With a modifier the arrow is not a step.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0)
        return false;
    StepThroughFolder(window, key == VK_RIGHT ? FolderStep::kNext : FolderStep::kPrevious);
    return true;
}
