// The failure boxes of the file commands (file_messages.h).
#include "app/document/file_messages.h"

#include <shellapi.h>

#include <cstddef>
#include <string_view>

#include "codecs/failure_text.h"

namespace {

// Turns a failed load, save or help launch into one message box. FailureMessage joins a sentence
// from the text table with the reason for the failure. The load and save functions choose that
// sentence from the result code, while the help function builds its own text. All of them end in
// ShowPlain or ShowWarning, and no answer is passed back to the caller.
constexpr wchar_t kCaption[] = L"Lumarin";

void ShowPlain(const std::wstring& text) {
    MessageBoxW(nullptr, text.c_str(), kCaption, MB_OK);
}

void ShowWarning(HWND window, const std::wstring& text) {
    MessageBoxW(window, text.c_str(), kCaption, MB_ICONWARNING);
}

bool NamesBmp(const wchar_t* path) {
    return ImageFileKindOfPath(path) == ImageFileKind::kBmp;
}

}  // namespace

std::wstring FailureMessage(TextId sentence, const wchar_t* path, const FileFailure& failure) {
    // A name too long to keep reaches here empty: the reason alone.
    const std::wstring line =
        path[0] == L'\0' ? FailureReason(failure) : FailureLine(failure, path);
    return std::wstring(Text(sentence)) + L"\n\n" + line;
}

void ShowOpenFailure(HWND window, const wchar_t* path, ImageLoadResult result,
                     const FileFailure& failure) {
    // Tested before result, since otherwise a missing codec would get one of the general sentences
    // below, which do not say what to install.
    if (failure.problem == FileProblem::kCodecMissing) {
        ShowWarning(window, FailureLine(failure, path));  // which extension to install
        return;
    }
    if (result == kImageCannotOpen) {
        const TextId sentence = NamesBmp(path) ? TextId::kBmpOpenFailed : TextId::kImageOpenFailed;
        ShowPlain(FailureMessage(sentence, path, failure));
        return;
    }
    ShowWarning(window, FailureMessage(TextId::kUnsupportedFormat, path, failure));
}

void ShowSaveFailure(const wchar_t* path, OutputFormat format, ImageSaveResult result,
                     const FileFailure& failure) {
    const bool bmp = format == OutputFormat::kBmp;
    // Only kWriteFailed counts as a failed write; every other result gets the sentence for a
    // failed open. A PNG name too long for its buffer arrives as kCannotCreate, for example, and
    // so shows kImageOpenFailed.
    const TextId sentence = result == ImageSaveResult::kWriteFailed
                                ? (bmp ? TextId::kBmpWriteFailed : TextId::kImageWriteFailed)
                                : (bmp ? TextId::kBmpOpenFailed : TextId::kImageOpenFailed);
    ShowPlain(FailureMessage(sentence, path, failure));
}

void ShowHelpFailure(HWND window, const wchar_t* fileName, const wchar_t* path, INT_PTR shell) {
    FileFailure failure;
    // Stands unless the path fits, and only then is the file itself examined. A path of exactly
    // kPathCapacity characters does not fit, because the closing null needs a place too.
    failure.problem = FileProblem::kPathTooLong;
    const bool fits = std::wstring_view(path).size() < static_cast<std::size_t>(kPathCapacity);
    if (fits) failure = FailureOfReading(path);
    // The shell's code decides the reason only when no program is associated with the extension;
    // otherwise the reason comes from failure.
    const std::wstring reason = fits && shell == SE_ERR_NOASSOC
                                    ? FormatText(TextId::kHelpNoProgram, {LowerExtension(path)})
                                    : FailureReason(failure);
    const std::wstring text =
        FormatText(TextId::kHelpDocumentMissing, {fileName}) + L"\n\n" + path + L": " + reason;
    ShowWarning(window, text);
}
