// lumarin-batch profile IN X1,Y1,X2,Y2 | profile IN --region X,Y,W,H: the
// values along the line between two pixels, or the mean of each column of
// a rectangle (analysis/line_profile.h), as CSV on standard output; the
// text the window's plot copies.
#include <optional>
#include <string>

#include "analysis/line_profile.h"
#include "cli/analysis_options.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "commands/step_syntax.h"
#include "image/wide_text.h"

namespace {

const char kProfileSynopsis[] =
    "lumarin-batch profile IN X1,Y1,X2,Y2\n       lumarin-batch profile IN --region X,Y,W,H";

int ProfileUsage(const std::string& problem) {
    PrintErr("lumarin-batch profile: " + problem + "\nusage: " + kProfileSynopsis + "\n");
    return kExitUsage;
}

// Four whole numbers below 2^31 separated by commas, nothing else.
bool ParseLine(const std::wstring& text, int32_t ends[4]) {
    std::size_t at = 0;
    for (int k = 0; k < 4; ++k) {
        int64_t value = 0;
        std::size_t digits = 0;
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && digits < 11) {
            value = value * 10 + (text[at++] - L'0');
            ++digits;
        }
        if (digits == 0 || value > INT32_MAX) return false;
        ends[k] = static_cast<int32_t>(value);
        if (k < 3 && (at == text.size() || text[at++] != L',')) return false;
    }
    return at == text.size();
}

}  // namespace

int RunProfile(CliArgs args) {
    std::optional<std::wstring> input;
    std::optional<PixelRect> region;
    std::optional<std::wstring> line;
    bool regionSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        std::wstring text;
        std::string problem;
        if (TakeOption(args, i, L"--region", regionSeen, text, problem)) {
            if (!problem.empty()) return ProfileUsage(problem);
            PixelRect rect;
            problem = ParseRegionOption(text, rect);
            if (!problem.empty()) return ProfileUsage(problem);
            region = rect;
        } else if (arg.starts_with(L"--")) {
            return ProfileUsage("unknown option '" + ToUtf8(arg) + "'");
        } else if (!input.has_value()) {
            input = arg;
        } else if (!line.has_value()) {
            line = arg;
        } else {
            return ProfileUsage("takes one input file and one line");
        }
    }
    if (!input.has_value()) return ProfileUsage("needs an input file");
    if (line.has_value() == region.has_value())
        return ProfileUsage("takes either a line X1,Y1,X2,Y2 or --region X,Y,W,H");
    int32_t ends[4] = {};
    if (line.has_value() && !ParseLine(*line, ends))
        return ProfileUsage("the line takes X1,Y1,X2,Y2 (whole numbers), not '" + ToUtf8(*line) +
                            "'");

    ImageRecord image;
    if (const int rc = LoadOrReport(image, *input); rc != kExitOk) return rc;
    const int32_t width = image.Width(), height = image.Height();
    std::wstring csv;
    std::string problem;
    if (region.has_value()) {
        if (RectInsideImage(*region, width, height))
            csv = ColumnProfileCsv(ColumnProfile(image, *region));
        else
            problem = NotInsideProblem("region", ToUtf8(FormatStepRect(*region)), width, height);
    } else {
        if (ends[0] < width && ends[2] < width && ends[1] < height && ends[3] < height)
            csv = LineProfileCsv(LineProfile(image, ends[0], ends[1], ends[2], ends[3]));
        else
            problem = NotInsideProblem("line", ToUtf8(*line), width, height);
    }
    ClearImage(image);
    if (!problem.empty()) return ProfileUsage(problem);
    PrintOut(ToUtf8(csv));
    return kExitOk;
}
