// What the many-files form of lumarin-batch apply needs from the system and
// cannot say portably: Ctrl+C, whether standard error is a terminal, which
// file a path names, the lists and the report as bytes, and paths in
// std::filesystem's terms.
// batch_platform_posix.cpp and batch_platform_win.cpp implement it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// From now on Ctrl+C (SIGINT; the console's Ctrl+C and Ctrl+Break on
// Windows) no longer ends the process but raises the flag that
// InterruptRequested reads.
void CatchInterrupt();
bool InterruptRequested();

bool StderrIsTerminal();

// The file a path names, following symbolic links: two paths name the same
// file exactly when their identities are equal (hard links and other
// spellings included). Empty when nothing is there.
struct FileIdentity {
    uint64_t volume;
    uint64_t file;
    bool operator==(const FileIdentity&) const = default;
    bool operator<(const FileIdentity& other) const {
        return volume != other.volume ? volume < other.volume : file < other.file;
    }
};
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// A spelling of path that two spellings of one place share, also for a file
// that does not exist yet: absolute, with "." and ".." resolved, symbolic
// links of the existing part followed (POSIX), and letter case folded where
// the file system ignores it (Windows).
std::wstring ComparablePath(const std::filesystem::path& path);

// A file opened for reading ("-": standard input, as bytes), or nullptr.
std::FILE* OpenForReading(const std::wstring& name);
// A file opened for writing from the start ("-": standard output, as bytes),
// or nullptr.
std::FILE* OpenForWriting(const std::wstring& name);

// The program's wide paths as std::filesystem paths and back. Outside Windows
// the bytes are UTF-8, whatever the C locale says, and bytes of a name that
// are not UTF-8 pass through unchanged (bmp_file.h's PathBytes).
std::filesystem::path FsPath(const std::wstring& path);
// A name of a list of inputs (UTF-8; outside Windows any bytes) as a wide path.
std::wstring PathOfListEntry(std::string_view bytes);
std::wstring WidePathOf(const std::filesystem::path& path);
