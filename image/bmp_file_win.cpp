// File access on Windows: CreateFileW with no sharing, so that no other
// program changes a file while it is read or written; a save is written to a
// temporary file in the target's folder and moved over the target with
// MoveFileExW once it has been flushed.
#include <windows.h>

#include <cstdint>
#include <string>

#include "image/bmp_file.h"

namespace {

// One call reads or writes at most 1 GiB: ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t kMaxCall = std::size_t{1} << 30;

HANDLE Handle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}
intptr_t Stored(HANDLE handle) {
    return reinterpret_cast<intptr_t>(handle);
}
const intptr_t kNoHandle = Stored(INVALID_HANDLE_VALUE);

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/:");
    if (cut == std::wstring::npos) return L".";
    if (path[cut] == L':') return path.substr(0, cut + 1) + L".";
    if (cut == 0 || (cut == 2 && path[1] == L':')) return path.substr(0, cut + 1);
    return path.substr(0, cut);
}

}  // namespace

InputFile::~InputFile() {
    Close();
}

void InputFile::Close() {
    if (handle_ != kNoHandle) CloseHandle(Handle(handle_));
    handle_ = kNoHandle;
    size_ = 0;
}

FileReadResult InputFile::Open(const wchar_t* path) {
    Close();
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileReadResult::kCannotOpen;
    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(file, &fileSize) || fileSize.QuadPart < 0) {
        CloseHandle(file);
        return FileReadResult::kCannotOpen;
    }
    handle_ = Stored(file);
    size_ = static_cast<uint64_t>(fileSize.QuadPart);
    return FileReadResult::kRead;
}

int64_t InputFile::ReadAt(uint64_t offset, uint8_t* data, std::size_t size) {
    if (handle_ == kNoHandle) return -1;
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = size - done < kMaxCall ? size - done : kMaxCall;
        // On a handle opened without FILE_FLAG_OVERLAPPED, the OVERLAPPED
        // only gives the position and the call completes before it returns.
        OVERLAPPED at{};
        const uint64_t position = offset + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD read = 0;
        if (!ReadFile(Handle(handle_), data + done, static_cast<DWORD>(chunk), &read, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return -1;
        }
        if (read == 0) break;
        done += read;
    }
    return static_cast<int64_t>(done);
}

FileReplacement::~FileReplacement() {
    Discard();
}

void FileReplacement::Discard() {
    if (handle_ != kNoHandle) CloseHandle(Handle(handle_));
    if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
    handle_ = kNoHandle;
    temporary_.clear();
}

FileWriteResult FileReplacement::Begin(const wchar_t* path) {
    Discard();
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
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(temporary);
        return FileWriteResult::kCannotCreate;
    }
    handle_ = Stored(file);
    target_ = path;
    temporary_ = temporary;
    written_ = 0;
    return FileWriteResult::kWritten;
}

bool FileReplacement::Write(const uint8_t* data, std::size_t size) {
    if (handle_ == kNoHandle) return false;
    const std::size_t end = written_ + size;
    while (written_ < end) {
        const std::size_t chunk = NextWriteChunk(written_, end);
        DWORD written = 0;
        if (chunk == 0 ||
            !WriteFile(Handle(handle_), data, static_cast<DWORD>(chunk), &written, nullptr) ||
            written == 0) {
            Discard();
            return false;
        }
        data += written;
        written_ += written;
    }
    return true;
}

FileWriteResult FileReplacement::Commit() {
    if (handle_ == kNoHandle) return FileWriteResult::kWriteFailed;
    const bool flushed = FlushFileBuffers(Handle(handle_)) != 0;
    const bool closed = CloseHandle(Handle(handle_)) != 0;
    handle_ = kNoHandle;
    if (!flushed || !closed) {
        Discard();
        return FileWriteResult::kWriteFailed;
    }
    if (!MoveFileExW(temporary_.c_str(), target_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        return FileWriteResult::kCannotCreate;
    }
    temporary_.clear();
    return FileWriteResult::kWritten;
}
