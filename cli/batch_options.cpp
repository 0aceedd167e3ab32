// The option reader of lumarin-batch and its table; see batch_options.h.
#include "cli/batch_options.h"

#include "commands/step_syntax.h"
#include "image/wide_text.h"
#include "text/text.h"

namespace {

// An id ties a row of kOptions to its case in Store. Its order need not match the table's, since
// ReadOptions counts given options by row position, not by id. A new option needs an id, a row and
// a case.
enum class OptionId {
    kOutDir,
    kJobs,
    kRecursive,
    kFormat,
    kQuality,
    kSeed,
    kFsync,
    kInputsFrom,
    kNull,
    kShard,
    kSkipExisting,
    kReport,
    kThreads,
    kRegion,
    kThreshold,
    kDark,
    kConnectivity,
    kMinArea,
};

// One row of the table that Find, ReadOptions, OptionSynopsis and OptionHelp share. value and
// missing are null together: ReadOptions reads missing without a null check whenever value is set.
struct OptionSpec {
    OptionId id;
    const char* shortName;  // nullptr: none
    const char* longName;
    const char* value;    // the value's name in the usage; nullptr: a switch
    // More than wording: NeedsValue picks its message by this text, and ReadOptions refuses an
    // empty "--opt=" here only when the text is exactly "a value".
    const char* missing;  // what a missing value needs: "a number"
    // When false, a repeated option simply goes through Store again, so the last number wins,
    // while --inputs-from adds one more list.
    bool once;            // given twice is a usage problem
    unsigned forms;       // OptionForm bits
    TextId help;          // the usage's description; "\n" starts a further line
};

constexpr unsigned kApply = kFormApplyOne | kFormApplyMany;

// In the order of the usage text.
constexpr OptionSpec kOptions[] = {
    {OptionId::kOutDir, "-o", "--out-dir", "DIR", "a value", true, kFormApplyMany,
     TextId::kBatchHelpOutDir},
    {OptionId::kJobs, "-j", "--jobs", "N", "a number", true, kFormApplyMany,
     TextId::kBatchHelpJobs},
    {OptionId::kRecursive, "-r", "--recursive", nullptr, nullptr, false, kFormApplyMany,
     TextId::kBatchHelpRecursive},
    {OptionId::kFormat, nullptr, "--format", "bmp|png|jpg", "a value", true, kFormApplyMany,
     TextId::kBatchHelpFormat},
    {OptionId::kQuality, nullptr, "--quality", "Q", "a number", false, kFormConvert | kApply,
     TextId::kBatchHelpQuality},
    {OptionId::kSeed, nullptr, "--seed", "N", "a number", false, kApply, TextId::kBatchHelpSeed},
    {OptionId::kFsync, nullptr, "--fsync", nullptr, nullptr, false, kFormApplyMany,
     TextId::kBatchHelpFsync},
    {OptionId::kInputsFrom, nullptr, "--inputs-from", "FILE", "a value", false, kFormApplyMany,
     TextId::kBatchHelpInputsFrom},
    {OptionId::kNull, "-0", "--null", nullptr, nullptr, false, kFormApplyMany,
     TextId::kBatchHelpNull},
    {OptionId::kShard, nullptr, "--shard", "K/N", "a value", true, kFormApplyMany,
     TextId::kBatchHelpShard},
    {OptionId::kSkipExisting, nullptr, "--skip-existing", nullptr, nullptr, false, kFormApplyMany,
     TextId::kBatchHelpSkipExisting},
    {OptionId::kReport, nullptr, "--report", "FILE", "a value", true, kFormApplyMany,
     TextId::kBatchHelpReport},
    {OptionId::kThreads, nullptr, "--threads", "N", "a number", true, kApply | kFormObjects,
     TextId::kBatchHelpThreads},
    {OptionId::kRegion, nullptr, "--region", "X,Y,W,H", "X,Y,W,H", false,
     kFormMeasure | kFormObjects | kFormProfile, TextId::kBatchHelpRegion},
    {OptionId::kThreshold, nullptr, "--threshold", "T", "a number", true, kFormObjects,
     TextId::kBatchHelpThreshold},
    {OptionId::kDark, nullptr, "--dark", nullptr, nullptr, true, kFormObjects,
     TextId::kBatchHelpDark},
    {OptionId::kConnectivity, nullptr, "--connectivity", "4|8", "a value", true, kFormObjects,
     TextId::kBatchHelpConnectivity},
    {OptionId::kMinArea, nullptr, "--min-area", "A", "a number", true, kFormObjects,
     TextId::kBatchHelpMinArea},
};

// The short name wins even if the user typed the long one, so "--out-dir" given twice is reported
// as "-o".
std::string NameOf(const OptionSpec& entry) {
    return entry.shortName != nullptr ? entry.shortName : entry.longName;
}

// Accepting nullptr lets Find pass shortName without testing it first.
bool SpelledAs(const std::wstring& arg, const char* name) {
    return name != nullptr && arg == FromUtf8(name);
}

// "K/N" with 1 <= K <= N, both whole numbers.
bool ParseShard(const std::wstring& text, unsigned& shard, unsigned& count) {
    // Only the first slash splits. In "1/2/3" the second part is "2/3", which ParseWholeNumber
    // refuses for its slash.
    const std::size_t slash = text.find(L'/');
    if (slash == std::wstring::npos) return false;
    // Both numbers are parsed into locals, so a refused text such as "3/2" leaves the caller's
    // shard and count as they were. The lower limit of 1 matters to KeepShard, which starts at
    // index shard - 1.
    uint32_t k = 0, n = 0;
    if (!ParseWholeNumber(text.substr(0, slash), 1, kMaxSeed, k) ||
        !ParseWholeNumber(text.substr(slash + 1), 1, kMaxSeed, n) || k > n)
        return false;
    shard = k;
    count = n;
    return true;
}

// "X needs a value" and the like: missing names what the option takes.
std::string NeedsValue(const std::string& option, std::string_view missing) {
    // The two common phrases have whole messages of their own; any other text, such as "X,Y,W,H",
    // is inserted into the general message.
    if (missing == "a value") return FormatTextUtf8(TextId::kBatchNeedsValue, {option});
    if (missing == "a number") return FormatTextUtf8(TextId::kBatchNeedsNumber, {option});
    return FormatTextUtf8(TextId::kBatchNeedsWhat, {option, missing});
}

std::string TakesNumber(const char* name, uint32_t least, uint32_t most,
                        const std::wstring& value) {
    return FormatTextUtf8(TextId::kBatchWholeNumberRange,
                          {name, std::to_string(least), std::to_string(most), ToUtf8(value)});
}

// Stores the value of one option; returns its problem, or an empty string.
std::string Store(const OptionSpec& entry, const std::wstring& value, BatchOptions& options) {
    // Holds the number for fields that are not uint32_t by declaration, such as quality. seed,
    // threshold and minArea are passed to ParseWholeNumber directly, which writes them only on
    // success.
    uint32_t number = 0;
    switch (entry.id) {
        case OptionId::kOutDir:
            options.outDir = value;
            return {};
        case OptionId::kJobs:
            // Zero is refused because BatchOptions keeps it for "one worker per logical
            // processor", the state when -j is absent.
            if (!ParseWholeNumber(value, 1, kMaxJobs, number))
                return TakesNumber("--jobs", 1, kMaxJobs, value);
            options.jobs = number;
            return {};
        case OptionId::kRecursive:
            options.recursive = true;
            return {};
        case OptionId::kFormat:
            // Collector::Add uses format only when this flag is set; otherwise each output's
            // format follows from its input's name.
            options.formatGiven = true;
            if (!ParseOutputFormat(value, options.format))
                return FormatTextUtf8(TextId::kBatchFormatValues, {ToUtf8(value)});
            return {};
        case OptionId::kQuality:
            if (!ParseWholeNumber(value, kMinJpegQuality, kMaxJpegQuality, number))
                return TakesNumber("--quality", kMinJpegQuality, kMaxJpegQuality, value);
            options.quality = static_cast<int>(number);
            return {};
        case OptionId::kSeed:
            // Tells "--seed 0" from no seed at all, since the field is 0 in both cases.
            options.seedGiven = true;
            if (!ParseWholeNumber(value, 0, kMaxSeed, options.seed))
                return TakesNumber("--seed", 0, kMaxSeed, value);
            return {};
        case OptionId::kFsync:
            options.fsync = true;
            return {};
        case OptionId::kInputsFrom:
            // Lists add up in command-line order, and ReadInputLists appends their names in that
            // same order.
            options.inputLists.push_back(value);
            return {};
        case OptionId::kNull:
            options.nulSeparated = true;
            return {};
        case OptionId::kShard:
            if (!ParseShard(value, options.shard, options.shardCount))
                return FormatTextUtf8(TextId::kBatchShardValues, {ToUtf8(value)});
            return {};
        case OptionId::kSkipExisting:
            options.skipExisting = true;
            return {};
        case OptionId::kReport:
            options.report = value;
            options.reportGiven = true;
            return {};
        case OptionId::kThreads:
            // As with --jobs, zero cannot be asked for: it means that the option was not given.
            if (!ParseWholeNumber(value, 1, kMaxThreads, number))
                return TakesNumber("--threads", 1, kMaxThreads, value);
            options.threads = number;
            return {};
        case OptionId::kRegion: {
            PixelRect rect;
            if (!ParseStepRect(value, rect))
                return FormatTextUtf8(TextId::kBatchRegionValues, {ToUtf8(value)});
            options.region = rect;
            return {};
        }
        case OptionId::kThreshold:
            if (!ParseWholeNumber(value, 0, 255, options.threshold))
                return TakesNumber("--threshold", 0, 255, value);
            return {};
        case OptionId::kDark:
            options.dark = true;
            return {};
        case OptionId::kConnectivity:
            // Compared as text, not as a number, so "08" is refused and only two values can reach
            // the assignment below.
            if (value != L"4" && value != L"8")
                return FormatTextUtf8(TextId::kBatchConnectivityValues, {ToUtf8(value)});
            options.connectivity = value == L"4" ? 4 : 8;
            return {};
        case OptionId::kMinArea:
            if (!ParseWholeNumber(value, 1, UINT32_MAX, options.minArea))
                return TakesNumber("--min-area", 1, UINT32_MAX, value);
            return {};
    }
    return {};
}

// The option of form that args[i] spells ("-x", "--long" or "--long=VALUE"),
// or nullptr; withValue tells whether the value came after "=".
const OptionSpec* Find(const std::wstring& arg, OptionForm form, bool& withValue) {
    // Rows of other forms are skipped before the spelling is compared. "--dark" after convert is
    // therefore not found, and ReadOptions treats it as an ordinary word.
    for (const OptionSpec& entry : kOptions) {
        if ((entry.forms & form) == 0) continue;
        // Only long names of options with a value take "=". "--recursive=yes" and "-j=4" match no
        // row and become unknown options in the many-files form.
        withValue = entry.value != nullptr && arg.starts_with(FromUtf8(entry.longName) + L"=");
        if (withValue || SpelledAs(arg, entry.shortName) || SpelledAs(arg, entry.longName))
            return &entry;
    }
    return nullptr;
}

}  // namespace

