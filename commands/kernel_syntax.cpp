// The custom kernel as text (kernel_syntax.h).
#include "commands/kernel_syntax.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "image/wide_text.h"
#include "text/text.h"

namespace {

// Turns a custom convolution kernel to and from its three forms: the one-line step text, the
// dialog's rows of numbers and the flat list in CommandArgs::extra. The text parsers cut their
// input with Split and send each number through ParseKernelNumber, so they accept the same
// notation, and the writers send doubles through FormatKernelNumber, which produces that notation.
// IsOddSide is the shared test for a side's length. ParseKernelText and KernelFromArgs fill the
// caller's kernel only after their checks have passed, whereas ParseKernelRows returns its problem
// together with whatever it had gathered.
bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Blanks between the dialog's numbers: space, tab, the ideographic space.
bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\u3000';
}

// Takes a double because KernelFromArgs tests raw list entries with it. The range tests come
// first, so the cast to int sees only small whole values; NaN fails the first comparison, and so
// does the -1 from ParseSide.
bool IsOddSide(double side) {
    return side >= 1 && side <= kCustomKernelMaxSide && side == std::floor(side) &&
           static_cast<int>(side) % 2 == 1;
}

// "N" in "NxM": a whole number of up to two digits; -1 for anything else.
int ParseSide(std::wstring_view text) {
    // Two digits at most also keep the sum below from overflowing.
    if (text.empty() || text.size() > 2) return -1;
    int value = 0;
    for (wchar_t c : text) {
        if (!IsDigit(c)) return -1;
        value = value * 10 + (c - L'0');
    }
    return value;
}

// The parts are views into text, so they must not outlive its characters. The result is never
// empty: "1,,2" gives "1", "" and "2", and an empty text gives one empty part.
std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator) {
    std::vector<std::wstring_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        // Without a further separator, at is npos and substr takes the whole rest.
        parts.push_back(text.substr(0, at));
        if (at == std::wstring_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on "'" + text.
std::string Quoted(std::wstring_view text) {
    std::string quoted = "'";
    quoted += ToUtf8(text);
    quoted += "'";
    return quoted;
}

const char kSynopsis[] = "kernel=WxH:C1,C2,...[,div=D][,off=O]";

}  // namespace

// Leaves value untouched on failure. The scan admits only digits and points after the optional
// minus, which keeps exponents, "inf" and hexadecimal away from strtod.
bool ParseKernelNumber(std::wstring_view text, double& value) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == L'-') ++i;
    std::size_t digits = 0, points = 0;
    for (std::size_t j = i; j < text.size(); ++j) {
        if (IsDigit(text[j]))
            ++digits;
        else if (text[j] == L'.')
            ++points;
        else
            return false;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "-", "." and the
    // empty text fail.
    if (digits == 0 || points > 1) return false;
    std::string narrow;
    // Narrowing loses nothing, since only ASCII characters got through the scan.
    for (wchar_t c : text) narrow += static_cast<char>(c);
    const double parsed = std::strtod(narrow.c_str(), nullptr);
    // A long enough run of digits overflows to infinity in strtod and is refused here.
    if (!std::isfinite(parsed)) return false;
    value = parsed == 0 ? 0 : parsed;  // no "-0"
    return true;
}

std::wstring FormatKernelNumber(double value) {
    char text[400];
    // Given no precision, to_chars writes the fewest digits that read back to the same double; the
    // fixed format avoids an exponent, which ParseKernelNumber would refuse.
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return L"0";
    // to_chars adds no terminating null, so the end must come from result.ptr.
    return std::wstring(text, result.ptr);
}

// Parsing and formatting both call this on the coefficients in the same order, so the rounded sums
// agree and FormatKernelText can compare exactly. For -1,2,-1 the sum is 0 and the divisor 1.
double DefaultKernelDivisor(const std::vector<double>& coefficients) {
    double sum = 0;
    for (double c : coefficients) sum += c;
    return sum == 0 ? 1 : sum;
}

std::string ParseKernelText(std::wstring_view text, CustomKernel& kernel) {
    const std::size_t colon = text.find(L':');
    if (text.empty() || colon == std::wstring_view::npos)
        return FormatTextUtf8(TextId::kStepNeedsKernel, {kSynopsis});
    const std::wstring_view size = text.substr(0, colon);
    const std::size_t cross = size.find_first_of(L"xX");
    // A missing cross gives -1 for both sides, which IsOddSide rejects. The first cross splits, so
    // in "3x3x3" the height text is "3x3", too long for ParseSide.
    const int width = cross == std::wstring_view::npos ? -1 : ParseSide(size.substr(0, cross));
    const int height = cross == std::wstring_view::npos ? -1 : ParseSide(size.substr(cross + 1));
    if (!IsOddSide(width) || !IsOddSide(height))
        return FormatTextUtf8(TextId::kStepKernelSize, {Quoted(size)});

    std::vector<double> coefficients;
    bool hasDivisor = false, hasOffset = false;
    double divisor = 0, offset = 0;
    for (std::wstring_view part : Split(text.substr(colon + 1), L',')) {
        const std::string shown = Quoted(part);
        const bool isDivisor = part.starts_with(L"div=");
        const bool isOffset = part.starts_with(L"off=");
        if (isDivisor || isOffset) {
            // The references let one branch serve both words: seen catches a repeat, and value
            // below writes to the matching variable.
            bool& seen = isDivisor ? hasDivisor : hasOffset;
            if (seen)
                return TextUtf8(isDivisor ? TextId::kStepDivisorTwice : TextId::kStepOffsetTwice);
            seen = true;
            double& value = isDivisor ? divisor : offset;
            // Skips the four characters of "div=" or "off="; with nothing after them the number is
            // empty and refused.
            if (!ParseKernelNumber(part.substr(4), value))
                return FormatTextUtf8(TextId::kStepNotDecimalEnd, {shown});
            continue;
        }
        double value = 0;
        // Any other word ends up here too, as does the empty part of "3x3:" or of a trailing
        // comma.
        if (!ParseKernelNumber(part, value))
            return FormatTextUtf8(TextId::kStepNotCoefficient, {shown});
        // Tested after the number has parsed, so an unreadable word behind div= is reported as
        // such and not as a misplaced coefficient.
        if (hasDivisor || hasOffset) return TextUtf8(TextId::kStepCoefficientsFirst);
        coefficients.push_back(value);
    }
    const std::size_t wanted = static_cast<std::size_t>(width) * height;
    if (coefficients.size() != wanted)
        return FormatTextUtf8(TextId::kStepCoefficientCount,
                              {std::to_string(width), std::to_string(height),
                               std::to_string(wanted), std::to_string(coefficients.size())});
    // divisor is also 0 when div= was not given, hence the test of hasDivisor.
    if (hasDivisor && divisor == 0) return TextUtf8(TextId::kStepDivisorZero);
    if (offset < -255 || offset > 255) return TextUtf8(TextId::kStepOffsetRange);
    kernel.width = width;
    kernel.height = height;
    // Must stay ahead of the move below, which empties the coefficients that the default is summed
    // from.
    kernel.divisor = hasDivisor ? divisor : DefaultKernelDivisor(coefficients);
    kernel.coefficients = std::move(coefficients);
    kernel.offset = offset;
    return {};
}

