// The failures of file access and of the codecs, classified.
#include "codecs/file_failure.h"

#include "codecs/bmp.h"
#include "codecs/declared_size.h"
#include "codecs/decoded_image.h"

namespace {

// The size, limit and extension keep their defaults; a caller that needs them sets them
// afterwards. The default format suits file access, which fails before any bytes are known.
FileFailure Failure(FileProblem problem, ImageFormat format = ImageFormat::kNone) {
    FileFailure failure;
    failure.problem = problem;
    failure.format = format;
    return failure;
}

// The format stays kNone, so the failure carries the numbers but not the kind of file.
FileFailure TooLarge(uint64_t width, uint64_t height, uint64_t limit) {
    FileFailure failure = Failure(FileProblem::kTooLarge);
    failure.width = width;
    failure.height = height;
    failure.limit = limit;
    return failure;
}

}  // namespace

// A new FileProblem counts as readable until it is listed here. The problems of saving also give
// false, except kFolder and kInUse, which FailureOfCreating shares with reading.
bool IsUnreadable(FileProblem problem) {
    switch (problem) {
        case FileProblem::kMissing:
        case FileProblem::kFolder:
        case FileProblem::kNoPermission:
        case FileProblem::kInUse:
        case FileProblem::kPathTooLong:
        case FileProblem::kCannotRead:
            return true;
        default:
            return false;
    }
}

FileFailure FailureOfReading(const wchar_t* path) {
    switch (WhyCannotRead(path)) {
        case FileAccessProblem::kMissing:
        // For reading, a missing folder means the same as a missing file: nothing of that name is
        // there.
        case FileAccessProblem::kMissingFolder:
            return Failure(FileProblem::kMissing);
        case FileAccessProblem::kFolder:
            return Failure(FileProblem::kFolder);
        case FileAccessProblem::kNoPermission:
            return Failure(FileProblem::kNoPermission);
        case FileAccessProblem::kInUse:
            return Failure(FileProblem::kInUse);
        // A read-only file can still be read, so this does not explain a failed read and ends as
        // kCannotRead.
        case FileAccessProblem::kReadOnly:
        case FileAccessProblem::kOther:
            break;
    }
    return Failure(FileProblem::kCannotRead);
}

FileFailure FailureOfCreating(const wchar_t* path) {
    switch (WhyCannotCreate(path)) {
        // A file about to be created need not exist, so whatever is missing is reported as its
        // folder.
        case FileAccessProblem::kMissing:
        case FileAccessProblem::kMissingFolder:
            return Failure(FileProblem::kMissingFolder);
        case FileAccessProblem::kFolder:
            return Failure(FileProblem::kFolder);
        case FileAccessProblem::kNoPermission:
            // Kept apart from kNoPermission, which speaks of reading and would make IsUnreadable
            // true.
            return Failure(FileProblem::kNoWritePermission);
        case FileAccessProblem::kInUse:
            return Failure(FileProblem::kInUse);
        case FileAccessProblem::kReadOnly:
            return Failure(FileProblem::kReadOnly);
        case FileAccessProblem::kOther:
            break;
    }
    return Failure(FileProblem::kCannotCreate);
}

FileFailure FailureOfWriting() {
    // The question takes no path or handle and concerns the last failed write, so ask it straight
    // after the failure, on the same thread, before another write.
    return Failure(LastWriteFailureWasFullDisk() ? FileProblem::kDiskFull
                                                 : FileProblem::kWriteFailed);
}

FileFailure ExplainCodecRefusal(const uint8_t* data, std::size_t size, ImageFormat named,
                                bool cutShort) {
    // With no bytes to recognise, the name is the only source of a format. Returning here also
    // means data is not looked at when size is 0.
    if (size == 0) return Failure(FileProblem::kEmpty, named);
    // From here the bytes outrank the name: damaged PNG data in a .jpg file is reported as a
    // damaged PNG. named is used again only where the bytes are of no format that the codecs take.
    const ImageFormat format = FormatOfBytes(data, size);
    switch (format) {
        case ImageFormat::kNone:
        case ImageFormat::kBmp:  // the BMP reader takes .bmp and .dib only
            return Failure(FileProblem::kNotItsFormat, named);
        case ImageFormat::kJpegXr: {
            // Read on Windows only, where its codec is part of the system.
            FileFailure failure = Failure(FileProblem::kUnsupportedFormat, format);
            // A fixed extension, whatever the file is called. It must not be empty, since Template
            // would then choose the text for a name without an extension.
            failure.extension = L".jxr";
            return failure;
        }
        default:
            break;
    }
    // The size is judged before the ending, so a file both too large and cut short is reported as
    // too large: a complete copy would be refused as well.
    uint64_t width = 0;
    uint64_t height = 0;
    if (!DeclaredSizeFitsLimit(data, size, width, height))
        return TooLarge(width, height, kMaxImagePixels);
    // Either finding is enough, and the decoder's own spares the walk through the file. What is
    // left counts as damaged, including kinds that the decoder does not read.
    if (cutShort || FileEndsEarly(data, size)) return Failure(FileProblem::kCutShort, format);
    return Failure(FileProblem::kDamaged, format);
}

// record must still hold the headers as the reader left them, because both the reason and the
// reported size come from there.
FileFailure ExplainBmpRefusal(const ImageRecord& record, uint64_t fileSize) {
    if (fileSize == 0) return Failure(FileProblem::kEmpty, ImageFormat::kBmp);
    switch (WhyBmpRefused(record, fileSize)) {
        case BmpRefusal::kNotBmp:
            return Failure(FileProblem::kNotItsFormat, ImageFormat::kBmp);
        case BmpRefusal::kCutShort:
            return Failure(FileProblem::kCutShort, ImageFormat::kBmp);
        case BmpRefusal::kUnsupportedKind:
            return Failure(FileProblem::kUnsupportedKind, ImageFormat::kBmp);
        case BmpRefusal::kTooLarge:
            break;
    }
    // BMP files have a limit of their own, kMaxBmpPixels, not the kMaxImagePixels reported for the
    // other codecs.
    return TooLarge(static_cast<uint64_t>(record.infoHeader.biWidth),
                    static_cast<uint64_t>(record.infoHeader.biHeight), kMaxBmpPixels);
}
