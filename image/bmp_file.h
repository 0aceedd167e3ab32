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
#include <string_view>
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

// How FileReplacement::Commit brings a complete temporary to its target.
enum class CommitRule {
    kFlush,     // flushed to the disk, then moved: durable when Commit returns (the default)
    kNoFlush,   // moved at once; the system writes it back when it will
    kHandOver,  // left open under its temporary name and handed to the thread's group,
                // for CommitTogether to flush and move with others
};

class FileReplacement;

// The rule of every FileReplacement begun on the calling thread from now on;
// group receives the temporaries of kHandOver (it must outlive their
// Commit). The window's saves keep the default, kFlush.
void SetCommitRuleForThisThread(CommitRule rule, std::vector<FileReplacement>* group = nullptr);

// For bmp_file_posix.cpp and bmp_file_win.cpp: the calling thread's rule
// (kFlush also when kHandOver was set without a group), and its group.
CommitRule CommitRuleOfThisThread();
void HandOverToThisThreadsGroup(FileReplacement&& file);

// A new file written under a temporary name in the target's folder and moved
// over the target only once every byte is written (and, by the thread's
// commit rule, flushed), so that a failed save never leaves a half-written
// file and never touches an existing one. Destroyed before it is moved (or
// after any failure), it removes the temporary and leaves the target as it
// was. The temporary is named ".lumarin-save-" and six letters or digits
// (POSIX, locked with flock while it is open) or eight hexadecimal digits
// and ".tmp" (Windows, opened without sharing), so that
// RemoveLeftoverTemporaries can tell a live one from one left by a killed
// process.
class FileReplacement {
  public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary. A read-only target, a missing folder, a folder
    // in the way or a target held open elsewhere give kCannotCreate.
    FileWriteResult Begin(const wchar_t* path);
    // Appends to the temporary; false when a write fails (a full disk), after
    // which only the destructor's clean-up remains.
    bool Write(const uint8_t* data, std::size_t size);
    // By the rule in force at Begin: flushes (kFlush), closes and moves the
    // temporary over the target, or hands it over (kHandOver, kWritten at
    // once). kWriteFailed when the flush fails, kCannotCreate when the move does.
    FileWriteResult Commit();

    const std::wstring& Target() const { return target_; }

  private:
    friend std::vector<FileWriteResult> CommitTogether(std::vector<FileReplacement>& group);
    void Discard();
    FileWriteResult Move();

    intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
    std::wstring target_;
    std::wstring temporary_;
    CommitRule rule_ = CommitRule::kFlush;
    std::size_t written_ = 0;        // bytes of this file so far, for the test hook
    std::size_t writebackFrom_ = 0;  // POSIX: the first byte whose writeback is not started
};

// Makes the handed-over temporaries of group durable under their targets'
// names, with one flush of the files, then the moves, then one flush of each
// folder: the result of each, in order (kWriteFailed: its flush failed and
// the target is as it was; kCannotCreate: the move failed). group is emptied.
std::vector<FileWriteResult> CommitTogether(std::vector<FileReplacement>& group);

// Removes from folder the temporaries that a killed save left: files of the
// temporaries' naming that no live FileReplacement holds. The count removed.
std::size_t RemoveLeftoverTemporaries(const wchar_t* folder);

#ifndef _WIN32
// A POSIX file name's bytes as a wide path and back, losing nothing: UTF-8
// as its characters, and each byte that is not part of valid UTF-8 as the
// code point U+DC80 + (byte - 0x80), which UTF-8 never spells (ToUtf8 shows
// it as U+FFFD). Every path that bmp_file_posix.cpp opens goes through
// PathBytes, so that a file whose name is not UTF-8 can be read and written.
std::wstring WidePathFromBytes(std::string_view bytes);
std::string PathBytes(std::wstring_view path);
#endif

// Why a path could not be opened for reading, or a file created or replaced
// there, asked of the file system after the failure (so a file that changed
// in between may be told as kOther).
enum class FileAccessProblem {
    kOther,          // none of these: a read error, a device, a name the system refuses
    kMissing,        // reading: nothing of that name (or a folder on its way is missing)
    kFolder,         // the name is a folder
    kNoPermission,   // reading: the file may not be read; saving: the folder may not be written
    kInUse,          // another program holds it open (Windows)
    kMissingFolder,  // saving: the folder to save in does not exist
    kReadOnly,       // saving: the file there is read-only
};
FileAccessProblem WhyCannotRead(const wchar_t* path);
FileAccessProblem WhyCannotCreate(const wchar_t* path);

// True when the last write or flush that failed on this thread failed for
// want of space (or by the test hook's full disk).
bool LastWriteFailureWasFullDisk();
// For bmp_file_posix.cpp and bmp_file_win.cpp: records a failed write or flush.
void NoteWriteFailure(bool diskFull);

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
