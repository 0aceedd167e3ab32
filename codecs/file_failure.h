// Why a file could not be opened or saved, in terms a user can act on: the
// codec entry and file access fill a FileFailure where they used to give a
// bare failure, and failure_text.h puts it into words. Nothing here prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "codecs/format_signature.h"
#include "image/bmp_file.h"
#include "image/image_record.h"

enum class FileProblem {
    kNone,
    // The file could not be read.
    kMissing,       // no file of that name
    kFolder,        // the name is a folder
    kNoPermission,  // the file may not be read
    kInUse,         // another program holds the file open
    kPathTooLong,   // longer than a path Lumarin keeps
    kCannotRead,    // any other failure to open or read it
    // The file was read and refused.
    kEmpty,              // 0 bytes
    kCutShort,           // format: the file ends before its format says it does
    kDamaged,            // format: the decoder refused it (damaged, or a kind it does not read)
    kUnsupportedKind,    // format: a kind of that format Lumarin does not read (a 16-bit BMP)
    kNotItsFormat,       // format: what the extension names; the bytes are something else
    kUnsupportedFormat,  // extension (and format, where known): not a format Lumarin reads
    kTooLarge,           // width x height over limit pixels
    kCodecMissing,       // format: Windows has no decoder for it installed
    // Saving.
    kMissingFolder,      // the folder to save in does not exist
    kNoWritePermission,  // the folder (or the file) may not be written
    kReadOnly,           // the file there is read-only
    kDiskFull,           // the disk ran out of space
    kCannotCreate,       // any other failure to create or replace the file
    kWriteFailed,        // any other failure to write or flush it
};

struct FileFailure {
    FileProblem problem = FileProblem::kNone;
    ImageFormat format = ImageFormat::kNone;
    std::wstring extension;  // kUnsupportedFormat: the extension as named, with its dot
    uint64_t width = 0;      // kTooLarge: the size the file declares
    uint64_t height = 0;
    uint64_t limit = 0;  // kTooLarge: the most pixels Lumarin opens
};

// True for the problems of a file that could not be read at all (missing,
// a folder, no permission, in use, ...), false for a file read and refused.
bool IsUnreadable(FileProblem problem);

// The failure that file access reports.
FileFailure FailureOfReading(const wchar_t* path);
FileFailure FailureOfCreating(const wchar_t* path);
// A write or flush that failed on this thread: the full disk, or another.
FileFailure FailureOfWriting();

// Why the codecs refused these bytes, whose file's name gives the format
// named (kNone when it names none): what the signature, the declared size
// and the parts' lengths tell. cutShort is the decoder's own finding that
// the data ended early, where it can tell.
FileFailure ExplainCodecRefusal(const uint8_t* data, std::size_t size, ImageFormat named,
                                bool cutShort = false);

// Why the BMP reader refused a file of fileSize bytes, from the headers it
// left in record.
FileFailure ExplainBmpRefusal(const ImageRecord& record, uint64_t fileSize);
