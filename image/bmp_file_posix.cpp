// File access outside Windows. Wide paths are converted to UTF-8. POSIX has
// no share modes, so "held open elsewhere" cannot be detected here; a target
// without any write permission bit counts as read-only, as it would on Windows
// (also for root, who could otherwise replace it).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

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

int Descriptor(intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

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
    const std::string name = ToUtf8(path);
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
    if (handle_ >= 0) ::close(Descriptor(handle_));
    if (!temporary_.empty()) ::unlink(ToUtf8(temporary_).c_str());
    handle_ = -1;
    temporary_.clear();
}

FileWriteResult FileReplacement::Begin(const wchar_t* path) {
    Discard();
    const std::string target = ToUtf8(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0))
        return FileWriteResult::kCannotCreate;

    std::string temporary = FolderOf(target) + "/.lumarin-save-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return FileWriteResult::kCannotCreate;
    // mkstemp makes the file 0600; give it the mode a new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (existing.st_mode & 07777) : (0666 & ~mask));
    handle_ = fd;
    target_ = path;
    temporary_ = FromUtf8(temporary);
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
            Discard();
            return false;
        }
        data += n;
        written_ += static_cast<std::size_t>(n);
    }
    if (written_ - writebackFrom_ >= kWritebackBytes) {
        StartWriteback(Descriptor(handle_), writebackFrom_, written_ - writebackFrom_);
        writebackFrom_ = written_;
    }
    return true;
}

FileWriteResult FileReplacement::Commit() {
    if (handle_ < 0) return FileWriteResult::kWriteFailed;
    const bool flushed = ::fsync(Descriptor(handle_)) == 0;
    const bool closed = ::close(Descriptor(handle_)) == 0;
    handle_ = -1;
    if (!flushed || !closed) {
        Discard();
        return FileWriteResult::kWriteFailed;
    }
    if (::rename(ToUtf8(temporary_).c_str(), ToUtf8(target_).c_str()) != 0) {
        Discard();
        return FileWriteResult::kCannotCreate;
    }
    temporary_.clear();
    return FileWriteResult::kWritten;
}
