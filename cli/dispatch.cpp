// lumarin-batch's subcommand table and dispatch. Kept in the library, apart
// from the entry point in main.cpp, so that the tests call CliMain in-process.
#include <string>

#include "cli/cli.h"
#include "image/wide_text.h"
#include "lumarin_version.h"

int RunInfo(CliArgs args);
int RunConvert(CliArgs args);
int RunApply(CliArgs args);
int RunOps(CliArgs args);
int RunHistogram(CliArgs args);
int RunMeasure(CliArgs args);
int RunProfile(CliArgs args);

namespace {

struct Subcommand {
    const char* name;
    const char* synopsis;
    int (*run)(CliArgs args);
};

constexpr Subcommand kSubcommands[] = {
    {"info", "info FILE", RunInfo},
    {"convert", "convert IN OUT.bmp|OUT.png", RunConvert},
    {"apply",
     "apply IN OUT.bmp|OUT.png OP[=VALUE[,VALUE]][@SEED][@region=X,Y,W,H] ... [--seed N] "
     "[--threads N]\n"
     "  lumarin-batch apply -o DIR [-j N] [-r] [--format bmp|png] [--seed N] OP... -- INPUT...",
     RunApply},
    {"ops", "ops", RunOps},
    {"histogram", "histogram IN", RunHistogram},
    {"measure",
     "measure IN [--region X,Y,W,H]\n"
     "  lumarin-batch measure IN --objects [--threshold T] [--dark] [--connectivity 4|8] "
     "[--min-area A] [--region X,Y,W,H] [--threads N]",
     RunMeasure},
    {"profile", "profile IN X1,Y1,X2,Y2 | profile IN --region X,Y,W,H", RunProfile},
    {"version", "version",
     [](CliArgs) {
         PrintOut("lumarin-batch " LUMARIN_VERSION_STRING "\n");
         return kExitOk;
     }},
};

int Usage() {
    std::string text = "usage:\n";
    for (const Subcommand& sub : kSubcommands)
        text += std::string("  lumarin-batch ") + sub.synopsis + "\n";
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
