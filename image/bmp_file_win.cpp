// File access on Windows: CreateFileW with no sharing, so that no other
// program changes a file while it is read or written; a save is written to a
// temporary file in the target's folder and moved over the target with
// MoveFileExW once it is complete (and flushed, by the commit rule).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "image/bmp_file.h"

namespace {

// One call reads or writes at most 1 GiB: ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t kMaxCall = std::size_t{1} << 30;

// The header keeps handles as intptr_t so that it needs no windows.h; this and Stored convert
// between the two forms without changing the value.
HANDLE Handle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}
intptr_t Stored(HANDLE handle) {
    return reinterpret_cast<intptr_t>(handle);
}
// INVALID_HANDLE_VALUE is -1, so it equals the initial value of handle_ in the header: an object
// never opened counts as closed.
const intptr_t kNoHandle = Stored(INVALID_HANDLE_VALUE);

constexpr wchar_t kTemporaryPrefix[] = L".lumarin-save-";

// The prefix, eight hexadecimal digits and ".tmp".
bool IsTemporaryName(const wchar_t* name) {
    const std::wstring text = name;
    // The prefix has 14 characters, so a match has 26: digits at 14 to 21 and ".tmp" from 22. The
    // length is tested first, which keeps the later positions inside the text.
    const std::size_t prefix = std::wcslen(kTemporaryPrefix);
    if (text.size() != prefix + 12 || text.compare(0, prefix, kTemporaryPrefix) != 0 ||
        text.compare(prefix + 8, 4, L".tmp") != 0)
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix),
                       text.begin() + static_cast<std::ptrdiff_t>(prefix + 8),
                       [](wchar_t c) { return std::iswxdigit(static_cast<wint_t>(c)) != 0; });
}

std::wstring TemporaryName() {
    // One generator for each thread needs no lock. Mixing in the thread id keeps the seeds of two
    // threads apart even if random_device gives both the same value.
    thread_local std::mt19937 random{std::random_device{}() ^ GetCurrentThreadId()};
    wchar_t name[32];
    // The generator gives 32 bits, so %08lx always makes exactly the eight digits that
    // IsTemporaryName asks for; with the terminator, 27 of the 32 places are used.
    std::swprintf(name, 32, L"%ls%08lx.tmp", kTemporaryPrefix,
                  static_cast<unsigned long>(random()));
    return name;
}

// The part before the last separator, never empty: "a.bmp" gives ".", "C:a.bmp" gives "C:." (the
// current folder of that drive), "C:\a.bmp" gives "C:\" and "C:\x\a.bmp" gives "C:\x". A root
// keeps its backslash, since "C:" alone would mean the drive's current folder.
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
    // Closing first means that a failed Open leaves the object closed with size 0, not still on
    // the earlier file.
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

// Loops until size bytes have come or the file ends. With a file of 1000 bytes, 200 bytes asked at
// 900 give 100 from the first call, the second call finds the end, and 100 is returned.
int64_t InputFile::ReadAt(uint64_t offset, uint8_t* data, std::size_t size) {
    if (handle_ == kNoHandle) return -1;
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = size - done < kMaxCall ? size - done : kMaxCall;
        // On a handle opened without FILE_FLAG_OVERLAPPED, the OVERLAPPED
        // only gives the position and the call completes before it returns.
        OVERLAPPED at{};
        const uint64_t position = offset + done;
        // The 64-bit position goes in as two halves: 5 GiB is 0x140000000, so Offset is 0x40000000
        // and OffsetHigh is 1.
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD read = 0;
        if (!ReadFile(Handle(handle_), data + done, static_cast<DWORD>(chunk), &read, &at)) {
            // With a position given, a read starting at or past the end fails with this error
            // instead of succeeding with 0 bytes; it is the end of the file, not a read error.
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
    // The handle must close before the deletion: the temporary is open without sharing, so
    // DeleteFileW would fail on it. Repeated calls do nothing, as both members are reset.
    if (handle_ != kNoHandle) CloseHandle(Handle(handle_));
    if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
    handle_ = kNoHandle;
    temporary_.clear();
}

namespace {

bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME ||
           error == ERROR_INVALID_DRIVE;
}

// What opening the file as the reader or the writer does tells.
FileAccessProblem ProblemOfOpening(const wchar_t* path, DWORD access) {
    // OPEN_EXISTING neither creates nor empties the file, so even a try with GENERIC_WRITE leaves
    // its contents alone. Success gives kOther: opening is not, or no longer, what stands in the
    // way.
    HANDLE file =
        CreateFileW(path, access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return FileAccessProblem::kOther;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return FileAccessProblem::kInUse;
    if (error == ERROR_ACCESS_DENIED) return FileAccessProblem::kNoPermission;
    return FileAccessProblem::kOther;
}

}  // namespace

FileAccessProblem WhyCannotRead(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (IsMissingError(error)) return FileAccessProblem::kMissing;
        if (error == ERROR_ACCESS_DENIED) return FileAccessProblem::kNoPermission;
        return FileAccessProblem::kOther;
    }
    // Asked before the trial opening, because CreateFileW refuses a folder with
    // ERROR_ACCESS_DENIED, which would be told as kNoPermission.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileAccessProblem::kFolder;
    return ProblemOfOpening(path, GENERIC_READ);
}

