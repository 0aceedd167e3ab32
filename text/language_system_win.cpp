// The display language on Windows (language_system.h).
#include <windows.h>

#include "text/language_system.h"

std::optional<uint16_t> DisplayLanguageId() {
    return static_cast<uint16_t>(GetUserDefaultUILanguage());
}
