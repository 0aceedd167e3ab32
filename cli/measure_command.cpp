// lumarin-batch measure IN [--region X,Y,W,H]: the row that the window's
// 計測 adds to its results table, for the whole image or for the rectangle,
// printed as tab-separated text after the header line, so that a script can
// measure many files and paste the rows into a spreadsheet.
#include <string>

#include "cli/batch_options.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "commands/step_syntax.h"
#include "image/file_info.h"
#include "image/wide_text.h"
#include "ops/region_stats.h"
#include "text/text.h"

bool WantsObjects(CliArgs args);  // objects_command.cpp
int RunMeasureObjects(CliArgs args);

int RunMeasure(CliArgs args) {
    if (WantsObjects(args)) return RunMeasureObjects(args);
    BatchOptions options;
    if (const std::string problem = ReadOptions(args, kFormMeasure, options); !problem.empty())
        return UsageError("measure", problem);
    if (options.words.empty()) return UsageError("measure", TextUtf8(TextId::kBatchNeedsInput));
    if (options.words.size() > 1) return UsageError("measure", TextUtf8(TextId::kBatchOneInput));
    const std::wstring& input = options.words[0];

    ImageRecord image;
    if (const int rc = LoadOrReport(image, input); rc != kExitOk) return rc;
    const int32_t width = image.Width();
    const int32_t height = image.Height();
    const PixelRect rect = options.region.value_or(PixelRect{0, 0, width, height});
    if (!RectInsideImage(rect, width, height)) {
        ClearImage(image);
        return UsageError("measure", NotInsideImage(TextId::kBatchRegionNotInside,
                                                    ToUtf8(FormatStepRect(rect)), width, height));
    }
    const RegionStats stats = MeasureRegion(image, rect);
    ClearImage(image);
    wchar_t name[kPathCapacity];
    FileNameWithExtension(input.c_str(), name, kPathCapacity);
    PrintOut(ToUtf8(TabSeparated(MeasureColumns())) + "\n" +
             ToUtf8(TabSeparated(MeasureRow(1, name, stats))) + "\n");
    return kExitOk;
}
