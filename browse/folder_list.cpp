// The folder's pictures and the steps through them (folder_list.h).
#include "browse/folder_list.h"

#include <algorithm>

#include "browse/natural_order.h"
#include "codecs/image_file.h"

namespace {

// Lists a folder's readable pictures in natural order, splits and joins paths at either separator,
// and turns a step into list indices to try. FirstAfter locates the current name by binary search
// for both StepCandidates and PlaceInFolder, so their names must be sorted as ImageNamesInOrder
// leaves them. Nothing is kept between calls: the caller passes the list and the current name each
// time.
bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

std::size_t LastSeparator(std::wstring_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) return i - 1;
    return std::wstring_view::npos;
}

// The index of the first name that sorts after current (names.size() when none),
// and whether current itself is at the index before it.
std::size_t FirstAfter(const std::vector<std::wstring>& names, std::wstring_view current,
                       bool& found) {
    // The sort also breaks ties by code units, but only among names this comparison calls equal,
    // so the list is still in order for the search. Names that differ from current only in case
    // all lie before the result.
    const auto after = std::upper_bound(names.begin(), names.end(), current,
                                        [](std::wstring_view value, const std::wstring& name) {
                                            return CompareNaturalIgnoringCase(value, name) < 0;
                                        });
    const std::size_t index = static_cast<std::size_t>(after - names.begin());
    // An index of 0 means that every name sorts after current or the list is empty, so there is no
    // name before it to compare.
    found = index > 0 && CompareNaturalIgnoringCase(names[index - 1], current) == 0;
    return index;
}

}  // namespace

std::vector<std::wstring> ImageNamesInOrder(const std::vector<FolderEntry>& entries) {
    std::vector<std::wstring> names;
    for (const FolderEntry& entry : entries)
        if (!entry.isFolder && IsReadableImagePath(entry.name.c_str())) names.push_back(entry.name);
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return NaturalLess(a, b); });
    return names;
}

std::vector<std::wstring> ListFolderImages(const std::wstring& folder) {
    std::vector<FolderEntry> entries;
    if (!ReadFolderEntries(folder, entries)) return {};
    return ImageNamesInOrder(entries);
}

std::wstring FolderOfPath(std::wstring_view path) {
    const std::size_t separator = LastSeparator(path);
    if (separator == std::wstring_view::npos) return {};
    // A root keeps its separator: "C:\" and "/".
    if (separator == 0 || (separator == 2 && path[1] == L':'))
        return std::wstring(path.substr(0, separator + 1));
    return std::wstring(path.substr(0, separator));
}

std::wstring NameOfPath(std::wstring_view path) {
    const std::size_t separator = LastSeparator(path);
    return std::wstring(separator == std::wstring_view::npos ? path : path.substr(separator + 1));
}

std::wstring JoinFolderPath(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    if (!path.empty() && !IsSeparator(path.back())) {
        // A forward slash is used only when the folder has one and no backslash: "a/b" gives
        // "a/b/x.png", "pics" gives "pics\x.png".
        const bool slash =
            path.find(L'/') != std::wstring::npos && path.find(L'\\') == std::wstring::npos;
        path += slash ? L'/' : L'\\';
    }
    return path.append(name);
}

std::vector<std::size_t> StepCandidates(const std::vector<std::wstring>& names,
                                        std::wstring_view current, FolderStep step) {
    bool found = false;
    const std::size_t after = FirstAfter(names, current, found);
    // Current's own index when found; the names before it are [0, before).
    const std::size_t before = found ? after - 1 : after;
    const std::size_t n = names.size();
    std::vector<std::size_t> order;
    switch (step) {
        case FolderStep::kNext:
            // With four names and current at index 1, after is 2 and before is 1: next gives 2, 3,
            // 0 and previous gives 0, 3, 2. When current is not in the list the two are equal, so
            // every name is tried.
            for (std::size_t i = after; i < n; ++i) order.push_back(i);
            for (std::size_t i = 0; i < before; ++i) order.push_back(i);
            break;
        case FolderStep::kPrevious:
            // The index is unsigned, so i runs one above it and the loop can stop at 0 without
            // wrapping.
            for (std::size_t i = before; i > 0; --i) order.push_back(i - 1);
            for (std::size_t i = n; i > after; --i) order.push_back(i - 1);
            break;
        case FolderStep::kFirst:
            for (std::size_t i = 0; i < before; ++i) order.push_back(i);
            break;
        case FolderStep::kLast:
            for (std::size_t i = n; i > after; --i) order.push_back(i - 1);
            break;
    }
    return order;
}

std::size_t PlaceInFolder(const std::vector<std::wstring>& names, std::wstring_view current) {
    bool found = false;
    const std::size_t after = FirstAfter(names, current, found);
    // The index after current is also its place counted from 1.
    return found ? after : 0;
}
