// Load and save with lumarin-batch's messages and exit codes.
#include "cli/cli_files.h"

#include "cli/batch_formats.h"
#include "cli/cli.h"
#include "image/bmp.h"
#include "image/wide_text.h"

namespace {

constexpr wchar_t kUnsupportedText[] = L"未対応のファイル形式です。\n";
constexpr wchar_t kBmpCannotOpenText[] = L"BMPファイルのオープンに失敗しました。\n";
constexpr wchar_t kBmpWriteFailedText[] = L"BMPファイルの書き込みに失敗しました。\n";
constexpr wchar_t kImageCannotOpenText[] = L"画像ファイルのオープンに失敗しました。\n";
constexpr wchar_t kImageWriteFailedText[] = L"画像ファイルの書き込みに失敗しました。\n";

}  // namespace

int LoadOrReport(ImageRecord& image, const std::wstring& path) {
    ResetImage(image);
    const ImageFileKind kind = ImageFileKindOfPath(path.c_str());
    const wchar_t* cannotOpen = kind == ImageFileKind::kBmp || kind == ImageFileKind::kUnknown
                                    ? kBmpCannotOpenText
                                    : kImageCannotOpenText;
    if (path.size() >= static_cast<std::size_t>(kPathCapacity)) {
        PrintErr(cannotOpen);
        return kExitFileError;
    }
    ImageLoadResult result = kImageRefused;
    if (kind == ImageFileKind::kUnknown) {
        result = ImageResultOfBmp(LoadBmp(image, path.c_str()));
    } else {
        result = LoadImageFile(image, path.c_str());
    }
    switch (result) {
        case kImageDecoded:
            return kExitOk;
        case kImageRefused:
            PrintErr(kUnsupportedText);
            return kExitRefused;
        case kImageCannotOpen:
            break;
    }
    PrintErr(cannotOpen);
    return kExitFileError;
}

std::wstring SaveFailureText(ImageSaveResult result, OutputFormat format) {
    const bool bmp = format == OutputFormat::kBmp;
    if (result == ImageSaveResult::kCannotCreate)
        return bmp ? kBmpCannotOpenText : kImageCannotOpenText;
    return bmp ? kBmpWriteFailedText : kImageWriteFailedText;
}

int SaveOrReport(ImageRecord& image, const std::wstring& path, OutputFormat format,
                 int jpegQuality) {
    const ImageSaveResult result = SaveImageFile(image, path.c_str(), format, jpegQuality);
    if (result == ImageSaveResult::kSaved) return kExitOk;
    PrintErr(SaveFailureText(result, format));
    return kExitFileError;
}

int SaveOrReport(ImageRecord& image, const std::wstring& path, int jpegQuality) {
    return SaveOrReport(image, path, OutputFormatFromPath(path.c_str()), jpegQuality);
}
