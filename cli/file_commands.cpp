// lumarin-batch info and convert, for every format that the build reads;
// convert writes .bmp or .png as the output's extension says.
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "image/file_info.h"

int RunInfo(CliArgs args) {
    if (args.size() != 1) {
        PrintErr("usage: lumarin-batch info FILE\n");
        return kExitUsage;
    }
    ImageRecord image;
    if (const int rc = LoadOrReport(image, args[0]); rc != kExitOk) return rc;
    wchar_t lines[kInfoLineCount][kInfoLineCapacity];
    FormatFileInfoLines(image, lines);
    for (const auto& line : lines) {
        PrintOut(std::wstring_view(line));
        PrintOut("\n");
    }
    ClearImage(image);
    return kExitOk;
}

int RunConvert(CliArgs args) {
    if (args.size() != 2) {
        PrintErr("usage: lumarin-batch convert IN OUT.bmp|OUT.png\n");
        return kExitUsage;
    }
    if (const int rc = CheckOutputFormat(args[1]); rc != kExitOk) return rc;
    ImageRecord image;
    int rc = LoadOrReport(image, args[0]);
    if (rc == kExitOk) rc = SaveOrReport(image, args[1]);
    ClearImage(image);
    return rc;
}
