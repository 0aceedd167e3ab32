// lumarin-batch info and convert, for every format that the build reads;
// convert writes .bmp, .png or .jpg/.jpeg as the output's extension says, a
// JPEG at the quality of --quality (default 90).
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "image/file_info.h"
#include "text/text.h"

int RunInfo(CliArgs args) {
    if (args.size() != 1) return UsageError("info", TextUtf8(TextId::kBatchOneFile));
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
    BatchOptions options;
    if (const std::string problem = ReadOptions(args, kFormConvert, options); !problem.empty())
        return UsageError("convert", problem);
    const std::vector<std::wstring>& files = options.words;
    if (files.size() != 2)
        return UsageError("convert", TextUtf8(TextId::kBatchNeedsInputAndOutput));
    if (const int rc = CheckOutputFormat(files[1]); rc != kExitOk) return rc;
    ImageRecord image;
    int rc = LoadOrReport(image, files[0]);
    if (rc == kExitOk) rc = SaveOrReport(image, files[1], options.quality);
    ClearImage(image);
    return rc;
}
