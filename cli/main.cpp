// lumarin-batch's entry point and subcommand dispatch.
#include <vector>

#include "cli/cli.h"
#include "image/memory.h"
#include "image/wide_text.h"
#include "lumarin_version.h"

int RunInfo(CliArgs args);
int RunConvert(CliArgs args);

namespace {

struct Subcommand {
    const char* name;
    const char* synopsis;
    int (*run)(CliArgs args);
};

constexpr Subcommand kSubcommands[] = {
    {"info", "info FILE.bmp", RunInfo},
    {"convert", "convert IN.bmp OUT.bmp", RunConvert},
    {"version", "version", [](CliArgs) {
         PrintOut("lumarin-batch " LUMARIN_VERSION_STRING "\n");
         return kExitOk;
     }},
};

int Usage() {
    std::string text = "usage:\n";
    for (const Subcommand& sub : kSubcommands) text += std::string("  lumarin-batch ") + sub.synopsis + "\n";
    PrintErr(text);
    return kExitUsage;
}

}  // namespace

int CliMain(CliArgs args) {
    if (args.empty()) return Usage();
    const std::string name = ToUtf8(args[0]);
    for (const Subcommand& sub : kSubcommands)
        if (name == sub.name) return sub.run(args.subspan(1));
    PrintErr("lumarin-batch: unknown command '" + name + "'\n");
    return Usage();
}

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
