// The process's environment for the language rules (language_system.h).
#include "text/language_system.h"

#include <cstdlib>

// Fills BatchEnvironment for BatchLanguage without judging it: getenv gives null for an unset
// variable, and its pointers stay the environment's property.
BatchEnvironment CurrentBatchEnvironment() {
    BatchEnvironment environment;
    environment.lumarinLang = std::getenv("LUMARIN_LANG");
    environment.lcAll = std::getenv("LC_ALL");
    environment.lcMessages = std::getenv("LC_MESSAGES");
    environment.lang = std::getenv("LANG");
    environment.displayLanguageId = DisplayLanguageId();
    return environment;
}
