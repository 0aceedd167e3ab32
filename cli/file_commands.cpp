// lumarin-batch info and convert, for every format that the build reads;
// convert writes .bmp, .png or .jpg/.jpeg as the output's extension says, a
// JPEG at the quality of --quality (default 90).
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_files.h"
#include "image/file_info.h"

// Loads one image and either prints its information lines or writes it out again in another
// format. Both commands check their arguments before any file is read, then pass on the exit code
// of the load or save helper, which has already printed its message. The image owns its planes
// from the load until ClearImage.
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
    constexpr const char* kUsage =
        "usage: lumarin-batch convert IN OUT.bmp|OUT.png|OUT.jpg [--quality Q]\n";
    std::vector<std::wstring> files;
    int quality = kDefaultJpegQuality;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string problem;
        // For "--quality 80" the call also moves i past the value, so 80 is not taken for a file
        // name.
        if (!TakeQualityOption(args, i, quality, problem)) {
            files.push_back(args[i]);
        } else if (!problem.empty()) {
            PrintErr("lumarin-batch convert: " + problem + "\n" + kUsage);
            return kExitUsage;
        }
    }
    if (files.size() != 2) {
        PrintErr(kUsage);
        return kExitUsage;
    }
    if (const int rc = CheckOutputFormat(files[1]); rc != kExitOk) return rc;
    SetOutputJpegQuality(quality);
    ImageRecord image;
    int rc = LoadOrReport(image, files[0]);
    if (rc == kExitOk) rc = SaveOrReport(image, files[1]);
    // A failed save comes through here too, so the planes are released before its code is
    // returned.
    ClearImage(image);
    return rc;
}
