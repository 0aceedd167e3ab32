// How one operation is written on lumarin-batch apply's command line:
//
//   NAME[=VALUE[,VALUE]][@SEED]
//
// The marks, and the way values and seeds are written, live here only, so
// that the batch tool that reads these words and the history that writes them
// cannot drift apart. The reading itself stays with the batch tool
// (cli/apply_command.cpp); this file holds the marks it splits at and the
// writing, which the tests check against that reading.
#pragma once

#include <string>

#include "commands/command_table.h"

constexpr wchar_t kStepValuesMark = L'=';
constexpr wchar_t kStepValueSeparator = L',';
constexpr wchar_t kStepSeedMark = L'@';

// A slot value as the shortest decimal text that the parameter text rule
// (param_text.h) reads back as the very same double.
std::wstring FormatStepValue(double value);

// The word for command with the values of its enabled slots and, for a
// command that uses the random source, "@" and the seed.
std::wstring FormatStepWord(const ProcessingCommand& command, const CommandArgs& args);
