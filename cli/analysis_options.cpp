// The shared option reading of measure --objects and profile (analysis_options.h).
#include "cli/analysis_options.h"

#include "commands/step_syntax.h"
#include "image/wide_text.h"

// Reads options and their values for commands that walk their arguments, and words the messages
// for bad ones. TakeOption returns true even when it sets problem, so a caller has to check
// problem as well. A repeated option still consumes its value and overwrites text.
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

bool ParseWholeOption(const std::wstring& text, int64_t low, int64_t high, int64_t& value) {
    // Eighteen digits stay below the int64_t limit of about 9.2e18, so the sum cannot overflow.
    // Leading zeros count towards the 18.
    if (text.empty() || text.size() > 18) return false;
    int64_t v = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        v = v * 10 + (c - L'0');
    }
    // value is written only after this check, so a refused text leaves it as it was.
    if (v < low || v > high) return false;
    value = v;
    return true;
}

std::string ParseRegionOption(const std::wstring& text, PixelRect& rect) {
    if (ParseStepRect(text, rect)) return {};
    return "--region takes X,Y,W,H (whole numbers, W and H at least 1), not '" + ToUtf8(text) + "'";
}

std::string NotInsideProblem(const std::string& what, const std::string& text, int32_t width,
                             int32_t height) {
    return "the " + what + " " + text + " does not lie inside the " + std::to_string(width) +
           " x " + std::to_string(height) + " image";
}
