// Reading and writing Lumarin.ini (settings_store.h).
#include "app/settings/settings_store.h"

#include <shlobj.h>
#include <windows.h>

#include <string>
#include <vector>

#include "browse/folder_list.h"

namespace {

// Holds the settings and the path of their file in two variables, and reads and writes that file
// as a whole. LoadAppSettings sets both, and SaveAppSettings writes to the path remembered there,
// so it fails while that path is empty. DefaultSettingsPath picks a path but changes neither
// variable.
Settings settings;
std::wstring settingsPath;

constexpr wchar_t kFileName[] = L"Lumarin.ini";

bool FolderIsWritable(const std::wstring& folder) {
    // The process id in the name keeps two running copies of the program from probing with the
    // same file.
    const std::wstring probe =
        JoinFolderPath(folder, L"Lumarin.ini.probe-" + std::to_wstring(GetCurrentProcessId()));
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool ReadWholeFile(const std::wstring& path, std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // One byte more than the parser reads, which it then cuts off.
    text.assign(kMaxSettingsBytes + 1, '\0');
    DWORD total = 0;
    // One ReadFile may give fewer bytes than asked for, so reading goes on until the buffer is
    // full or nothing more comes.
    while (total < text.size()) {
        DWORD got = 0;
        if (!ReadFile(file, text.data() + total, static_cast<DWORD>(text.size() - total), &got,
                      nullptr) ||
            got == 0)
            break;
        total += got;
    }
    CloseHandle(file);
    // Drops the unused filler: a file of 10 bytes gives a text of 10. An empty file gives an empty
    // text and still counts as read.
    text.resize(total);
    return true;
}

bool WriteWholeFile(HANDLE file, const std::string& text) {
    DWORD written = 0;
    // The flush comes before the caller's rename, so that the new contents are on the disk before
    // they take the old file's name.
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size() && FlushFileBuffers(file);
}

}  // namespace

Settings& AppSettings() {
    return settings;
}

std::wstring DefaultSettingsPath() {
    std::vector<wchar_t> module(32768);
    const DWORD length =
        GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (length > 0 && length < module.size()) {
        const std::wstring folder = FolderOfPath(std::wstring(module.data(), length));
        if (!folder.empty() && FolderIsWritable(folder)) return JoinFolderPath(folder, kFileName);
    }
    wchar_t appData[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appData)))
        return {};
    const std::wstring folder = JoinFolderPath(appData, L"Lumarin");
    CreateDirectoryW(folder.c_str(), nullptr);
    return JoinFolderPath(folder, kFileName);
}

void LoadAppSettings(const std::wstring& path) {
    settingsPath = path;
    std::string text;
    settings = ReadWholeFile(path, text) ? ParseSettings(text) : Settings{};
    // An empty folder fails this query too and simply stays empty.
    const DWORD attributes = GetFileAttributesW(settings.folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        settings.folder.clear();
}

bool SaveAppSettings() {
    if (settingsPath.empty()) return false;
    // Beside the target, so that the move stays on one volume and the old file is whole until it
    // is replaced.
    const std::wstring temporary = settingsPath + L".tmp-" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = WriteWholeFile(file, "\xEF\xBB\xBF" + FormatSettings(settings));
    // The file was opened without sharing, so it must be closed before it can be moved or deleted.
    CloseHandle(file);
    if (written && MoveFileExW(temporary.c_str(), settingsPath.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}

void ResetAppSettings() {
    settings = Settings{};
    settingsPath.clear();
}
