// Reading and writing Lumarin.ini with the Win32 file calls (settings_store.h).
#include <windows.h>

#include <string>

#include "settings/settings_store.h"

namespace {

// Reads the settings file into memory for ParseSettings, and saves by writing the text of
// FormatSettings to a second file that then takes the place of the first. LoadSettingsStore sets
// the path that SaveSettingsStore writes to; while that path is empty, saving does nothing and
// returns false. A file that cannot be opened for reading gives default settings.
bool ReadWholeFile(const std::wstring& path, std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // One byte more than the parser reads, which it then cuts off.
    text.assign(kMaxSettingsBytes + 1, '\0');
    DWORD total = 0;
    while (total < text.size()) {
        DWORD got = 0;
        if (!ReadFile(file, text.data() + total, static_cast<DWORD>(text.size() - total), &got,
                      nullptr) ||
            got == 0)
            break;
        total += got;
    }
    CloseHandle(file);
    text.resize(total);
    return true;
}

bool WriteWholeFile(HANDLE file, const std::string& text) {
    DWORD written = 0;
    // Flushing comes before the caller's rename, so the new contents are on disk before they get
    // the real name.
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size() && FlushFileBuffers(file);
}

}  // namespace

void LoadSettingsStore(SettingsStore& store, const std::wstring& path) {
    store.path = path;
    std::string text;
    store.settings = ReadWholeFile(path, text) ? ParseSettings(text) : Settings{};
    const DWORD attributes = GetFileAttributesW(store.settings.folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        store.settings.folder.clear();
}

bool SaveSettingsStore(const SettingsStore& store) {
    if (store.path.empty()) return false;
    // The process id keeps two running copies from sharing one temporary file, and staying in the
    // same folder lets the move be a plain rename.
    const std::wstring temporary = store.path + L".tmp-" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = WriteWholeFile(file, "\xEF\xBB\xBF" + FormatSettings(store.settings));
    // The file was opened without sharing, so it must be closed before it can be moved or deleted.
    CloseHandle(file);
    if (written && MoveFileExW(temporary.c_str(), store.path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}
