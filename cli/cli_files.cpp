// Load and save with lumarin-batch's messages and exit codes. Each failure
// prints the window's own text on one line and the file with its reason
// (failure_text.h) on the next.
#include "cli/cli_files.h"

#include <atomic>

#include "cli/batch_formats.h"
#include "cli/cli.h"
#include "image/bmp.h"
#include "image/failure_text.h"
#include "image/wide_text.h"

namespace {

constexpr wchar_t kUnsupportedText[] = L"未対応のファイル形式です。\n";
constexpr wchar_t kBmpCannotOpenText[] = L"BMPファイルのオープンに失敗しました。\n";
constexpr wchar_t kBmpWriteFailedText[] = L"BMPファイルの書き込みに失敗しました。\n";
constexpr wchar_t kImageCannotOpenText[] = L"画像ファイルのオープンに失敗しました。\n";
constexpr wchar_t kImageWriteFailedText[] = L"画像ファイルの書き込みに失敗しました。\n";

std::atomic<int> outputJpegQuality{kDefaultJpegQuality};

}  // namespace

void SetOutputJpegQuality(int quality) {
    outputJpegQuality.store(quality, std::memory_order_relaxed);
}

bool TakeQualityOption(CliArgs args, std::size_t& i, int& quality, std::string& problem) {
    const std::wstring& arg = args[i];
    std::wstring text;
    if (arg.starts_with(L"--quality=")) {
        text = arg.substr(10);
    } else if (arg == L"--quality") {
        if (i + 1 == args.size()) {
            problem = "--quality needs a number";
            return true;
        }
        text = args[++i];
    } else {
        return false;
    }
    if (!ParseJpegQuality(text, quality))
        problem = "--quality takes a whole number from 1 to 100, not '" + ToUtf8(text) + "'";
    return true;
}

int LoadOrReport(ImageRecord& image, const std::wstring& path, bool nameInMessage) {
    ResetImage(image);
    const ImageFileKind kind = ImageFileKindOfPath(path.c_str());
    FileFailure failure;
    ImageLoadResult result = kImageCannotOpen;
    if (path.size() >= static_cast<std::size_t>(kPathCapacity)) {
        failure.problem = FileProblem::kPathTooLong;
    } else if (kind == ImageFileKind::kUnknown) {
        result = LoadAsBmpFile(image, path.c_str(), &failure);
    } else {
        result = LoadImageFile(image, path.c_str(), &failure);
    }
    if (result == kImageDecoded) return kExitOk;
    const bool refused = result == kImageRefused;
    const wchar_t* text = refused ? kUnsupportedText
                          : kind == ImageFileKind::kBmp || kind == ImageFileKind::kUnknown
                              ? kBmpCannotOpenText
                              : kImageCannotOpenText;
    PrintErr(std::wstring(text) +
             (nameInMessage ? FailureLine(failure, path) : FailureReason(failure)) + L"\n");
    return refused ? kExitRefused : kExitFileError;
}

int CheckOutputFormat(const std::wstring& path) {
    if (OutputFormatFromPath(path.c_str()) != OutputFormat::kNone) return kExitOk;
    PrintErr("lumarin-batch: cannot write '" + ToUtf8(path) +
             "'\nusage: the output's extension chooses its format: .bmp, .png, .jpg or .jpeg, "
             "in any case\n");
    return kExitUsage;
}

std::wstring SaveFailureText(ImageSaveResult result, OutputFormat format,
                             const FileFailure& failure, const std::wstring& path) {
    const bool bmp = format == OutputFormat::kBmp;
    const wchar_t* text = result == ImageSaveResult::kCannotCreate
                              ? (bmp ? kBmpCannotOpenText : kImageCannotOpenText)
                              : (bmp ? kBmpWriteFailedText : kImageWriteFailedText);
    return text + FailureLine(failure, path) + L"\n";
}

int SaveOrReport(ImageRecord& image, const std::wstring& path, OutputFormat format) {
    FileFailure failure;
    const ImageSaveResult result =
        SaveImageFile(image, path.c_str(), format,
                      outputJpegQuality.load(std::memory_order_relaxed), &failure);
    if (result == ImageSaveResult::kSaved) return kExitOk;
    PrintErr(SaveFailureText(result, format, failure, path));
    return kExitFileError;
}

int SaveOrReport(ImageRecord& image, const std::wstring& path) {
    return SaveOrReport(image, path, OutputFormatFromPath(path.c_str()));
}
