// File access outside Windows. Wide paths become their bytes by PathBytes. POSIX has
// no share modes, so "held open elsewhere" cannot be detected here; a target
// without any write permission bit counts as read-only, as it would on Windows
// (also for root, who could otherwise replace it).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "image/bmp_file.h"
#include "image/wide_text.h"

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// How much is written before its writeback to the disk is started.
constexpr std::size_t kWritebackBytes = std::size_t{8} << 20;

// Starts writing the range out to the disk without waiting for it, so that
// the fsync before the rename finds most of the file on the disk already
// (measured: the fsync of a 48 MiB file went from about 75 ms to about 40 ms).
void StartWriteback(int fd, std::size_t from, std::size_t size) {
#ifdef __linux__
    ::sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(size),
                      SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)from, (void)size;
#endif
}

constexpr char kTemporaryPrefix[] = ".lumarin-save-";

// The prefix and the six letters or digits that mkstemp puts in place of XXXXXX.
bool IsTemporaryName(const char* name) {
    const std::size_t prefix = sizeof kTemporaryPrefix - 1;
    if (std::strncmp(name, kTemporaryPrefix, prefix) != 0 || std::strlen(name) != prefix + 6)
        return false;
    for (const char* c = name + prefix; *c != '\0'; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
    return true;
}

int Descriptor(intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

std::wstring WidePathFromBytes(std::string_view bytes) {
    std::wstring path;
    path.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        // A sequence that FromUtf8 decodes to one character, and that ToUtf8
        // spells back the same, is UTF-8; anything else is a raw byte.
        if (length > 0 && i + length <= bytes.size()) {
            const std::string_view sequence = bytes.substr(i, length);
            const std::wstring decoded = FromUtf8(sequence);
            if (decoded.size() == 1 && ToUtf8(decoded) == sequence) {
                path += decoded;
                i += length;
                continue;
            }
        }
        path += static_cast<wchar_t>(0xDC00 + lead);
        ++i;
    }
    return path;
}

std::string PathBytes(std::wstring_view path) {
    std::string bytes;
    bytes.reserve(path.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        const bool raw = i < path.size() && path[i] >= 0xDC80 && path[i] <= 0xDCFF;
        if (!raw && i < path.size()) continue;
        bytes += ToUtf8(path.substr(start, i - start));
        if (raw) bytes += static_cast<char>(path[i] - 0xDC00);
        start = i + 1;
    }
    return bytes;
}

FileAccessProblem WhyCannotRead(const wchar_t* path) {
    const std::string name = PathBytes(path);
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileAccessProblem::kMissing;
        if (errno == EACCES) return FileAccessProblem::kNoPermission;  // a folder on the way
        return FileAccessProblem::kOther;
    }
    if (S_ISDIR(info.st_mode)) return FileAccessProblem::kFolder;
    if (!S_ISREG(info.st_mode)) return FileAccessProblem::kOther;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? FileAccessProblem::kNoPermission
                                                 : FileAccessProblem::kOther;
    ::close(fd);
    return FileAccessProblem::kOther;
}

FileAccessProblem WhyCannotCreate(const wchar_t* path) {
    const std::string target = PathBytes(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return FileAccessProblem::kFolder;
        if (!S_ISREG(info.st_mode)) return FileAccessProblem::kOther;
        if ((info.st_mode & 0222) == 0) return FileAccessProblem::kReadOnly;
    }
    const std::string folder = FolderOf(target);
    if (::stat(folder.c_str(), &info) != 0) {
        if (errno == EACCES) return FileAccessProblem::kNoPermission;
        return FileAccessProblem::kMissingFolder;
    }
    if (!S_ISDIR(info.st_mode)) return FileAccessProblem::kMissingFolder;
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return FileAccessProblem::kNoPermission;
    return FileAccessProblem::kOther;
}

InputFile::~InputFile() {
    Close();
}

void InputFile::Close() {
    if (handle_ >= 0) ::close(Descriptor(handle_));
    handle_ = -1;
    size_ = 0;
}

FileReadResult InputFile::Open(const wchar_t* path) {
    Close();
    const std::string name = PathBytes(path);
    // Non-blocking, so that a named pipe given as a file is refused below
    // instead of waiting for a writer.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return FileReadResult::kCannotOpen;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        return FileReadResult::kCannotOpen;
    }
    // The file is read once from front to back: a larger read-ahead window.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    handle_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
    return FileReadResult::kRead;
}

int64_t InputFile::ReadAt(uint64_t offset, uint8_t* data, std::size_t size) {
    if (handle_ < 0) return -1;
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done;
        if (chunk > (std::size_t{1} << 30)) chunk = std::size_t{1} << 30;
        const ssize_t n =
            ::pread(Descriptor(handle_), data + done, chunk, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;  // the end of the file
        done += static_cast<std::size_t>(n);
    }
    return static_cast<int64_t>(done);
}

FileReplacement::~FileReplacement() {
    Discard();
}

void FileReplacement::Discard() {
    // Unlinked before the descriptor closes, so that its lock covers the name
    // to the end.
    if (!temporary_.empty()) ::unlink(PathBytes(temporary_).c_str());
    if (handle_ >= 0) ::close(Descriptor(handle_));
    handle_ = -1;
    temporary_.clear();
}