bool ParseWholeNumber(const std::wstring& text, uint32_t least, uint32_t most, uint32_t& value) {
    // UINT32_MAX has ten digits, so longer texts are refused and the 64-bit sum cannot overflow.
    // Leading zeros count towards the ten: "007" gives 7, but eleven digits fail whatever their
    // value.
    if (text.empty() || text.size() > 10) return false;
    uint64_t number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        number = number * 10 + static_cast<uint64_t>(c - L'0');
    }
    // The range is checked before narrowing: 4294967296 would otherwise turn into 0. On failure
    // value keeps what it held, which callers rely on to preserve defaults.
    if (number < least || number > most) return false;
    value = static_cast<uint32_t>(number);
    return true;
}

std::string ReadOptions(CliArgs args, OptionForm form, BatchOptions& options) {
    // One flag for each table row, so the short and long spellings of an option share it.
    bool given[std::size(kOptions)] = {};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        // Everything after "--" replaces inputs unread, so for "-o out -- -a.bmp" the input is
        // "-a.bmp". In other forms "--" matches no option and lands in words.
        if (form == kFormApplyMany && arg == L"--") {
            options.inputs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            return {};
        }
        bool withValue = false;
        const OptionSpec* entry = Find(arg, form, withValue);
        if (entry == nullptr) {
            // The length test lets a lone "-" through as a word.
            if (form == kFormApplyMany && arg.size() > 1 && arg[0] == L'-')
                return FormatTextUtf8(TextId::kBatchUnknownOption, {ToUtf8(arg)});
            options.words.push_back(arg);
            continue;
        }
        std::wstring value;
        if (withValue) {
            // Find reports an attached value only for the long name, so its length plus the "=" is
            // what to cut: "--jobs=4" drops seven characters and leaves "4".
            value = arg.substr(std::string_view(entry->longName).size() + 1);
            // An empty path or name is missing; an empty number is a wrong one.
            if (value.empty() && std::string_view(entry->missing) == "a value")
                return FormatTextUtf8(TextId::kBatchNeedsValue, {ToUtf8(arg)});
        } else if (entry->value != nullptr) {
            // "--" is never taken as a value, so "-o --" reports a missing one. Other words are
            // taken even if they start with "-", as "--report -" needs.
            if (i + 1 == args.size() || args[i + 1] == L"--")
                return NeedsValue(ToUtf8(arg), entry->missing);
            // Moving i past the value keeps the loop from reading it again as an option or word.
            value = args[++i];
        }
        // Find returns a pointer into kOptions, so the difference is the row's index.
        const std::size_t index = static_cast<std::size_t>(entry - kOptions);
        if (entry->once && given[index])
            return FormatTextUtf8(TextId::kBatchGivenTwice, {NameOf(*entry)});
        given[index] = true;
        // The first problem ends the reading and leaves options partly filled, so they are of use
        // only after an empty result.
        if (std::string problem = Store(*entry, value, options); !problem.empty()) return problem;
    }
    return {};
}

