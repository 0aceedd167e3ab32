// The pictures of a folder, as next and previous walk them: the files whose
// extension this build opens, in Explorer's order by name (natural_order.h),
// read again at every step; and which file a step goes to, with the files to
// try after it when it does not open. Listing is a small unit with a Windows
// side (FindFirstFileExW) and a POSIX side (opendir); the rest is portable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct FolderEntry {
    std::wstring name;  // without the folder
    bool isFolder = false;
};

// The folder's entries; false (and none) when it cannot be read.
bool ReadFolderEntries(const std::wstring& folder, std::vector<FolderEntry>& entries);

// The names of the files among entries that this build opens, sorted.
std::vector<std::wstring> ImageNamesInOrder(const std::vector<FolderEntry>& entries);
// ReadFolderEntries, then ImageNamesInOrder; empty when the folder cannot be read.
std::vector<std::wstring> ListFolderImages(const std::wstring& folder);

// The folder part of a path, without the final separator (either \ or /), and the
// name after it. A path without a separator has an empty folder.
std::wstring FolderOfPath(std::wstring_view path);
std::wstring NameOfPath(std::wstring_view path);
// folder + separator + name, with the separator the folder already uses.
std::wstring JoinFolderPath(std::wstring_view folder, std::wstring_view name);

enum class FolderStep { kNext, kPrevious, kFirst, kLast };

// The indices into names of the files that a step from current tries, in
// order: the first that opens is where the step ends. Next and previous go
// round the end of the list; first and last go towards current. The list
// stops before current itself, which need not be in names any more (a file
// removed meanwhile): its place is where its name would sort.
std::vector<std::size_t> StepCandidates(const std::vector<std::wstring>& names,
                                        std::wstring_view current, FolderStep step);

// current's place in names, counted from 1; 0 when it is not there. A name
// that differs only in case is the same file.
std::size_t PlaceInFolder(const std::vector<std::wstring>& names, std::wstring_view current);