FileWriteResult FileReplacement::Begin(const wchar_t* path) {
    Discard();
    const std::string target = PathBytes(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0))
        return FileWriteResult::kCannotCreate;

    int fd = -1;
    std::string temporary;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = FolderOf(target) + "/" + kTemporaryPrefix + "XXXXXX";
        fd = ::mkstemp(temporary.data());
        if (fd < 0) return FileWriteResult::kCannotCreate;
        // Held until the temporary has no name any more. Where the file
        // system has no locks, RemoveLeftoverTemporaries cannot take one
        // either and leaves the file alone.
        ::flock(fd, LOCK_EX);
        // Unlinked by RemoveLeftoverTemporaries between mkstemp and the
        // lock: take another.
        struct stat info {};
        if (::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) return FileWriteResult::kCannotCreate;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // mkstemp makes the file 0600; give it the mode a new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (existing.st_mode & 07777) : (0666 & ~mask));
    handle_ = fd;
    target_ = path;
    temporary_ = WidePathFromBytes(temporary);
    rule_ = CommitRuleOfThisThread();
    written_ = 0;
    writebackFrom_ = 0;
    return FileWriteResult::kWritten;
}

bool FileReplacement::Write(const uint8_t* data, std::size_t size) {
    if (handle_ < 0) return false;
    const std::size_t end = written_ + size;
    while (written_ < end) {
        const std::size_t chunk = NextWriteChunk(written_, end);
        const ssize_t n = chunk == 0 ? 0 : ::write(Descriptor(handle_), data, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The test hook's full disk writes nothing; a real one says ENOSPC.
            NoteWriteFailure(chunk == 0 || errno == ENOSPC || errno == EDQUOT);
            Discard();
            return false;
        }
        data += n;
        written_ += static_cast<std::size_t>(n);
    }
    // Without a flush to come, writing back is left to the system.
    if (rule_ != CommitRule::kNoFlush && written_ - writebackFrom_ >= kWritebackBytes) {
        StartWriteback(Descriptor(handle_), writebackFrom_, written_ - writebackFrom_);
        writebackFrom_ = written_;
    }
    return true;
}

FileWriteResult FileReplacement::Commit() {
    if (handle_ < 0) return FileWriteResult::kWriteFailed;
    if (rule_ == CommitRule::kHandOver) {
        // The group's flush then finds the file on its way to the disk.
        StartWriteback(Descriptor(handle_), writebackFrom_, written_ - writebackFrom_);
        writebackFrom_ = written_;
        HandOverToThisThreadsGroup(std::move(*this));
        return FileWriteResult::kWritten;
    }
    if (rule_ == CommitRule::kFlush && ::fsync(Descriptor(handle_)) != 0) {
        NoteWriteFailure(errno == ENOSPC || errno == EDQUOT);
        Discard();
        return FileWriteResult::kWriteFailed;
    }
    return Move();
}

// Renames the temporary over the target while it is still open and locked,
// then closes it.
FileWriteResult FileReplacement::Move() {
    if (::rename(PathBytes(temporary_).c_str(), PathBytes(target_).c_str()) != 0) {
        Discard();
        return FileWriteResult::kCannotCreate;
    }
    temporary_.clear();
    const bool closed = ::close(Descriptor(handle_)) == 0;
    handle_ = -1;
    if (!closed) {
        // A late write error (a network file system reports them here): what
        // the target holds cannot be trusted.
        ::unlink(PathBytes(target_).c_str());
        return FileWriteResult::kWriteFailed;
    }
    return FileWriteResult::kWritten;
}

std::vector<FileWriteResult> CommitTogether(std::vector<FileReplacement>& group) {
    std::vector<FileWriteResult> results(group.size(), FileWriteResult::kWritten);
    // The writeback of every file was started when it was handed over: the
    // flushes wait for the slowest, not for the sum. One syncfs for the group
    // was measured at about 8 % less on a busy ext4 (64 outputs of 9 MB), but
    // it waits for every other program's writes to the file system as well.
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (::fdatasync(Descriptor(group[i].handle_)) != 0) {
            NoteWriteFailure(errno == ENOSPC || errno == EDQUOT);
            group[i].Discard();
            results[i] = FileWriteResult::kWriteFailed;
        }
    }
    std::set<std::string> folders;
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (results[i] != FileWriteResult::kWritten) continue;
        results[i] = group[i].Move();
        if (results[i] == FileWriteResult::kWritten)
            folders.insert(FolderOf(PathBytes(group[i].target_)));
    }
    // The new names reach the disk with their folders.
    std::set<std::string> unflushed;
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) unflushed.insert(folder);
        if (fd >= 0) ::close(fd);
    }
    for (std::size_t i = 0; i < group.size(); ++i)
        if (results[i] == FileWriteResult::kWritten &&
            unflushed.contains(FolderOf(PathBytes(group[i].target_))))
            results[i] = FileWriteResult::kWriteFailed;
    group.clear();
    return results;
}

std::size_t RemoveLeftoverTemporaries(const wchar_t* folder) {
    const std::string name = PathBytes(folder);
    DIR* dir = ::opendir(name.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir))
        if (IsTemporaryName(entry->d_name)) candidates.emplace_back(entry->d_name);
    std::size_t removed = 0;
    for (const std::string& candidate : candidates) {
        const int fd =
            ::openat(::dirfd(dir), candidate.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        // A live save holds its lock until its temporary has a name no more.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlinkat(::dirfd(dir), candidate.c_str(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}