std::string OptionSynopsis(OptionForm form) {
    std::string text;
    for (const OptionSpec& entry : kOptions) {
        // -0 goes with the lists: "[--inputs-from FILE [-0]]"; -o DIR, which
        // the many-files form needs, is its synopsis's own.
        if ((entry.forms & form) == 0 || entry.id == OptionId::kNull ||
            entry.id == OptionId::kOutDir)
            continue;
        // Each piece brings its own leading space, so the text can follow the fixed words
        // directly; for convert it is " [--quality Q]".
        text += " [" + NameOf(entry);
        if (entry.value != nullptr) text += std::string(" ") + entry.value;
        if (entry.id == OptionId::kInputsFrom) text += " [-0]";
        text += "]";
    }
    return text;
}

std::string OptionHelp() {
    constexpr std::size_t kColumn = 24;
    std::string text;
    for (const OptionSpec& entry : kOptions) {
        std::string name = "  ";
        if (entry.shortName != nullptr) name += std::string(entry.shortName) + ", ";
        name += entry.longName;
        if (entry.value != nullptr) name += std::string(" ") + entry.value;
        // "  -o, --out-dir DIR" has 19 characters and gets 5 spaces. From 23 characters on a name
        // gets a single space, so a longer one pushes its description past the column instead of
        // running into it.
        name += name.size() + 1 < kColumn ? std::string(kColumn - name.size(), ' ') : " ";
        std::string_view help = TextUtf8(entry.help);
        text += name;
        // The body runs at least once, so even an empty description ends its line. Without a
        // further newline, cut is npos and substr takes the rest.
        for (;;) {
            const std::size_t cut = help.find('\n');
            text += std::string(help.substr(0, cut)) + "\n";
            if (cut == std::string_view::npos) break;
            help.remove_prefix(cut + 1);
            text += std::string(kColumn, ' ');
        }
    }
    return text;
}

