// Writing one operation of lumarin-batch apply's command line (step_syntax.h).
#include "commands/step_syntax.h"

#include <charconv>
#include <system_error>

std::wstring FormatStepValue(double value) {
    // Shortest round trip: the fewest digits that strtod turns back into
    // exactly this double, in plain or exponent notation, never "inf" or
    // "nan" (slot values are clamped into finite ranges).
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    if (result.ec != std::errc()) return L"0";
    return std::wstring(text, result.ptr);
}

std::wstring FormatStepWord(const ProcessingCommand& command, const CommandArgs& args) {
    std::wstring word;
    for (const char* c = command.batchName; *c != '\0'; ++c) word += static_cast<wchar_t>(*c);
    if (command.formatValues != nullptr) {
        const std::wstring values = command.formatValues(args);
        if (!values.empty()) word += kStepValuesMark + values;
    } else {
        bool first = true;
        for (int slot = 0; slot < kParamSlotCount; ++slot) {
            if (!command.slots[slot].enabled) continue;
            word += first ? kStepValuesMark : kStepValueSeparator;
            word += FormatStepValue(args.values[slot]);
            first = false;
        }
    }
    if (command.usesSeed) word += kStepSeedMark + std::to_wstring(args.seed);
    return word;
}
