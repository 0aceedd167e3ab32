// POSIX systems have no display language apart from the locale variables,
// which CurrentBatchEnvironment reads (language_system.h).
#include "text/language_system.h"

std::optional<uint16_t> DisplayLanguageId() {
    return std::nullopt;
}
