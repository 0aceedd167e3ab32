// lumarin-batch's subcommand table, its usage text and the dispatch. Kept in
// the library, apart from the entry point in main.cpp, so that the tests call
// CliMain in-process.
#include <algorithm>
#include <string>

#include "cli/batch_options.h"
#include "cli/cli.h"
#include "cli/operation_plan.h"
#include "image/wide_text.h"
#include "lumarin_version.h"
#include "text/text.h"

// Matches the first argument against a table and calls that row's function with the remaining
// arguments; what the function returns is the exit code. The same table feeds the usage text, so a
// row's name decides what runs, while its synopsis, form and tail decide what help shows. A
// refused command line ends in UsageError or in CliMain's own fallbacks, which print that usage
// text to the error output.
int RunInfo(CliArgs args);
int RunConvert(CliArgs args);
int RunApply(CliArgs args);
int RunOps(CliArgs args);
int RunHistogram(CliArgs args);
int RunMeasure(CliArgs args);
int RunProfile(CliArgs args);

namespace {

int RunHelp(CliArgs) {
    PrintOut(UsageText());
    return kExitOk;
}

struct Subcommand {
    const char* name;
    const char* synopsis;  // the options of form follow it, then tail
    unsigned form;         // OptionForm; 0: no options
    const char* tail;
    int (*run)(CliArgs args);
};

// The lookup stops at the first row with a matching name, so the second row of a name that appears
// twice serves the usage text alone; both rows must therefore name the same function. A null
// synopsis keeps an alias out of the usage text.
constexpr Subcommand kSubcommands[] = {
    {"info", "info FILE", 0, "", RunInfo},
    {"convert", "convert IN OUT.bmp|OUT.png|OUT.jpg", kFormConvert, "", RunConvert},
    {"apply", "apply IN OUT.bmp|OUT.png|OUT.jpg OP[=VALUE[,VALUE]][@SEED][@region=X,Y,W,H] ...",
     kFormApplyOne, "", RunApply},
    {"apply", "apply -o DIR", kFormApplyMany,
     " OP[=VALUE[,VALUE]][@SEED][@region=X,Y,W,H] ... [-- INPUT...]", RunApply},
    {"ops", "ops [--ids]", 0, "", RunOps},
    {"histogram", "histogram IN", 0, "", RunHistogram},
    {"measure", "measure IN", kFormMeasure, "", RunMeasure},
    {"measure", "measure IN --objects", kFormObjects, "", RunMeasure},
    {"profile", "profile IN X1,Y1,X2,Y2", 0, "", RunProfile},
    {"profile", "profile IN --region X,Y,W,H", 0, "", RunProfile},
    {"version", "version", 0, "",
     [](CliArgs) {
         PrintOut("lumarin-batch " LUMARIN_VERSION_STRING "\n");
         return kExitOk;
     }},
    {"help", "help | --help | -h", 0, "", RunHelp},
    {"--help", nullptr, 0, "", RunHelp},
    {"-h", nullptr, 0, "", RunHelp},
};

// A synopsis with its options, folded before an option at about 96 columns.
std::string SynopsisLine(const Subcommand& sub) {
    constexpr std::size_t kWidth = 96;
    std::string options = OptionSynopsis(static_cast<OptionForm>(sub.form)) + sub.tail;
    std::string text = std::string("  lumarin-batch ") + sub.synopsis;
    std::size_t lineStart = 0;
    while (!options.empty()) {
        // The search starts at 1 because options usually begins with the very " [" that ended the
        // previous piece; a match at 0 would give an empty piece and the loop would not end.
        std::size_t next = options.find(" [", 1);
        // The "[-0]" inside "[--inputs-from FILE [-0]]" stays with it.
        while (next != std::string::npos && options.compare(next, 5, " [-0]") == 0)
            next = options.find(" [", next + 1);
        // The operations go to a line of their own.
        next = std::min(next, options.find(" OP", 1));
        // With no break left, next is npos: the piece is all that remains, and erasing it ends the
        // loop.
        const std::string piece = options.substr(0, next);
        options.erase(0, piece.size());
        // With 80 characters on the line, a piece of 17 makes 97 and moves down. The indent counts
        // as part of the new line, and a piece too long for a line is still written whole.
        if (text.size() - lineStart + piece.size() > kWidth) {
            text += "\n";
            lineStart = text.size();
            text += "       ";
        }
        text += piece;
    }
    return text + "\n";
}

}  // namespace

std::string UsageText() {
    std::string text = std::string(TextUtf8(TextId::kBatchUsageHeading)) + "\n";
    for (const Subcommand& sub : kSubcommands)
        if (sub.synopsis != nullptr) text += SynopsisLine(sub);
    text += TextUtf8(TextId::kBatchUsageApply);
    text += std::string(TextUtf8(TextId::kBatchUsageOptions)) + "\n";
    text += OptionHelp();
    text += TextUtf8(TextId::kBatchUsageExitCodes);
    text += std::string(TextUtf8(TextId::kBatchValidOperations)) + "\n";
    return text + OperationList();
}

int UsageError(const std::string& subcommand, const std::string& problem) {
    PrintErr("lumarin-batch " + subcommand + ": " + problem + "\n" + UsageText());
    return kExitUsage;
}

int CliMain(CliArgs args) {
    // The text is the one that help prints, but here it goes to the error output with the usage
    // code, so a script does not take an empty command line for success.
    if (args.empty()) {
        PrintErr(UsageText());
        return kExitUsage;
    }
    const std::string name = ToUtf8(args[0]);
    for (const Subcommand& sub : kSubcommands)
        if (name == sub.name) return sub.run(args.subspan(1));
    PrintErr("lumarin-batch: " + FormatTextUtf8(TextId::kBatchUnknownCommand, {name}) + "\n" +
             UsageText());
    return kExitUsage;
}
