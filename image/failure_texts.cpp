// Every text of a failure's reason, in one place. {F} stands for the
// format's name (FormatName), {X} for an extension, {W} x {H} for a
// declared size and {L} for the pixel limit, all filled in by FailureReason.
#include <string>

#include "image/failure_text.h"

namespace {

// Turns a failure into a finished Japanese sentence. Template picks one of the constants by the
// problem and, for some problems, also by the format or by whether there is an extension.
// FailureReason copies that constant and fills in its placeholders, and FailureLine puts a name in
// front. Each placeholder is tried on whichever text was picked, so a text may use any of them,
// and those it lacks change nothing.
constexpr wchar_t kMissingText[] = L"ファイルが見つかりません。";
constexpr wchar_t kFolderText[] = L"ファイルではなくフォルダーです。";
constexpr wchar_t kNoPermissionText[] = L"ファイルを読む権限がありません。";
constexpr wchar_t kInUseText[] = L"ほかのプログラムがファイルを使っています。";
constexpr wchar_t kPathTooLongText[] = L"パスが長すぎます（259 文字まで）。";
constexpr wchar_t kCannotReadText[] = L"ファイルを読み込めませんでした。";
constexpr wchar_t kEmptyText[] = L"ファイルが空です（0 バイト）。";
constexpr wchar_t kCutShortText[] = L"{F} ファイルが途中で切れています。";
// {F} stands here twice, so the replacement has to go on past the first match.
constexpr wchar_t kDamagedText[] =
    L"{F} ファイルが壊れているか、Lumarin が読めない種類の {F} ファイルです。";
constexpr wchar_t kUnsupportedKindText[] = L"Lumarin が読めない種類の {F} ファイルです。";
constexpr wchar_t kNotItsFormatText[] = L"{F} ファイルではありません。";
constexpr wchar_t kNotAnImageText[] = L"画像ファイルではありません。";
constexpr wchar_t kUnsupportedNamedFormatText[] = L"{F}（{X}）は Lumarin が読めない形式です。";
constexpr wchar_t kUnsupportedExtensionText[] = L"「{X}」は Lumarin が読めない形式です。";
constexpr wchar_t kNoExtensionText[] = L"名前に拡張子がないため、形式がわかりません。";
constexpr wchar_t kTooLargeText[] =
    L"画像が大きすぎます: {W} × {H} ピクセル（Lumarin が開けるのは {L} ピクセルまで）。";
constexpr wchar_t kHeifCodecText[] =
    L"HEIF ファイルを開くには、Microsoft Store の「HEIF 画像拡張機能」と"
    L"「HEVC ビデオ拡張機能」が必要です。";
constexpr wchar_t kAvifCodecText[] =
    L"AVIF ファイルを開くには、Microsoft Store の「AV1 Video Extension」が必要です。";
constexpr wchar_t kJpegXlCodecText[] =
    L"JPEG XL ファイルを開くには、Microsoft Store の「JPEG XL Image Extension」が必要です。";
constexpr wchar_t kWebpCodecText[] =
    L"WebP ファイルを開くには、Microsoft Store の「WebP 画像拡張機能」が必要です。";
constexpr wchar_t kOtherCodecText[] = L"この Windows には {F} ファイルを読むコーデックがありません。";
constexpr wchar_t kMissingFolderText[] = L"保存先のフォルダーがありません。";
constexpr wchar_t kNoWritePermissionText[] = L"保存先に書き込む権限がありません。";
constexpr wchar_t kReadOnlyText[] = L"ファイルが読み取り専用です。";
constexpr wchar_t kDiskFullText[] = L"ディスクがいっぱいです。";
constexpr wchar_t kCannotCreateText[] = L"ファイルを作成できませんでした。";
constexpr wchar_t kWriteFailedText[] = L"ファイルを書き込めませんでした。";

// 1234567 -> "1,234,567".
std::wstring Grouped(uint64_t number) {
    std::wstring digits = std::to_wstring(number);
    // Goes from the right, so a comma never shifts a position still to be visited: 1234567 becomes
    // 1234,567 and then 1,234,567. Stopping at 3 keeps a comma from landing in front of 123.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, L",");
    return digits;
}

void ReplaceAll(std::wstring& text, std::wstring_view key, const std::wstring& value) {
    // The search resumes behind the inserted value, so a value that contains the key is not
    // expanded again and the loop ends. An empty value just removes the key. The key itself must
    // not be empty, as an empty one would be found at every position.
    for (std::size_t at = text.find(key); at != std::wstring::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

const wchar_t* CodecText(ImageFormat format) {
    switch (format) {
        case ImageFormat::kHeif:
            return kHeifCodecText;
        case ImageFormat::kAvif:
            return kAvifCodecText;
        case ImageFormat::kJpegXl:
            return kJpegXlCodecText;
        case ImageFormat::kWebp:
            return kWebpCodecText;
        // The shared text names the format through {F}, which FailureReason fills in afterwards.
        default:
            return kOtherCodecText;
    }
}

const wchar_t* Template(const FileFailure& failure) {
    // There is no default label, so a compiler that checks switches over enums can point out a
    // FileProblem without a case.
    switch (failure.problem) {
        case FileProblem::kMissing:
            return kMissingText;
        case FileProblem::kFolder:
            return kFolderText;
        case FileProblem::kNoPermission:
            return kNoPermissionText;
        case FileProblem::kInUse:
            return kInUseText;
        case FileProblem::kPathTooLong:
            return kPathTooLongText;
        case FileProblem::kCannotRead:
        // A failure with no problem recorded still gets a sentence, the general one for reading.
        case FileProblem::kNone:
            return kCannotReadText;
        case FileProblem::kEmpty:
            return kEmptyText;
        case FileProblem::kCutShort:
            return kCutShortText;
        case FileProblem::kDamaged:
            return kDamagedText;
        case FileProblem::kUnsupportedKind:
            return kUnsupportedKindText;
        case FileProblem::kNotItsFormat:
            // With no format to put in place of {F}, the text without a placeholder is used.
            return failure.format == ImageFormat::kNone ? kNotAnImageText : kNotItsFormatText;
        case FileProblem::kUnsupportedFormat:
            // Tested before the format, because both texts below quote {X} and would show a gap
            // for an empty extension.
            if (failure.extension.empty()) return kNoExtensionText;
            return failure.format == ImageFormat::kNone ? kUnsupportedExtensionText
                                                        : kUnsupportedNamedFormatText;
        case FileProblem::kTooLarge:
            return kTooLargeText;
        case FileProblem::kCodecMissing:
            return CodecText(failure.format);
        case FileProblem::kMissingFolder:
            return kMissingFolderText;
        case FileProblem::kNoWritePermission:
            return kNoWritePermissionText;
        case FileProblem::kReadOnly:
            return kReadOnlyText;
        case FileProblem::kDiskFull:
            return kDiskFullText;
        case FileProblem::kCannotCreate:
            return kCannotCreateText;
        case FileProblem::kWriteFailed:
            return kWriteFailedText;
    }
    // Reached only by a value that matches none of the cases, so the caller still gets a valid
    // text instead of running off the end of the function.
    return kCannotReadText;
}

}  // namespace

std::wstring FailureReason(const FileFailure& failure) {
    std::wstring text = Template(failure);
    ReplaceAll(text, L"{F}", FormatName(failure.format));
    ReplaceAll(text, L"{X}", failure.extension);
    // Only kTooLargeText holds {W}, {H} and {L}. For the other texts these three calls find
    // nothing, so the size fields do not affect the result.
    ReplaceAll(text, L"{W}", Grouped(failure.width));
    ReplaceAll(text, L"{H}", Grouped(failure.height));
    ReplaceAll(text, L"{L}", Grouped(failure.limit));
    return text;
}

std::wstring FailureLine(const FileFailure& failure, std::wstring_view name) {
    // The name is joined on after the placeholders are filled in, so a file called {F}.bmp keeps
    // its braces.
    return std::wstring(name) + L": " + FailureReason(failure);
}
