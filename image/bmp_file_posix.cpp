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

// Writes all of data; false on any error, like a full disk.
bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = NextWriteChunk(done, size);
        if (chunk == 0) return false;
        const ssize_t n = ::write(fd, data + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

FileReadResult ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& bytes) {
    const std::string name = ToUtf8(path);
    // Non-blocking, so that a named pipe given as a file is refused below
    // instead of waiting for a writer.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return FileReadResult::kCannotOpen;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileReadResult::kCannotOpen;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return FileReadResult::kCannotOpen;
        }
        if (n == 0) break;  // the file shrank meanwhile: decode what is there
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    ::close(fd);
    return FileReadResult::kRead;
}

FileWriteResult ReplaceFileContents(const wchar_t* path, const uint8_t* data, std::size_t size) {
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

    const bool written = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return FileWriteResult::kWriteFailed;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return FileWriteResult::kCannotCreate;
    }
    return FileWriteResult::kWritten;
}
