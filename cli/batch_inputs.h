// The files of a many-files run: the inputs with folders expanded (their
// readable files by name; subfolders with -r, mirrored under the output
// folder), each input's output path, and the conflicts that refuse the run
// before anything is written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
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

// Appends the names of options.inputLists to inputs: one per line (LF or
// CRLF; NUL-ended with -0), UTF-8, empty lines skipped. Returns the problem
// of a list that cannot be read, or an empty string.
std::string ReadInputLists(const BatchOptions& options, std::vector<std::wstring>& inputs);
// The names of one list's bytes, as ReadInputLists splits them.
std::vector<std::wstring> SplitInputList(std::string_view bytes, bool nulSeparated);

BatchFiles CollectBatchFiles(const BatchOptions& options);

// Keeps the files of shard K of N: those whose position p in the whole list
// sorted by input path (then output path), counting from 1, has
// (p - 1) mod N = K - 1. Paths compare by their code units: UTF-8 bytes'
// order outside Windows, UTF-16 code units on Windows. The kept files stay
// in that order.
void KeepShard(BatchFiles& batch, unsigned shard, unsigned shardCount);

// One line for each pair of inputs that would make the same output and for
// each output that would replace an input, naming the files; empty when the
// run may go ahead. Paths are compared as the file system resolves them.
std::vector<std::string> FindConflicts(const BatchFiles& batch);
