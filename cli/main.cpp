// lumarin-batch's entry point: the language first (LUMARIN_LANG, then the
// display language on Windows or the locale variables elsewhere), then the
// subcommands, whose dispatch is in dispatch.cpp.
#include <vector>

#include "cli/cli.h"
#include "image/memory.h"
#include "image/wide_text.h"
#include "text/language_system.h"
#include "text/text.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    SetLanguage(BatchLanguage(CurrentBatchEnvironment()));
    InstallOutOfMemoryHandler();
    PrepareConsole();
    std::vector<std::wstring> args(argv + 1, argv + argc);
    return CliMain(args);
}
#else
int main(int argc, char** argv) {
    SetLanguage(BatchLanguage(CurrentBatchEnvironment()));
    InstallOutOfMemoryHandler();
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.push_back(FromUtf8(argv[i]));
    return CliMain(args);
}
#endif
