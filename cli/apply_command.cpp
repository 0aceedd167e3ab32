// lumarin-batch apply and ops: the processing commands of the image menu from
// the command line, read from the command table, so that every row the table
// gains is a batch operation too.
//
//   apply IN.bmp OUT.bmp OP[=VALUE[,VALUE]][@SEED] ... [--seed N]
//
// Every operation is checked before the input is read, so a usage error
// writes nothing. Values go through the parameter dialog's own text rule and
// clamp to their slot's range. A noise operation draws from its own "@SEED"
// when it has one (the window writes each noise step's seed so), else from
// the one --seed (by default the clock in seconds, as two commands of the
// window within one second would). The marks are step_syntax.h's.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_files.h"
#include "commands/command_table.h"
#include "commands/param_text.h"
#include "commands/step_syntax.h"
#include "image/wide_text.h"
#include "ops/random_source.h"

namespace {

struct PlannedStep {
    const ProcessingCommand* command;
    CommandArgs args;
    bool ownSeed;  // "@SEED" was written: it wins over --seed
};

bool IsApplyOperation(const ProcessingCommand& command) {
    return command.kind == CommandKind::kOperation && command.run != nullptr;
}

// "NAME" or "NAME=V,V" as the operation is written on the command line.
std::string Synopsis(const ProcessingCommand& command) {
    std::string text = command.batchName;
    const int values = EnabledSlotCount(command);
    for (int i = 0; i < values; ++i) text += i == 0 ? "=VALUE" : ",VALUE";
    if (command.usesSeed) text += "[@SEED]";
    return text;
}

std::string SlotLabels(const ProcessingCommand& command) {
    std::string text;
    for (const ParamSlotSpec& slot : command.slots) {
        if (!slot.enabled) continue;
        if (!text.empty()) text += ", ";
        text += ToUtf8(slot.label);
    }
    return text;
}

int UsageError(const std::string& problem) {
    std::string text = "lumarin-batch apply: " + problem + "\n" +
                       "usage: lumarin-batch apply IN.bmp OUT.bmp OP[=VALUE[,VALUE]][@SEED] ... "
                       "[--seed N]\n"
                       "a noise operation draws from its own @SEED, else from --seed, else "
                       "from the clock\nvalid operations:\n";
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (!IsApplyOperation(command)) continue;
        text += "  " + Synopsis(command);
        if (command.asksForParams) text += "  (" + SlotLabels(command) + ")";
        text += "\n";
    }
    PrintErr(text);
    return kExitUsage;
}

std::vector<std::wstring> SplitValues(const std::wstring& text) {
    std::vector<std::wstring> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(kStepValueSeparator, start);
        values.push_back(text.substr(start, comma - start));
        if (comma == std::wstring::npos) return values;
        start = comma + 1;
    }
}

// A decimal number of 0..4294967295 and nothing else.
bool ParseSeed(const std::wstring& text, uint32_t& seed) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + static_cast<uint64_t>(c - L'0');
    }
    if (value > UINT32_MAX) return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

// Turns one "NAME[=VALUES][@SEED]" word into a step; an empty result is a usage problem.
std::string PlanStep(const std::wstring& written, PlannedStep& step) {
    const std::size_t at = written.find(kStepSeedMark);
    const std::wstring word = written.substr(0, at);
    step.ownSeed = at != std::wstring::npos;
    if (step.ownSeed && !ParseSeed(written.substr(at + 1), step.args.seed))
        return "the seed in '" + ToUtf8(written) + "' is not a whole number from 0 to 4294967295";
    const std::size_t equals = word.find(kStepValuesMark);
    const std::string name = ToUtf8(word.substr(0, equals));
    const ProcessingCommand* command = FindCommandByName(name);
    if (command == nullptr) return "unknown operation '" + name + "'";
    if (!IsApplyOperation(*command))
        return "'" + name + "' is not an image operation (use: lumarin-batch histogram IN.bmp)";
    const int needed = EnabledSlotCount(*command);
    std::vector<std::wstring> values;
    if (equals != std::wstring::npos) values = SplitValues(word.substr(equals + 1));
    if (step.ownSeed && !command->usesSeed) return "operation '" + name + "' takes no seed";
    if (static_cast<int>(values.size()) != needed) {
        if (needed == 0) return "operation '" + name + "' takes no values";
        return "operation '" + name + "' takes " + std::to_string(needed) +
               (needed == 1 ? " value" : " values") + ": " + Synopsis(*command) + " (" +
               SlotLabels(*command) + ")";
    }
    step.command = command;
    std::size_t next = 0;
    for (int slot = 0; slot < kParamSlotCount; ++slot) {
        const ParamSlotSpec& wanted = command->slots[slot];
        // A slot that is off reads its empty text, as the dialog's read-only box does.
        const std::wstring text = wanted.enabled ? values[next++] : std::wstring();
        step.args.values[slot] = ParamValueFromText(text, wanted.minValue, wanted.maxValue);
    }
    return {};
}

}  // namespace

int RunApply(CliArgs args) {
    std::vector<std::wstring> words;
    bool seedGiven = false;
    uint32_t seed = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        if (arg == L"--seed" || arg.starts_with(L"--seed=")) {
            std::wstring text;
            if (arg == L"--seed") {
                if (i + 1 == args.size()) return UsageError("--seed needs a number");
                text = args[++i];
            } else {
                text = arg.substr(7);
            }
            if (!ParseSeed(text, seed))
                return UsageError("--seed takes a whole number from 0 to 4294967295, not '" +
                                  ToUtf8(text) + "'");
            seedGiven = true;
        } else {
            words.push_back(arg);
        }
    }
    if (words.size() < 3) return UsageError("needs an input file, an output file and operations");

    std::vector<PlannedStep> steps(words.size() - 2);
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string problem = PlanStep(words[i], steps[i - 2]);
        if (!problem.empty()) return UsageError(problem);
    }
    if (const int rc = CheckOutputFormat(words[1]); rc != kExitOk) return rc;
    if (!seedGiven) seed = SeedFromClock();

    ImageRecord image;
    int rc = LoadOrReport(image, words[0]);
    if (rc != kExitOk) return rc;
    for (PlannedStep& step : steps) {
        if (!step.ownSeed) step.args.seed = seed;
        step.command->run(image, step.args);
    }
    rc = SaveOrReport(image, words[1]);
    ClearImage(image);
    return rc;
}

int RunOps(CliArgs args) {
    if (!args.empty()) {
        PrintErr("usage: lumarin-batch ops\n");
        return kExitUsage;
    }
    std::string text;
    for (const ProcessingCommand& command : ProcessingCommands()) {
        text += std::string(command.batchName) + "\t" + std::to_string(command.id) + "\t" +
                ToUtf8(command.menuLabel) + "\t" + SlotLabels(command) + "\n";
    }
    PrintOut(text);
    return kExitOk;
}
