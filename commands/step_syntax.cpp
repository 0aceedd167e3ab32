// Writing one operation of lumarin-batch apply's command line (step_syntax.h).
#include "commands/step_syntax.h"

#include <charconv>
#include <cstdint>
#include <system_error>

// Each pass cuts off the text before the next comma; the views stay valid only as long as the
// caller's characters do.
std::vector<std::wstring_view> SplitStepValues(std::wstring_view text) {
    std::vector<std::wstring_view> values;
    for (;;) {
        const std::size_t comma = text.find(kStepValueSeparator);
        // With no comma left, comma is npos and substr takes the whole rest, so the last value is
        // stored before the return.
        values.push_back(text.substr(0, comma));
        if (comma == std::wstring_view::npos) return values;
        text.remove_prefix(comma + 1);
    }
}

std::wstring FormatStepValue(double value) {
    // Shortest round trip: the fewest digits that strtod turns back into
    // exactly this double, in plain or exponent notation, never "inf" or
    // "nan" (slot values are clamped into finite ranges).
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    if (result.ec != std::errc()) return L"0";
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    return std::wstring(text, result.ptr);
}

std::wstring FormatStepWord(const ProcessingCommand& command, const CommandArgs& args) {
    std::wstring word;
    for (const char* c = command.batchName; *c != '\0'; ++c) word += static_cast<wchar_t>(*c);
    // A row's own formatValues takes precedence over its slots; an empty result leaves out the "="
    // as well.
    if (command.formatValues != nullptr) {
        const std::wstring values = command.formatValues(args);
        if (!values.empty()) word += kStepValuesMark + values;
    } else {
        bool first = true;
        for (int slot = 0; slot < kParamSlotCount; ++slot) {
            // A disabled slot leaves no empty place: slots 0 and 2 enabled with 3 and 0.5 give
            // "=3,0.5".
            if (!command.slots[slot].enabled) continue;
            word += first ? kStepValuesMark : kStepValueSeparator;
            word += FormatStepValue(args.values[slot]);
            first = false;
        }
    }
    if (command.usesSeed) word += kStepSeedMark + std::to_wstring(args.seed);
    if (args.region.has_value() && command.scope != CommandScope::kWholeImage)
        word += std::wstring(kStepRegionMark) + FormatStepRect(*args.region);
    return word;
}

std::wstring FormatStepRect(const PixelRect& rect) {
    // The leading wstring makes every + a concatenation; a separator added to a bare number would
    // be integer arithmetic.
    return std::to_wstring(rect.x) + kStepValueSeparator + std::to_wstring(rect.y) +
           kStepValueSeparator + std::to_wstring(rect.width) + kStepValueSeparator +
           std::to_wstring(rect.height);
}

bool ParseStepRect(std::wstring_view text, PixelRect& rect) {
    int32_t numbers[4];
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != kStepValueSeparator) return false;
            ++at;
        }
        const std::size_t start = at;
        int64_t value = 0;
        // Eleven digits at most keep value far inside int64_t, so the INT32_MAX test below sees
        // the true number; a twelfth digit stays unread and fails the next separator or end check.
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && at - start < 11) {
            value = value * 10 + (text[at] - L'0');
            ++at;
        }
        // No digit read means an empty field, a sign or a blank.
        if (at == start || value > INT32_MAX) return false;
        numbers[i] = static_cast<int32_t>(value);
    }
    if (at != text.size() || numbers[2] < 1 || numbers[3] < 1) return false;
    rect = {numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}
