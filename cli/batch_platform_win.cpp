// The many-files form's system calls on Windows: a console control handler
// that turns Ctrl+C and Ctrl+Break into a flag, the console check of standard
// error, the volume serial number and file index of a file, and full path
// names folded to upper case as NTFS compares them, and stdio in binary mode.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "cli/batch_platform.h"
#include "image/wide_text.h"

namespace {

std::atomic<bool> interrupted{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interrupted.store(true);
    return TRUE;  // handled: the process goes on and stops starting files
}

}  // namespace

void CatchInterrupt() {
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool InterruptRequested() {
    return interrupted.load();
}

bool StderrIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    // No access rights asked: reading the identity must work for files that
    // another program holds open; backup semantics lets folders open too.
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

std::wstring ComparablePath(const std::filesystem::path& path) {
    const std::wstring given = path.wstring();
    DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0) return given;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
    full.resize(size);
    for (wchar_t& c : full)
        if (c == L'/') c = L'\\';
    CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    return full;
}

std::FILE* OpenForReading(const std::wstring& name) {
    if (name == L"-") {
        // Text mode would end a list at a Ctrl+Z and drop carriage returns.
        _setmode(_fileno(stdin), _O_BINARY);
        return stdin;
    }
    return _wfopen(name.c_str(), L"rb");
}

std::FILE* OpenForWriting(const std::wstring& name) {
    if (name == L"-") {
        _setmode(_fileno(stdout), _O_BINARY);  // JSON Lines end in "\n" alone
        return stdout;
    }
    return _wfopen(name.c_str(), L"wb");
}

std::filesystem::path FsPath(const std::wstring& path) {
    return std::filesystem::path(path);
}

std::wstring PathOfListEntry(std::string_view bytes) {
    return FromUtf8(bytes);
}

std::wstring WidePathOf(const std::filesystem::path& path) {
    return path.wstring();
}
