// File access for the BMP reader and writer: the one unit that touches the
// file system. bmp_file_win.cpp (CreateFileW, no sharing) and
// bmp_file_posix.cpp implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class FileReadResult { kRead, kCannotOpen };
enum class FileWriteResult { kWritten, kCannotCreate, kWriteFailed };

// Reads the whole file; kCannotOpen when it is missing, a folder, held open by
// another program, not readable, or a read fails.
FileReadResult ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& bytes);

// Writes data to a temporary file in the target's folder, flushes it, and
// only then replaces the target with it, so that a failed save never leaves a
// half-written file and never touches an existing one. A read-only target, a
// missing folder or a target held open elsewhere give kCannotCreate; a failed
// write or flush (a full disk) gives kWriteFailed. The temporary is removed on
// every failure.
FileWriteResult ReplaceFileContents(const wchar_t* path, const uint8_t* data, std::size_t size);

// How many bytes the next write system call may take, with done of size
// bytes written; 0 means the write must fail (the test hook's full disk).
std::size_t NextWriteChunk(std::size_t done, std::size_t size);

// Test hook: writes fail, as on a full disk, once this many bytes of one file
// have been written. SIZE_MAX (the default) turns it off.
void SetWriteLimitForTesting(std::size_t bytes);