std::vector<std::string> OptionSpellings() {
    std::vector<std::string> names;
    for (const OptionSpec& entry : kOptions) {
        if (entry.shortName != nullptr) names.push_back(entry.shortName);
        names.push_back(entry.longName);
    }
    return names;
}

// Looks at the raw words before any option is read, to choose the form that ReadOptions needs. The
// spellings are repeated from kOptions and must change with it.
bool WantsManyFiles(CliArgs args) {
    for (const std::wstring& arg : args) {
        if (arg == L"--" || arg == L"-o" || arg == L"--out-dir" || arg.starts_with(L"--out-dir="))
            return true;
    }
    return false;
}

// The checks run from the output folder to the lists, and only the first problem is returned.
std::string ParseBatchOptions(CliArgs args, BatchOptions& options) {
    if (std::string problem = ReadOptions(args, kFormApplyMany, options); !problem.empty())
        return problem;
    // Empty inputs alone cannot tell a missing "--" from one with nothing after it, and the two
    // have different messages. Scanning args agrees with ReadOptions, which never takes "--" as a
    // value.
    bool endOfOptions = false;
    for (const std::wstring& arg : args) endOfOptions = endOfOptions || arg == L"--";
    const bool listed = !options.inputLists.empty();
    // "--out-dir=" was refused while reading, but an empty word after -o gets this far and counts
    // as not given.
    if (options.outDir.empty()) return TextUtf8(TextId::kBatchNeedsOutDir);
    // Without "--" or a list, input names would sit among the operations in words with nothing to
    // tell them apart.
    if (!endOfOptions && !listed) return TextUtf8(TextId::kBatchNeedsSeparator);
    if (options.words.empty()) return TextUtf8(TextId::kBatchNeedsOperations);
    // A list is enough here even if it names no files, because it has not been read yet.
    if (options.inputs.empty() && !listed) return TextUtf8(TextId::kBatchNeedsInputs);
    if (options.nulSeparated && !listed) return TextUtf8(TextId::kBatchNullNeedsList);
    // Standard input can be read to its end only once, so a second "-" list would find nothing.
    // Ordinary files may be listed repeatedly.
    int fromStandardInput = 0;
    for (const std::wstring& list : options.inputLists) fromStandardInput += list == L"-";
    if (fromStandardInput > 1) return FormatTextUtf8(TextId::kBatchGivenTwice, {"--inputs-from -"});
    return {};
}

int ApplyUsageError(const std::string& problem) {
    return UsageError("apply", problem);
}

// Both messages must take their arguments in this order: the text, then width, then height.
std::string NotInsideImage(TextId what, const std::string& text, int32_t width, int32_t height) {
    return FormatTextUtf8(what, {text, std::to_string(width), std::to_string(height)});
}
