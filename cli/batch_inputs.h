// The files of a many-files run: the inputs with folders expanded (their
// readable files by name; subfolders with -r, mirrored under the output
// folder), each input's output path, and the conflicts that refuse the run
// before anything is written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_formats.h"
#include "cli/batch_options.h"

struct BatchFile {
    std::wstring input;            // as given, or the folder as given joined with the name
    std::filesystem::path output;  // its extension names the format written
};

// An input folder (or part of one) that could not be listed.
struct UnlistedFolder {
    std::wstring folder;
    std::string reason;
};

struct BatchFiles {
    std::vector<BatchFile> files;
    std::vector<UnlistedFolder> unlisted;
    std::vector<std::filesystem::path> outputFolders;  // DIR and the mirrored subfolders
};

BatchFiles CollectBatchFiles(const BatchOptions& options);

// One line for each pair of inputs that would make the same output and for
// each output that would replace an input, naming the files; empty when the
// run may go ahead. Paths are compared as the file system resolves them.
std::vector<std::string> FindConflicts(const BatchFiles& batch);
