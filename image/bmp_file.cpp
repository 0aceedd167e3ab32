// What both sides of the file access share: the whole-file helpers built on
// InputFile and FileReplacement, how a write is cut into chunks, and the test
// hook that makes writes fail as on a full disk.
#include "image/bmp_file.h"

#include <cstdint>
#include <utility>

namespace {

std::size_t writeLimit = SIZE_MAX;

thread_local CommitRule threadRule = CommitRule::kFlush;
thread_local bool lastFailureFull = false;
thread_local std::vector<FileReplacement>* threadGroup = nullptr;

}  // namespace

void SetCommitRuleForThisThread(CommitRule rule, std::vector<FileReplacement>* group) {
    threadRule = rule;
    threadGroup = group;
}

CommitRule CommitRuleOfThisThread() {
    return threadRule == CommitRule::kHandOver && threadGroup == nullptr ? CommitRule::kFlush
                                                                         : threadRule;
}

void HandOverToThisThreadsGroup(FileReplacement&& file) {
    threadGroup->push_back(std::move(file));
}

// The handle's "none" is -1 on both sides (INVALID_HANDLE_VALUE on Windows).
FileReplacement::FileReplacement(FileReplacement&& other) noexcept {
    *this = std::move(other);
}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this == &other) return *this;
    Discard();
    handle_ = std::exchange(other.handle_, -1);
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, std::wstring());
    rule_ = other.rule_;
    written_ = other.written_;
    writebackFrom_ = other.writebackFrom_;
    return *this;
}

bool LastWriteFailureWasFullDisk() {
    return lastFailureFull;
}

void NoteWriteFailure(bool diskFull) {
    lastFailureFull = diskFull;
}

void SetWriteLimitForTesting(std::size_t bytes) {
    writeLimit = bytes;
}

std::size_t NextWriteChunk(std::size_t done, std::size_t size) {
    // One system call writes at most 1 GiB: WriteFile takes a 32-bit count.
    std::size_t chunk = size - done;
    if (chunk > (std::size_t{1} << 30)) chunk = std::size_t{1} << 30;
    if (done >= writeLimit) return 0;
    if (done + chunk > writeLimit) chunk = writeLimit - done;
    return chunk;
}

FileReadResult ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& bytes) {
    InputFile file;
    if (file.Open(path) != FileReadResult::kRead) return FileReadResult::kCannotOpen;
    bytes.resize(static_cast<std::size_t>(file.Size()));
    const int64_t read = file.ReadAt(0, bytes.data(), bytes.size());
    if (read < 0) return FileReadResult::kCannotOpen;
    bytes.resize(static_cast<std::size_t>(read));  // the file shrank meanwhile: what is there
    return FileReadResult::kRead;
}

FileWriteResult ReplaceFileContents(const wchar_t* path, const uint8_t* data, std::size_t size) {
    FileReplacement file;
    if (const FileWriteResult begun = file.Begin(path); begun != FileWriteResult::kWritten)
        return begun;
    if (!file.Write(data, size)) return FileWriteResult::kWriteFailed;
    return file.Commit();
}