std::wstring FormatKernelText(const CustomKernel& kernel) {
    std::wstring text =
        std::to_wstring(kernel.width) + L"x" + std::to_wstring(kernel.height) + L":";
    for (std::size_t i = 0; i < kernel.coefficients.size(); ++i) {
        if (i > 0) text += L",";
        text += FormatKernelNumber(kernel.coefficients[i]);
    }
    // Leaving out the default loses nothing, as ParseKernelText sums it again: 1,2,1 with divisor
    // 4 becomes "3x1:1,2,1", with divisor 1 "3x1:1,2,1,div=1".
    if (kernel.divisor != DefaultKernelDivisor(kernel.coefficients))
        text += L",div=" + FormatKernelNumber(kernel.divisor);
    if (kernel.offset != 0) text += L",off=" + FormatKernelNumber(kernel.offset);
    return text;
}

KernelRows ParseKernelRows(std::wstring_view text) {
    KernelRows rows;
    int row = 0;
    for (std::wstring_view line : Split(text, L'\n')) {
        // Splitting at the line feed leaves the carriage return of a CR LF pair on the line, where
        // it would spoil the last number.
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        std::vector<double> values;
        std::size_t i = 0;
        while (i < line.size()) {
            if (IsBlank(line[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < line.size() && !IsBlank(line[end])) ++end;
            double value = 0;
            if (!ParseKernelNumber(line.substr(i, end - i), value)) {
                rows.problem = KernelRowsProblem::kNotANumber;
                // row still counts the finished rows, so this one is the next.
                rows.row = row + 1;
                return rows;
            }
            values.push_back(value);
            i = end;
        }
        // Blank lines do not advance row, so reported row numbers count only lines with content.
        if (values.empty()) continue;
        ++row;
        if (row == 1) rows.width = static_cast<int>(values.size());
        if (static_cast<int>(values.size()) != rows.width) {
            rows.problem = KernelRowsProblem::kUnevenRow;
            rows.row = row;
            return rows;
        }
        rows.coefficients.insert(rows.coefficients.end(), values.begin(), values.end());
    }
    rows.height = row;
    // Emptiness is tested first because a width of 0 would otherwise be reported as a bad width.
    if (row == 0)
        rows.problem = KernelRowsProblem::kEmpty;
    else if (!IsOddSide(rows.width))
        rows.problem = KernelRowsProblem::kWidth;
    else if (!IsOddSide(rows.height))
        rows.problem = KernelRowsProblem::kHeight;
    return rows;
}

std::wstring FormatKernelRows(int width, const std::vector<double>& coefficients) {
    std::wstring text;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        // With width 3 the break comes before coefficients 3, 6 and so on. width is the modulus,
        // so it must not be 0 once there are two coefficients.
        if (i > 0) text += i % static_cast<std::size_t>(width) == 0 ? L"\r\n" : L" ";
        text += FormatKernelNumber(coefficients[i]);
    }
    return text;
}

// A 3x1 kernel 1,2,1 with divisor 4 and offset 0 becomes 3,1,1,2,1,4,0.
void KernelToArgs(const CustomKernel& kernel, CommandArgs& args) {
    args.extra.clear();
    args.extra.push_back(kernel.width);
    args.extra.push_back(kernel.height);
    args.extra.insert(args.extra.end(), kernel.coefficients.begin(), kernel.coefficients.end());
    args.extra.push_back(kernel.divisor);
    args.extra.push_back(kernel.offset);
}

bool KernelFromArgs(const CommandArgs& args, CustomKernel& kernel) {
    const std::vector<double>& extra = args.extra;
    if (extra.size() < 2 || !IsOddSide(extra[0]) || !IsOddSide(extra[1])) return false;
    const int width = static_cast<int>(extra[0]), height = static_cast<int>(extra[1]);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // The 4 stands for width, height, divisor and offset. The exact size must be confirmed before
    // the divisor behind the coefficients is read.
    if (extra.size() != count + 4 || extra[count + 2] == 0) return false;
    kernel.width = width;
    kernel.height = height;
    kernel.coefficients.assign(extra.begin() + 2, extra.begin() + 2 + count);
    kernel.divisor = extra[count + 2];
    kernel.offset = extra[count + 3];
    return true;
}
