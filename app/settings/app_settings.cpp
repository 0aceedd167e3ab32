// The program's settings and where their file lives (app_settings.h).
#include "app/settings/app_settings.h"

#include <shlobj.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/state/app_state.h"
#include "browse/folder_list.h"
#include "settings/settings_store.h"

namespace {

// Picks the path of the settings file and passes loading, saving and resetting on to the one
// store, app.settings. DefaultSettingsPath only returns a path; the store learns of a file through
// LoadAppSettings.
constexpr wchar_t kFileName[] = L"Lumarin.ini";

bool FolderIsWritable(const std::wstring& folder) {
    const std::wstring probe =
        JoinFolderPath(folder, L"Lumarin.ini.probe-" + std::to_wstring(GetCurrentProcessId()));
    // CREATE_NEW fails rather than open a file that is already there, and the delete-on-close flag
    // removes the probe at CloseHandle.
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

}  // namespace

Settings& AppSettings() {
    return app.settings.settings;
}

std::wstring DefaultSettingsPath() {
    std::vector<wchar_t> module(32768);
    const DWORD length =
        GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    // A length equal to the buffer's size means the path was cut off; it is then not used, and the
    // %APPDATA% folder is tried.
    if (length > 0 && length < module.size()) {
        const std::wstring folder = FolderOfPath(std::wstring(module.data(), length));
        if (!folder.empty() && FolderIsWritable(folder)) return JoinFolderPath(folder, kFileName);
    }
    wchar_t appData[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appData)))
        return {};
    const std::wstring folder = JoinFolderPath(appData, L"Lumarin");
    // The result is not looked at, as the call also fails when the folder exists already.
    CreateDirectoryW(folder.c_str(), nullptr);
    return JoinFolderPath(folder, kFileName);
}

void LoadAppSettings(const std::wstring& path) {
    LoadSettingsStore(app.settings, path);
}

bool SaveAppSettings() {
    return SaveSettingsStore(app.settings);
}

void ResetAppSettings() {
    app.settings = SettingsStore{};
}