FileAccessProblem WhyCannotCreate(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileAccessProblem::kFolder;
        // Also tested before opening: a read-only file refuses GENERIC_WRITE with
        // ERROR_ACCESS_DENIED and would pass for kNoPermission.
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return FileAccessProblem::kReadOnly;
        const FileAccessProblem opening = ProblemOfOpening(path, GENERIC_WRITE);
        // kOther here only says that the target itself is no obstacle, so the search goes on to
        // its folder, as it does when the target does not exist.
        if (opening != FileAccessProblem::kOther) return opening;
    }
    const std::wstring folder = FolderOf(path);
    const DWORD folderAttributes = GetFileAttributesW(folder.empty() ? L"." : folder.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_ACCESS_DENIED ? FileAccessProblem::kNoPermission
                                                     : FileAccessProblem::kMissingFolder;
    if ((folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return FileAccessProblem::kMissingFolder;
    return FileAccessProblem::kOther;
}

FileWriteResult FileReplacement::Begin(const wchar_t* path) {
    Discard();
    // Windows' MoveFileExW refuses to replace a read-only file, but Wine's
    // replaces it; asking first makes both refuse before anything is written.
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return FileWriteResult::kCannotCreate;

    // The temporary shares the target's folder, so that the final move is a rename: MoveFileExW is
    // not given MOVEFILE_COPY_ALLOWED and would fail across volumes.
    const std::wstring folder = FolderOf(path);
    const std::wstring joined =
        folder.empty() || folder.back() == L'\\' || folder.back() == L'/' ? folder : folder + L"\\";
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring temporary;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = joined + TemporaryName();
        // No sharing: RemoveLeftoverTemporaries cannot delete it while it is open.
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        // CREATE_NEW never opens an existing file, so a name already taken costs one attempt and a
        // new name is drawn. Another error would most likely meet the next name too, so it ends
        // the loop at once.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return FileWriteResult::kCannotCreate;
    }
    if (file == INVALID_HANDLE_VALUE) return FileWriteResult::kCannotCreate;
    handle_ = Stored(file);
    target_ = path;
    temporary_ = temporary;
    // The rule is fixed here; changing the thread's rule before Commit does not affect this file.
    rule_ = CommitRuleOfThisThread();
    written_ = 0;
    return FileWriteResult::kWritten;
}

bool FileReplacement::Write(const uint8_t* data, std::size_t size) {
    if (handle_ == kNoHandle) return false;
    // Both bounds count from the start of the file, not of this call, so that the test hook's
    // limit holds across calls: after 100 bytes, a Write of 50 runs from 100 to 150.
    const std::size_t end = written_ + size;
    while (written_ < end) {
        const std::size_t chunk = NextWriteChunk(written_, end);
        DWORD written = 0;
        if (chunk == 0 ||
            !WriteFile(Handle(handle_), data, static_cast<DWORD>(chunk), &written, nullptr) ||
            written == 0) {
            const DWORD error = GetLastError();
            // A chunk of 0 never reached WriteFile, so the error code then says nothing about this
            // write; the first test settles that case alone.
            NoteWriteFailure(chunk == 0 || error == ERROR_DISK_FULL ||
                             error == ERROR_HANDLE_DISK_FULL);
            // With the handle gone, a later Write returns false and Commit returns kWriteFailed,
            // so a caller that misses this result still cannot move an incomplete file.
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
    if (rule_ == CommitRule::kHandOver) {
        // Nothing is flushed or moved yet: kWritten only means handed over, and the real outcome
        // comes from CommitTogether. The group is that of the thread calling Commit.
        HandOverToThisThreadsGroup(std::move(*this));
        return FileWriteResult::kWritten;
    }
    if (rule_ == CommitRule::kFlush && !FlushFileBuffers(Handle(handle_))) {
        const DWORD error = GetLastError();
        NoteWriteFailure(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL);
        Discard();
        return FileWriteResult::kWriteFailed;
    }
    return Move();
}

// Closes the temporary (a file open without sharing cannot be renamed) and
// moves it over the target; with a flush rule the move itself is written
// through to the disk before MoveFileExW returns.
FileWriteResult FileReplacement::Move() {
    const bool closed = CloseHandle(Handle(handle_)) != 0;
    handle_ = kNoHandle;
    if (!closed) {
        // The handle is already marked as gone, so Discard only deletes the temporary; the target
        // has not been touched.
        Discard();
        return FileWriteResult::kWriteFailed;
    }
    // kHandOver gets the write-through as well, which CommitTogether relies on for the new names
    // to be on the disk.
    const DWORD flags =
        MOVEFILE_REPLACE_EXISTING | (rule_ == CommitRule::kNoFlush ? 0 : MOVEFILE_WRITE_THROUGH);
    if (!MoveFileExW(temporary_.c_str(), target_.c_str(), flags)) {
        Discard();
        return FileWriteResult::kCannotCreate;
    }
    // The name now belongs to no file of this object; clearing it leaves the destructor nothing to
    // delete.
    temporary_.clear();
    return FileWriteResult::kWritten;
}

std::vector<FileWriteResult> CommitTogether(std::vector<FileReplacement>& group) {
    std::vector<FileWriteResult> results(group.size(), FileWriteResult::kWritten);
    // Windows has no flush of a folder for a program without administrator
    // rights: each move is written through instead.
    for (std::size_t i = 0; i < group.size(); ++i) {
        // Every element must still hold its open handle. All files are flushed before the first
        // move, and one that fails is discarded and marked, so that the second loop does not call
        // Move on it.
        if (!FlushFileBuffers(Handle(group[i].handle_))) {
            group[i].Discard();
            results[i] = FileWriteResult::kWriteFailed;
        }
    }
    for (std::size_t i = 0; i < group.size(); ++i)
        if (results[i] == FileWriteResult::kWritten) results[i] = group[i].Move();
    group.clear();
    return results;
}

std::size_t RemoveLeftoverTemporaries(const wchar_t* folder) {
    std::wstring joined = folder;
    if (!joined.empty() && joined.back() != L'\\' && joined.back() != L'/') joined += L'\\';
    WIN32_FIND_DATAW found{};
    // The wildcard only narrows the search; IsTemporaryName decides below, so a file that merely
    // starts with the prefix is kept.
    HANDLE search = FindFirstFileW((joined + kTemporaryPrefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    std::size_t removed = 0;
    // FindFirstFileW has already filled found with the first match, so the test comes after the
    // body. The deletion is the last condition, tried only on files that pass the others and
    // counted only when it succeeds.
    do {
        // A live save holds its temporary open without sharing, so that the
        // deletion fails.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            IsTemporaryName(found.cFileName) && DeleteFileW((joined + found.cFileName).c_str()))
            ++removed;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return removed;
}
