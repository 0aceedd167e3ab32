// lumarin-batch profile IN X1,Y1,X2,Y2 | profile IN --region X,Y,W,H: the
// values along the line between two pixels, or the mean of each column of
// a rectangle (analysis/line_profile.h), as CSV on standard output; the
// text the window's plot copies.
#include <optional>
#include <string>
#include <vector>

#include "analysis/line_profile.h"
#include "cli/batch_options.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "commands/step_syntax.h"
#include "image/wide_text.h"
#include "text/text.h"

namespace {

// Four whole numbers below 2^31 separated by commas, nothing else.
bool ParseLine(const std::wstring& text, int32_t ends[4]) {
    std::size_t at = 0;
    for (int k = 0; k < 4; ++k) {
        int64_t value = 0;
        std::size_t digits = 0;
        // Stopping after 11 digits keeps value at or below 99999999999, far from overflowing 64
        // bits. A twelfth digit is then refused, either by the range test or because it stands
        // where a comma or the end belongs.
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && digits < 11) {
            value = value * 10 + (text[at++] - L'0');
            ++digits;
        }
        // No digits covers an empty number as in "1,,2,3", and also a sign or a space, so accepted
        // values are never negative.
        if (digits == 0 || value > INT32_MAX) return false;
        ends[k] = static_cast<int32_t>(value);
        // The end of the text is tested before the character is read, and the increment steps over
        // the comma to the next number.
        if (k < 3 && (at == text.size() || text[at++] != L',')) return false;
    }
    return at == text.size();
}

int ProfileUsage(const std::string& problem) {
    return UsageError("profile", problem);
}

}  // namespace

int RunProfile(CliArgs args) {
    BatchOptions options;
    if (const std::string problem = ReadOptions(args, kFormProfile, options); !problem.empty())
        return ProfileUsage(problem);
    const std::vector<std::wstring>& words = options.words;
    if (words.empty()) return ProfileUsage(TextUtf8(TextId::kBatchNeedsInput));
    if (words.size() > 2) return ProfileUsage(TextUtf8(TextId::kBatchOneInputOneLine));
    const std::wstring& input = words[0];
    const std::optional<PixelRect>& region = options.region;
    const std::optional<std::wstring> line =
        words.size() == 2 ? std::optional<std::wstring>(words[1]) : std::nullopt;
    // Equal means that both were given or neither, so exactly one of the two gets past this point.
    if (line.has_value() == region.has_value())
        return ProfileUsage("takes either a line X1,Y1,X2,Y2 or --region X,Y,W,H");
    // The line is parsed before the image is loaded, so a malformed one is refused without reading
    // the file. With --region the zeros stay and are not used.
    int32_t ends[4] = {};
    if (line.has_value() && !ParseLine(*line, ends))
        return ProfileUsage("the line takes X1,Y1,X2,Y2 (whole numbers), not '" + ToUtf8(*line) +
                            "'");

    ImageRecord image;
    if (const int rc = LoadOrReport(image, input); rc != kExitOk) return rc;
    const int32_t width = image.Width(), height = image.Height();
    std::wstring csv;
    // Collects a refusal instead of returning it at once, so that both branches pass through the
    // one ClearImage below.
    std::string problem;
    if (region.has_value()) {
        if (RectInsideImage(*region, width, height))
            csv = ColumnProfileCsv(ColumnProfile(image, *region));
        else
            problem = NotInsideImage(TextId::kBatchRegionNotInside, ToUtf8(FormatStepRect(*region)),
                                     width, height);
    } else {
        // Upper bounds are enough, because ParseLine yields no negative numbers. In an image 640
        // wide, x may be 639 but not 640.
        if (ends[0] < width && ends[2] < width && ends[1] < height && ends[3] < height)
            csv = LineProfileCsv(LineProfile(image, ends[0], ends[1], ends[2], ends[3]));
        else
            problem = NotInsideImage(TextId::kBatchLineNotInside, ToUtf8(*line), width, height);
    }
    ClearImage(image);
    if (!problem.empty()) return ProfileUsage(problem);
    PrintOut(ToUtf8(csv));
    return kExitOk;
}
