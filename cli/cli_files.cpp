// Load and save with lumarin-batch's messages and exit codes. Each failure
// prints the window's own text on one line and the file with its reason
// (failure_text.h) on the next.
#include "cli/cli_files.h"

#include "cli/batch_formats.h"
#include "cli/cli.h"
#include "codecs/bmp.h"
#include "codecs/failure_text.h"
#include "image/wide_text.h"
#include "text/text.h"

// Runs the codecs' load and save and turns their results into an exit code plus a PrintErr
// message, which on a batch worker lands in the thread's sink and becomes the reason of its
// failure line. SaveFailureText stands apart from the saving because the flusher thread builds the
// same text when a commit fails after SaveOrReport has returned.
int LoadOrReport(ImageRecord& image, const std::wstring& path, bool nameInMessage) {
    ResetImage(image);
    const ImageFileKind kind = ImageFileKindOfPath(path.c_str());
    FileFailure failure;
    // Stays as it is when the path is too long and no reader runs, so that case ends in
    // kExitFileError.
    ImageLoadResult result = kImageCannotOpen;
    // A path of exactly kPathCapacity characters is already too long; the longest accepted has one
    // fewer.
    if (path.size() >= static_cast<std::size_t>(kPathCapacity)) {
        failure.problem = FileProblem::kPathTooLong;
    } else if (kind == ImageFileKind::kUnknown) {
        // An unknown kind is still tried as BMP, hence the BMP text for it below.
        result = LoadAsBmpFile(image, path.c_str(), &failure);
    } else {
        result = LoadImageFile(image, path.c_str(), &failure);
    }
    if (result == kImageDecoded) return kExitOk;
    const bool refused = result == kImageRefused;
    const TextId text = refused ? TextId::kUnsupportedFormat
                        : kind == ImageFileKind::kBmp || kind == ImageFileKind::kUnknown
                            ? TextId::kBmpOpenFailed
                            : TextId::kImageOpenFailed;
    PrintErr(std::wstring(Text(text)) + L"\n" +
             (nameInMessage ? FailureLine(failure, path) : FailureReason(failure)) + L"\n");
    return refused ? kExitRefused : kExitFileError;
}

std::wstring SaveFailureText(ImageSaveResult result, OutputFormat format,
                             const FileFailure& failure, const std::wstring& path) {
    const bool bmp = format == OutputFormat::kBmp;
    // Any result but kCannotCreate reads as a write failure, so call this only after a failed
    // save.
    const TextId text = result == ImageSaveResult::kCannotCreate
                            ? (bmp ? TextId::kBmpOpenFailed : TextId::kImageOpenFailed)
                            : (bmp ? TextId::kBmpWriteFailed : TextId::kImageWriteFailed);
    return std::wstring(Text(text)) + L"\n" + FailureLine(failure, path) + L"\n";
}

int SaveOrReport(ImageRecord& image, const std::wstring& path, OutputFormat format,
                 int jpegQuality) {
    FileFailure failure;
    const ImageSaveResult result =
        SaveImageFile(image, path.c_str(), format, jpegQuality, &failure);
    // Under CommitRule::kHandOver the flush is still to come, and FlushGroups records the file's
    // final status.
    if (result == ImageSaveResult::kSaved) return kExitOk;
    PrintErr(SaveFailureText(result, format, failure, path));
    return kExitFileError;
}

int SaveOrReport(ImageRecord& image, const std::wstring& path, int jpegQuality) {
    return SaveOrReport(image, path, OutputFormatFromPath(path.c_str()), jpegQuality);
}
