// lumarin-batch measure IN [--region X,Y,W,H]: the row that the window's
// 計測 adds to its results table, for the whole image or for the rectangle,
// printed as tab-separated text after the header line, so that a script can
// measure many files and paste the rows into a spreadsheet.
#include <optional>
#include <string>

#include "cli/cli.h"
#include "cli/cli_files.h"
#include "commands/step_syntax.h"
#include "image/file_info.h"
#include "image/wide_text.h"
#include "ops/region_stats.h"

bool WantsObjects(CliArgs args);  // objects_command.cpp
int RunMeasureObjects(CliArgs args);

namespace {

int MeasureUsage(const std::string& problem) {
    PrintErr("lumarin-batch measure: " + problem +
             "\nusage: lumarin-batch measure IN [--region X,Y,W,H]\n");
    return kExitUsage;
}

}  // namespace

int RunMeasure(CliArgs args) {
    if (WantsObjects(args)) return RunMeasureObjects(args);
    std::optional<std::wstring> input;
    std::optional<PixelRect> region;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        if (arg == L"--region" || arg.starts_with(L"--region=")) {
            std::wstring text;
            if (arg == L"--region") {
                if (i + 1 == args.size()) return MeasureUsage("--region needs X,Y,W,H");
                text = args[++i];
            } else {
                text = arg.substr(9);
            }
            PixelRect rect;
            if (!ParseStepRect(text, rect))
                return MeasureUsage(
                    "--region takes X,Y,W,H (whole numbers, W and H at least 1), "
                    "not '" +
                    ToUtf8(text) + "'");
            region = rect;
        } else if (!input.has_value()) {
            input = arg;
        } else {
            return MeasureUsage("takes one input file");
        }
    }
    if (!input.has_value()) return MeasureUsage("needs an input file");

    ImageRecord image;
    if (const int rc = LoadOrReport(image, *input); rc != kExitOk) return rc;
    const int32_t width = image.infoHeader.biWidth;
    const int32_t height = image.infoHeader.biHeight;
    const PixelRect rect = region.value_or(PixelRect{0, 0, width, height});
    if (!RectInsideImage(rect, width, height)) {
        ClearImage(image);
        return MeasureUsage("the region " + ToUtf8(FormatStepRect(rect)) +
                            " does not lie inside the " + std::to_string(width) + " x " +
                            std::to_string(height) + " image");
    }
    const RegionStats stats = MeasureRegion(image, rect);
    ClearImage(image);
    wchar_t name[kPathCapacity];
    FileNameWithExtension(input->c_str(), name, kPathCapacity);
    PrintOut(ToUtf8(TabSeparated(MeasureColumns())) + "\n" +
             ToUtf8(TabSeparated(MeasureRow(1, name, stats))) + "\n");
    return kExitOk;
}
