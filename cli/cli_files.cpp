// Load and save with lumarin-batch's messages and exit codes.
#include "cli/cli_files.h"

#include "cli/cli.h"
#include "image/bmp.h"

int LoadOrReport(ImageRecord& image, const std::wstring& path) {
    ResetImage(image);
    if (path.size() >= static_cast<std::size_t>(kPathCapacity)) {
        PrintErr(L"BMPファイルのオープンに失敗しました。\n");
        return kExitFileError;
    }
    switch (LoadBmp(image, path.c_str())) {
        case kBmpDecoded: return kExitOk;
        case kBmpRefused: PrintErr(L"未対応のファイル形式です。\n"); return kExitRefused;
        case kBmpCannotOpen: break;
    }
    PrintErr(L"BMPファイルのオープンに失敗しました。\n");
    return kExitFileError;
}

int SaveOrReport(ImageRecord& image, const std::wstring& path) {
    switch (SaveBmp(image, path.c_str())) {
        case BmpSaveResult::kSaved: return kExitOk;
        case BmpSaveResult::kCannotCreate: PrintErr(L"BMPファイルのオープンに失敗しました。\n"); break;
        case BmpSaveResult::kWriteFailed: PrintErr(L"BMPファイルの書き込みに失敗しました。\n"); break;
    }
    return kExitFileError;
}
