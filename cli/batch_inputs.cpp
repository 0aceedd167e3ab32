// Expanding the inputs of a many-files run and checking its outputs; see
// batch_inputs.h.
#include "cli/batch_inputs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "cli/batch_platform.h"
#include "image/wide_text.h"
#include "text/text.h"

namespace fs = std::filesystem;

namespace {

struct Collector {
    const BatchOptions& options;
    fs::path outDir;
    std::optional<FileIdentity> outDirIdentity;
    BatchFiles batch;
    std::set<fs::path> folders;

    void Add(const fs::path& input, const fs::path& relativeFolder) {
        const std::wstring name = WidePathOf(input.filename());
        const OutputFormat format =
            options.formatGiven ? options.format : DefaultOutputFormat(name);
        const fs::path folder = outDir / relativeFolder;
        folders.insert(folder);
        const std::wstring stem = WidePathOf(input.filename().stem());
        batch.files.push_back({WidePathOf(input), folder / FsPath(stem + FormatExtension(format))});
    }

    // The folder's readable files by name and, with -r, its subfolders in the
    // same order; the output folder itself is never read as an input, so that
    // a run can write into the tree it reads.
    void Scan(const fs::path& folder, const fs::path& relativeFolder) {
        std::error_code error;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            entries.push_back(it->path());
        if (error) {
            batch.unlisted.push_back({WidePathOf(folder), error.message()});
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
        for (const fs::path& entry : entries) {
            // Links to folders are not followed: a link back up would never end.
            if (fs::is_directory(fs::symlink_status(entry, error))) {
                if (!options.recursive || (outDirIdentity && IdentityOf(entry) == outDirIdentity))
                    continue;
                Scan(entry, relativeFolder / entry.filename());
            } else if (fs::is_regular_file(fs::status(entry, error)) &&
                       IsReadableImageName(WidePathOf(entry.filename()))) {
                Add(entry, relativeFolder);
            }
        }
    }
};

// The whole of a list; false when it cannot be opened or read (a folder).
bool ReadList(const std::wstring& name, std::string& bytes) {
    std::FILE* file = OpenForReading(name);
    if (file == nullptr) return false;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    const bool read = std::ferror(file) == 0;
    if (file != stdin) std::fclose(file);
    return read;
}

}  // namespace

std::vector<std::wstring> SplitInputList(std::string_view bytes, bool nulSeparated) {
    // A byte-order mark, as Notepad writes one, is not part of the first name.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const char end = nulSeparated ? '\0' : '\n';
    std::vector<std::wstring> names;
    while (!bytes.empty()) {
        const std::size_t cut = bytes.find(end);
        std::string_view name = bytes.substr(0, cut);
        bytes.remove_prefix(cut == std::string_view::npos ? bytes.size() : cut + 1);
        if (!nulSeparated && name.ends_with('\r')) name.remove_suffix(1);
        if (!name.empty()) names.push_back(PathOfListEntry(name));
    }
    return names;
}

std::string ReadInputLists(const BatchOptions& options, std::vector<std::wstring>& inputs) {
    for (const std::wstring& list : options.inputLists) {
        std::string bytes;
        if (!ReadList(list, bytes))
            return FormatTextUtf8(
                TextId::kBatchCannotReadList,
                {list == L"-" ? std::string(TextUtf8(TextId::kBatchStandardInput)) : ToUtf8(list)});
        for (std::wstring& name : SplitInputList(bytes, options.nulSeparated))
            inputs.push_back(std::move(name));
    }
    return {};
}

void KeepShard(BatchFiles& batch, unsigned shard, unsigned shardCount) {
    if (shardCount <= 1) return;
    std::vector<BatchFile>& files = batch.files;
    std::sort(files.begin(), files.end(), [](const BatchFile& a, const BatchFile& b) {
        if (a.input != b.input) return a.input < b.input;
        return a.output.native() < b.output.native();
    });
    std::vector<BatchFile> kept;
    for (std::size_t i = shard - 1; i < files.size(); i += shardCount)
        kept.push_back(std::move(files[i]));
    files = std::move(kept);
}

BatchFiles CollectBatchFiles(const BatchOptions& options) {
    Collector collector{options, FsPath(options.outDir), std::nullopt, {}, {}};
    collector.outDirIdentity = IdentityOf(collector.outDir);
    collector.folders.insert(collector.outDir);
    for (const std::wstring& input : options.inputs) {
        const fs::path path = FsPath(input);
        std::error_code error;
        if (fs::is_directory(path, error))
            collector.Scan(path, fs::path());
        else  // also a missing file: its failure to open is reported with the others
            collector.Add(path, fs::path());
    }
    collector.batch.outputFolders.assign(collector.folders.begin(), collector.folders.end());
    return collector.batch;
}

std::vector<std::string> FindConflicts(const BatchFiles& batch) {
    std::vector<std::string> lines;
    std::map<std::wstring, std::size_t> outputs;
    for (std::size_t i = 0; i < batch.files.size(); ++i) {
        const BatchFile& file = batch.files[i];
        const auto [it, added] = outputs.emplace(ComparablePath(file.output), i);
        if (!added)
            lines.push_back(FormatTextUtf8(TextId::kBatchOutputsCollide,
                                           {ToUtf8(batch.files[it->second].input),
                                            ToUtf8(file.input), ToUtf8(WidePathOf(file.output))}));
    }
    // An output can only replace an input that is there, so identities of
    // existing files suffice; they see through links, ".." and letter case.
    std::map<FileIdentity, std::size_t> inputs;
    for (std::size_t i = 0; i < batch.files.size(); ++i)
        if (const auto identity = IdentityOf(FsPath(batch.files[i].input)))
            inputs.emplace(*identity, i);
    for (const BatchFile& file : batch.files) {
        const auto identity = IdentityOf(file.output);
        if (!identity) continue;
        const auto it = inputs.find(*identity);
        if (it != inputs.end())
            lines.push_back(FormatTextUtf8(
                TextId::kBatchOutputReplacesInput,
                {ToUtf8(WidePathOf(file.output)), ToUtf8(batch.files[it->second].input)}));
    }
    return lines;
}
