// Reading a folder's entries on POSIX systems: names are UTF-8.
#include <dirent.h>
#include <sys/stat.h>

#include "browse/folder_list.h"
#include "image/wide_text.h"

bool ReadFolderEntries(const std::wstring& folder, std::vector<FolderEntry>& entries) {
    entries.clear();
    const std::string base = ToUtf8(folder.empty() ? L"." : folder);
    DIR* dir = opendir(base.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        const std::string path = base + "/" + name;
        // A link that leads nowhere is not a file to show.
        if (stat(path.c_str(), &info) != 0) continue;
        entries.push_back({FromUtf8(name), S_ISDIR(info.st_mode)});
    }
    closedir(dir);
    return true;
}
