// lumarin-batch's entry point; the subcommands and their dispatch are in dispatch.cpp.
#include <vector>

#include "cli/cli.h"
#include "image/memory.h"
#include "image/wide_text.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    InstallOutOfMemoryHandler();
    PrepareConsole();
    std::vector<std::wstring> args(argv + 1, argv + argc);
    return CliMain(args);
}
#else
int main(int argc, char** argv) {
    InstallOutOfMemoryHandler();
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.push_back(FromUtf8(argv[i]));
    return CliMain(args);
}
#endif
