// The many-files form's system calls outside Windows: a SIGINT handler that
// only raises a flag (and restarts interrupted calls, so that the files being
// written finish), isatty, stat's device and inode numbers, and stdio.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "cli/batch_platform.h"
#include "image/bmp_file.h"
#include "image/wide_text.h"

namespace {

std::atomic<bool> interrupted{false};
// The handler can interrupt a thread at any instruction, so a flag built on a lock could deadlock
// if the interrupted thread held that lock; the build stops instead.
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

// Storing to a lock-free atomic is one of the few things a signal handler may do; printing,
// allocating or notifying a condition variable here would not be. Work and RunBatch therefore poll
// the flag through InterruptRequested.
void OnInterrupt(int) {
    interrupted.store(true);
}

std::string Utf8Of(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace

void CatchInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() {
    return interrupted.load();
}

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat info {};
    // Any stat failure gives an empty identity, not just a missing file: a folder that may not be
    // searched does too. InputClaim then claims nothing.
    if (::stat(Utf8Of(path).c_str(), &info) != 0) return std::nullopt;
    // Inode numbers repeat across file systems, so the device must be part of the identity.
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::wstring ComparablePath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
    // The fallback works on the text alone: "/a/link/../b" becomes "/a/b" even where link points
    // to another folder.
    if (error) full = std::filesystem::absolute(path, error).lexically_normal();
    return WidePathOf(full);
}

std::FILE* OpenForReading(const std::wstring& name) {
    if (name == L"-") return stdin;
    return std::fopen(PathBytes(name).c_str(), "rb");
}

std::FILE* OpenForWriting(const std::wstring& name) {
    if (name == L"-") return stdout;
    return std::fopen(PathBytes(name).c_str(), "wb");
}

std::filesystem::path FsPath(const std::wstring& path) {
    return std::filesystem::path(PathBytes(path));
}

std::wstring PathOfListEntry(std::string_view bytes) {
    return WidePathFromBytes(bytes);
}

std::wstring WidePathOf(const std::filesystem::path& path) {
    return WidePathFromBytes(Utf8Of(path));
}
