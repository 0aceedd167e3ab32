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

// A whole decimal number from low to high and nothing else.
bool ParseWhole(const std::wstring& text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    int64_t v = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        v = v * 10 + (c - L'0');
    }
    if (v < low || v > high) return false;
    value = v;
    return true;
}

// Reads "--name VALUE" or "--name=VALUE" at args[i] into text, moving i past
// the value. False when args[i] is not that option; problem is set when its
// value is missing or the option comes twice.
bool TakeOption(CliArgs args, std::size_t& i, const std::wstring& name, bool& seen,
                std::wstring& text, std::string& problem) {
    const std::wstring& arg = args[i];
    const std::wstring withEquals = name + L"=";
    if (arg != name && !arg.starts_with(withEquals)) return false;
    if (seen) problem = ToUtf8(name) + " given twice";
    seen = true;
    if (arg != name) {
        text = arg.substr(withEquals.size());
    } else if (i + 1 < args.size()) {
        text = args[++i];
    } else if (problem.empty()) {
        problem = ToUtf8(name) + " needs a value";
    }
    return true;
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
            if (!ParseWhole(text, 0, 255, value))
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
            if (!ParseWhole(text, 1, int64_t{1} << 40, value))
                return ObjectsUsage("--min-area takes a whole number of pixels from 1, not '" +
                                    ToUtf8(text) + "'");
            rule.minArea = value;
        } else if (TakeOption(args, i, L"--region", regionSeen, text, problem)) {
            if (!problem.empty()) return ObjectsUsage(problem);
            PixelRect rect;
            if (!ParseStepRect(text, rect))
                return ObjectsUsage(
                    "--region takes X,Y,W,H (whole numbers, W and H at least 1), not '" +
                    ToUtf8(text) + "'");
            region = rect;
        } else if (TakeOption(args, i, L"--threads", threadsSeen, text, problem)) {
            if (!problem.empty()) return ObjectsUsage(problem);
            if (!ParseWhole(text, 1, 1024, value))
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
        const std::string size =
            std::to_string(image.Width()) + " x " + std::to_string(image.Height());
        ClearImage(image);
        return ObjectsUsage("the region " + ToUtf8(FormatStepRect(rect)) +
                            " does not lie inside the " + size + " image");
    }
    const std::vector<ImageObject> objects = FindObjects(image, rule, rect, WorkContext{threads});
    ClearImage(image);
    std::string text = ToUtf8(TabSeparated(ObjectColumns())) + "\n";
    for (const ImageObject& object : objects) text += ToUtf8(TabSeparated(ObjectRow(object))) + "\n";
    PrintOut(text);
    return kExitOk;
}
