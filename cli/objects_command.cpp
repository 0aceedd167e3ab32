// lumarin-batch measure IN --objects [--threshold T] [--dark]
//   [--connectivity 4|8] [--min-area A] [--region X,Y,W,H] [--threads N]:
// the objects of the picture's foreground (analysis/objects.h), one
// tab-separated line per object after the header line (only the header when
// there is none), as the window's objects table copies them. measure hands
// its words over as soon as it sees --objects; the options are the reader's
// (batch_options.h).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "analysis/object_table.h"
#include "analysis/objects.h"
#include "cli/batch_options.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "commands/step_syntax.h"
#include "image/wide_text.h"
#include "ops/region_stats.h"
#include "text/text.h"

bool WantsObjects(CliArgs args) {
    for (const std::wstring& arg : args)
        if (arg == L"--objects") return true;
    return false;
}

int RunMeasureObjects(CliArgs args) {
    BatchOptions options;
    if (const std::string problem = ReadOptions(args, kFormObjects, options); !problem.empty())
        return UsageError("measure", problem);
    std::vector<std::wstring>& words = options.words;
    const auto marks = std::remove(words.begin(), words.end(), std::wstring(L"--objects"));
    if (words.end() - marks > 1)
        return UsageError("measure", FormatTextUtf8(TextId::kBatchGivenTwice, {"--objects"}));
    words.erase(marks, words.end());
    if (words.empty()) return UsageError("measure", TextUtf8(TextId::kBatchNeedsInput));
    if (words.size() > 1) return UsageError("measure", TextUtf8(TextId::kBatchOneInput));
    ObjectRule rule;
    rule.threshold = static_cast<int>(options.threshold);
    rule.dark = options.dark;
    rule.connectivity = static_cast<int>(options.connectivity);
    rule.minArea = options.minArea;
    const unsigned threads = options.threads != 0 ? options.threads : LogicalProcessorCount();
    const std::optional<PixelRect>& region = options.region;

    ImageRecord image;
    if (const int rc = LoadOrReport(image, options.words[0]); rc != kExitOk) return rc;
    const PixelRect rect = region.value_or(PixelRect{0, 0, image.Width(), image.Height()});
    if (!RectInsideImage(rect, image.Width(), image.Height())) {
        const std::string problem =
            NotInsideImage(TextId::kBatchRegionNotInside, ToUtf8(FormatStepRect(rect)),
                           image.Width(), image.Height());
        ClearImage(image);
        return UsageError("measure", problem);
    }
    const std::vector<ImageObject> objects = FindObjects(image, rule, rect, WorkContext{threads});
    ClearImage(image);
    std::string text = ToUtf8(TabSeparated(ObjectColumns())) + "\n";
    for (const ImageObject& object : objects)
        text += ToUtf8(TabSeparated(ObjectRow(object))) + "\n";
    PrintOut(text);
    return kExitOk;
}
