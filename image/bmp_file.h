// File access for the BMP reader and writer: the one unit that touches the
// file system. bmp_file_win.cpp (CreateFileW, no sharing) and
// bmp_file_posix.cpp implement InputFile and FileReplacement; bmp_file.cpp
// builds the whole-file helpers on them and holds what both sides share.
// Files are read and written by blocks, so a caller never needs the whole
// file in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class FileReadResult { kRead, kCannotOpen };
enum class FileWriteResult { kWritten, kCannotCreate, kWriteFailed };

// A regular file open for reading at any offset. On Windows no other program
// may open it while it is open here. Closed when the object goes.
class InputFile {
  public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // kCannotOpen when the file is missing, a folder or not a regular file,
    // held open by another program, or not readable.
    FileReadResult Open(const wchar_t* path);
    // The size when it was opened.
    uint64_t Size() const { return size_; }
    // Reads up to size bytes at offset into data: the count read, which is
    // less than size only where the file ends; -1 when a read fails.
    int64_t ReadAt(uint64_t offset, uint8_t* data, std::size_t size);

  private:
    void Close();

    intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
    uint64_t size_ = 0;
};

// A new file written under a temporary name in the target's folder and moved
// over the target only once every byte is written and flushed, so that a
// failed save never leaves a half-written file and never touches an existing
// one. Destroyed before Commit (or after any failure), it removes the
// temporary and leaves the target as it was.
class FileReplacement {
  public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary. A read-only target, a missing folder, a folder
    // in the way or a target held open elsewhere give kCannotCreate.
    FileWriteResult Begin(const wchar_t* path);
    // Appends to the temporary; false when a write fails (a full disk), after
    // which only the destructor's clean-up remains.
    bool Write(const uint8_t* data, std::size_t size);
    // Flushes and closes the temporary and moves it over the target:
    // kWriteFailed when the flush fails, kCannotCreate when the move does.
    FileWriteResult Commit();

  private:
    void Discard();

    intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
    std::wstring target_;
    std::wstring temporary_;
    std::size_t written_ = 0;        // bytes of this file so far, for the test hook
    std::size_t writebackFrom_ = 0;  // POSIX: the first byte whose writeback is not started
};

// Reads the whole file; kCannotOpen when it is missing, a folder, held open by
// another program, not readable, or a read fails.
FileReadResult ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& bytes);

// The whole of data as the target's new contents, through a FileReplacement.
// A read-only target, a missing folder or a target held open elsewhere give
// kCannotCreate; a failed write or flush (a full disk) gives kWriteFailed.
// The temporary is removed on every failure.
FileWriteResult ReplaceFileContents(const wchar_t* path, const uint8_t* data, std::size_t size);

// How many bytes the next write system call may take, with done of size
// bytes written; 0 means the write must fail (the test hook's full disk).
std::size_t NextWriteChunk(std::size_t done, std::size_t size);

// Test hook: writes fail, as on a full disk, once this many bytes of one file
// have been written. SIZE_MAX (the default) turns it off.
void SetWriteLimitForTesting(std::size_t bytes);
