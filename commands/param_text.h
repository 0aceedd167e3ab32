// The text-to-value rule of the parameter dialog, shared with lumarin-batch so
// that both clamp alike: leading white space is skipped, the longest prefix
// that forms a decimal number (sign, digits, "." decimal point, exponent) is
// converted, else 0; a number beyond the range of a double becomes +-infinity
// and so clamps to the bound. Then the value is clamped to max, then to min.
#pragma once

#include <string_view>

double ParseParamText(std::wstring_view text);
double ClampParamValue(double value, double minValue, double maxValue);
inline double ParamValueFromText(std::wstring_view text, double minValue, double maxValue) {
    return ClampParamValue(ParseParamText(text), minValue, maxValue);
}
