// The reason of a failure in words: which text of the table (text/texts.inc,
// the kFailure entries) says it, with the format's name, the extension, the
// declared size and the pixel limit filled in.
#include <string>

#include "codecs/failure_text.h"
#include "text/text.h"

namespace {

// 1234567 -> "1,234,567".
std::wstring Grouped(uint64_t number) {
    std::wstring digits = std::to_wstring(number);
    // Going from right to left keeps the positions still to visit unshifted by an insertion. For
    // 1234567, at is 7 and the comma goes in at index 4 (1234,567), then at is 4 and it goes in at
    // 1 (1,234,567); at 1 the loop ends. Three digits or fewer stay as they are.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, L",");
    return digits;
}

// Reached from Template for kCodecMissing alone. Four formats have a text of their own; the others
// share one.
TextId CodecText(ImageFormat format) {
    switch (format) {
        case ImageFormat::kHeif:
            return TextId::kFailureHeifCodec;
        case ImageFormat::kAvif:
            return TextId::kFailureAvifCodec;
        case ImageFormat::kJpegXl:
            return TextId::kFailureJpegXlCodec;
        case ImageFormat::kWebp:
            return TextId::kFailureWebpCodec;
        default:
            return TextId::kFailureOtherCodec;
    }
}

// There is no default, so a compiler that warns of unhandled enumerators points here when
// FileProblem grows. A value outside the enumeration falls through to the general text at the end.
TextId Template(const FileFailure& failure) {
    switch (failure.problem) {
        case FileProblem::kMissing:
            return TextId::kFailureMissing;
        case FileProblem::kFolder:
            return TextId::kFailureFolder;
        case FileProblem::kNoPermission:
            return TextId::kFailureNoPermission;
        case FileProblem::kInUse:
            return TextId::kFailureInUse;
        case FileProblem::kPathTooLong:
            return TextId::kFailurePathTooLong;
        case FileProblem::kCannotRead:
        // A failure whose problem was never set still gets a sentence.
        case FileProblem::kNone:
            return TextId::kFailureCannotRead;
        case FileProblem::kEmpty:
            return TextId::kFailureEmpty;
        case FileProblem::kCutShort:
            return TextId::kFailureCutShort;
        case FileProblem::kDamaged:
            return TextId::kFailureDamaged;
        case FileProblem::kUnsupportedKind:
            return TextId::kFailureUnsupportedKind;
        case FileProblem::kNotItsFormat:
            // format is what the file's name promised, not what the bytes are. With kNone,
            // FormatName gives an empty string, so a text that names no format is chosen.
            return failure.format == ImageFormat::kNone ? TextId::kFailureNotAnImage
                                                        : TextId::kFailureNotItsFormat;
        case FileProblem::kUnsupportedFormat:
            // The empty extension is tested before the format, so it wins even when the format is
            // known. A failure with kJpegXr and .jxr goes on to the text for a named format.
            if (failure.extension.empty()) return TextId::kFailureNoExtension;
            return failure.format == ImageFormat::kNone ? TextId::kFailureUnsupportedExtension
                                                        : TextId::kFailureUnsupportedNamedFormat;
        case FileProblem::kTooLarge:
            return TextId::kFailureTooLarge;
        case FileProblem::kCodecMissing:
            return CodecText(failure.format);
        case FileProblem::kMissingFolder:
            return TextId::kFailureMissingFolder;
        case FileProblem::kNoWritePermission:
            return TextId::kFailureNoWritePermission;
        case FileProblem::kReadOnly:
            return TextId::kFailureReadOnly;
        case FileProblem::kDiskFull:
            return TextId::kFailureDiskFull;
        case FileProblem::kCannotCreate:
            return TextId::kFailureCannotCreate;
        case FileProblem::kWriteFailed:
            return TextId::kFailureWriteFailed;
    }
    return TextId::kFailureCannotRead;
}

}  // namespace

std::wstring FailureReason(const FileFailure& failure) {
    // Every text gets the same five values in the same order, whichever of them it uses. Those
    // that the problem leaves unset arrive as empty strings, or as 0 for the numbers.
    return FormatText(Template(failure),
                      {FormatName(failure.format), failure.extension, Grouped(failure.width),
                       Grouped(failure.height), Grouped(failure.limit)});
}

std::wstring FailureLine(const FileFailure& failure, std::wstring_view name) {
    // The copy is needed because a string_view cannot be joined to a literal with +.
    return std::wstring(name) + L": " + FailureReason(failure);
}
