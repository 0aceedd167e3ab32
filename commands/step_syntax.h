// How one operation is written on lumarin-batch apply's command line:
//
//   NAME[=VALUE[,VALUE]][@SEED][@region=X,Y,W,H]
//
// The marks, and the way values and seeds are written, live here only, so
// that the batch tool that reads these words and the history that writes them
// cannot drift apart. The reading itself stays with the batch tool
// (cli/operation_plan.cpp); this file holds the marks it splits at and the
// writing, which the tests check against that reading, and the one reading
// of a rectangle, which crop's own values share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/command_table.h"
#include "image/pixel_rect.h"

constexpr wchar_t kStepValuesMark = L'=';
constexpr wchar_t kStepValueSeparator = L',';
constexpr wchar_t kStepSeedMark = L'@';
// Last in a word: the rectangle that the step changes (CommandArgs::region).
constexpr std::wstring_view kStepRegionMark = L"@region=";

// The values of a word after its "=", split at every comma ("" gives one
// empty value, "1,,2" three). Views into text.
std::vector<std::wstring_view> SplitStepValues(std::wstring_view text);

// A slot value as the shortest decimal text that the parameter text rule
// (param_text.h) reads back as the very same double.
std::wstring FormatStepValue(double value);

// The word for command with the values of its enabled slots, for a command
// that uses the random source "@" and the seed, and with a region (of a row
// that is not kWholeImage) "@region=" and the rectangle.
std::wstring FormatStepWord(const ProcessingCommand& command, const CommandArgs& args);

// A rectangle as "X,Y,W,H", and back: four whole decimal numbers below 2^31,
// W and H at least 1, nothing else (no sign, no blanks). False leaves rect
// unchanged.
std::wstring FormatStepRect(const PixelRect& rect);
bool ParseStepRect(std::wstring_view text, PixelRect& rect);
