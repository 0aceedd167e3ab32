// File access on Windows: CreateFileW with no sharing, so that no other
// program changes a file while it is read or written; a save is written to a
// temporary file in the target's folder and moved over the target with
// MoveFileExW once it has been flushed.
#include <windows.h>

#include <cstdint>
#include <string>

#include "image/bmp_file.h"

namespace {

bool WriteAll(HANDLE file, const uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = NextWriteChunk(done, size);
        if (chunk == 0) return false;
        DWORD written = 0;
        if (!WriteFile(file, data + done, static_cast<DWORD>(chunk), &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/:");
    if (cut == std::wstring::npos) return L".";
    if (path[cut] == L':') return path.substr(0, cut + 1) + L".";
    if (cut == 0 || (cut == 2 && path[1] == L':')) return path.substr(0, cut + 1);
    return path.substr(0, cut);
}

}  // namespace

FileReadResult ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileReadResult::kCannotOpen;
    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(file, &fileSize) || fileSize.QuadPart < 0) {
        CloseHandle(file);
        return FileReadResult::kCannotOpen;
    }
    bytes.resize(static_cast<std::size_t>(fileSize.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t chunk = bytes.size() - done;
        if (chunk > (std::size_t{1} << 30)) chunk = std::size_t{1} << 30;
        DWORD read = 0;
        if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(chunk), &read, nullptr)) {
            CloseHandle(file);
            return FileReadResult::kCannotOpen;
        }
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    CloseHandle(file);
    return FileReadResult::kRead;
}

FileWriteResult ReplaceFileContents(const wchar_t* path, const uint8_t* data, std::size_t size) {
    // Windows' MoveFileExW refuses to replace a read-only file, but Wine's
    // replaces it; asking first makes both refuse before anything is written.
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return FileWriteResult::kCannotCreate;

    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(FolderOf(path).c_str(), L"lmr", 0, temporary) == 0)
        return FileWriteResult::kCannotCreate;
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(temporary);
        return FileWriteResult::kCannotCreate;
    }
    const bool written = WriteAll(file, data, size) && FlushFileBuffers(file);
    const bool closed = CloseHandle(file) != 0;
    if (!written || !closed) {
        DeleteFileW(temporary);
        return FileWriteResult::kWriteFailed;
    }
    if (!MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary);
        return FileWriteResult::kCannotCreate;
    }
    return FileWriteResult::kWritten;
}
