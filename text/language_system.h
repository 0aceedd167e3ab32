// What the system says about the user's language, for the rules of
// language_rules.h: the Windows call stands in language_system_win.cpp, the
// POSIX side in language_system_posix.cpp.
#pragma once

#include <cstdint>
#include <optional>

#include "text/language_rules.h"

// The user's display language (GetUserDefaultUILanguage) on Windows; none elsewhere.
std::optional<uint16_t> DisplayLanguageId();

// LUMARIN_LANG, LC_ALL, LC_MESSAGES and LANG as the process has them, and
// the display language.
BatchEnvironment CurrentBatchEnvironment();
