// Reading a folder's entries on Windows.
#include <windows.h>

#include "browse/folder_list.h"

bool ReadFolderEntries(const std::wstring& folder, std::vector<FolderEntry>& entries) {
    entries.clear();
    // An empty folder means the current one, searched as ".\*"; JoinFolderPath adds no second
    // separator to a root.
    const std::wstring pattern = JoinFolderPath(folder.empty() ? L"." : folder, L"*");
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, 0);
    // A drive's root has no "." entry, so an empty one matches nothing: it was read and holds no
    // entries.
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        entries.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}
