// Expanding the inputs of a many-files run and checking its outputs; see
// batch_inputs.h.
#include "cli/batch_inputs.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "cli/batch_platform.h"
#include "image/wide_text.h"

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

}  // namespace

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
            lines.push_back(ToUtf8(batch.files[it->second].input) + " and " + ToUtf8(file.input) +
                            " would both be written to " + ToUtf8(WidePathOf(file.output)));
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
            lines.push_back(ToUtf8(WidePathOf(file.output)) + " would replace the input " +
                            ToUtf8(batch.files[it->second].input));
    }
    return lines;
}
