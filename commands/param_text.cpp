// The parameter dialog's text-to-value rule (see param_text.h). The decimal
// prefix is extracted by hand and converted with strtod in the "C" notation,
// so that neither the locale's decimal comma nor strtod's hexadecimal, "inf"
// and "nan" forms can change what a user's text means.
#include "commands/param_text.h"

#include <cstdlib>
#include <string>

namespace {

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}
bool IsBlank(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

}  // namespace

double ParseParamText(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::string number;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        number += static_cast<char>(text[i++]);
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) number += static_cast<char>(text[i++]), ++digits;
    if (i < text.size() && text[i] == L'.') {
        number += '.';
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            number += static_cast<char>(text[i++]), ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when at least one digit follows "e", "e+" or "e-".
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == L'+' || text[j] == L'-'))
            exponent += static_cast<char>(text[j++]);
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) exponent += static_cast<char>(text[j++]);
            number += exponent;
        }
    }
    // Out of range: strtod gives +-HUGE_VAL (infinity), which clamps to the bound.
    return std::strtod(number.c_str(), nullptr);
}

double ClampParamValue(double value, double minValue, double maxValue) {
    if (value > maxValue) value = maxValue;
    if (value < minValue) value = minValue;
    return value;
}
