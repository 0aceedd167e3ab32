// lumarin-batch measure IN --objects [--threshold T] [--dark]
//   [--connectivity 4|8] [--min-area A] [--region X,Y,W,H] [--threads N]:
// the objects of the picture's foreground (analysis/objects.h), one
// tab-separated line per object after the header line (only the header when
// there is none), as the window's objects table copies them. Options are
// read here, "--opt VALUE" and "--opt=VALUE" alike; measure's own reading
// hands the words over as soon as it sees --objects.
#include <optional>
#include <string>

#include "analysis/object_table.h"
#include "analysis/objects.h"
#include "cli/analysis_options.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "commands/step_syntax.h"
#include "image/wide_text.h"
#include "ops/region_stats.h"

namespace {

const char kObjectsSynopsis[] =
    "lumarin-batch measure IN --objects [--threshold T] [--dark] [--connectivity 4|8] "
    "[--min-area A] [--region X,Y,W,H] [--threads N]";

int ObjectsUsage(const std::string& problem) {
    PrintErr("lumarin-batch measure: " + problem + "\nusage: " + kObjectsSynopsis + "\n");
    return kExitUsage;
}

}  // namespace

bool WantsObjects(CliArgs args) {
    for (const std::wstring& arg : args)
        if (arg == L"--objects") return true;
    return false;
}

int RunMeasureObjects(CliArgs args) {
    std::optional<std::wstring> input;
    std::optional<PixelRect> region;
    ObjectRule rule;
    unsigned threads = LogicalProcessorCount();
    bool objectsSeen = false, thresholdSeen = false, darkSeen = false, connectivitySeen = false,
         minAreaSeen = false, regionSeen = false, threadsSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        std::wstring text;
        std::string problem;
        int64_t value = 0;
        if (arg == L"--objects" || arg == L"--dark") {
            bool& seen = arg == L"--objects" ? objectsSeen : darkSeen;
            if (seen) return ObjectsUsage(ToUtf8(arg) + " given twice");
            seen = true;
            if (arg == L"--dark") rule.dark = true;
        } else if (TakeOption(args, i, L"--threshold", thresholdSeen, text, problem)) {
            if (!problem.empty()) return ObjectsUsage(problem);
            if (!ParseWholeOption(text, 0, 255, value))
                return ObjectsUsage("--threshold takes a whole number from 0 to 255, not '" +
                                    ToUtf8(text) + "'");
            rule.threshold = static_cast<int>(value);
        } else if (TakeOption(args, i, L"--connectivity", connectivitySeen, text, problem)) {
            if (!problem.empty()) return ObjectsUsage(problem);
            if (text != L"4" && text != L"8")
                return ObjectsUsage("--connectivity takes 4 or 8, not '" + ToUtf8(text) + "'");
            rule.connectivity = text == L"4" ? 4 : 8;
        } else if (TakeOption(args, i, L"--min-area", minAreaSeen, text, problem)) {
            if (!problem.empty()) return ObjectsUsage(problem);
            if (!ParseWholeOption(text, 1, int64_t{1} << 40, value))
                return ObjectsUsage("--min-area takes a whole number of pixels from 1, not '" +
                                    ToUtf8(text) + "'");
            rule.minArea = value;
        } else if (TakeOption(args, i, L"--region", regionSeen, text, problem)) {
            if (!problem.empty()) return ObjectsUsage(problem);
            PixelRect rect;
            problem = ParseRegionOption(text, rect);
            if (!problem.empty()) return ObjectsUsage(problem);
            region = rect;
        } else if (TakeOption(args, i, L"--threads", threadsSeen, text, problem)) {
            if (!problem.empty()) return ObjectsUsage(problem);
            if (!ParseWholeOption(text, 1, 1024, value))
                return ObjectsUsage("--threads takes a whole number from 1 to 1024, not '" +
                                    ToUtf8(text) + "'");
            threads = static_cast<unsigned>(value);
        } else if (arg.starts_with(L"--")) {
            return ObjectsUsage("unknown option '" + ToUtf8(arg) + "'");
        } else if (!input.has_value()) {
            input = arg;
        } else {
            return ObjectsUsage("takes one input file");
        }
    }
    if (!input.has_value()) return ObjectsUsage("needs an input file");

    ImageRecord image;
    if (const int rc = LoadOrReport(image, *input); rc != kExitOk) return rc;
    const PixelRect rect = region.value_or(PixelRect{0, 0, image.Width(), image.Height()});
    if (!RectInsideImage(rect, image.Width(), image.Height())) {
        const std::string problem =
            NotInsideProblem("region", ToUtf8(FormatStepRect(rect)), image.Width(), image.Height());
        ClearImage(image);
        return ObjectsUsage(problem);
    }
    const std::vector<ImageObject> objects = FindObjects(image, rule, rect, WorkContext{threads});
    ClearImage(image);
    std::string text = ToUtf8(TabSeparated(ObjectColumns())) + "\n";
    for (const ImageObject& object : objects)
        text += ToUtf8(TabSeparated(ObjectRow(object))) + "\n";
    PrintOut(text);
    return kExitOk;
}
