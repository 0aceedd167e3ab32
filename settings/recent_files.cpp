// The recent files (recent_files.h).
#include "settings/recent_files.h"

#include <algorithm>

namespace {

// Only A to Z are folded, by adding 32 (L'A' is 65, L'a' is 97). Other letters stay as they are,
// so two paths that differ in the case of É count as two files.
wchar_t FoldAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
}

// Windows file names ignore case; ASCII is what matters for paths in practice.
bool SamePath(std::wstring_view a, std::wstring_view b) {
    // The sizes are compared first because std::equal takes its length from a alone and would read
    // past the end of a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return FoldAscii(x) == FoldAscii(y); });
}

std::wstring DoubleAmpersands(std::wstring_view text) {
    std::wstring out;
    for (wchar_t c : text) {
        out += c;
        if (c == L'&') out += L'&';
    }
    return out;
}

std::wstring Shortened(std::wstring_view path, std::size_t maxLength) {
    if (path.size() <= maxLength) return std::wstring(path);
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::wstring_view name =
        separator == std::wstring_view::npos ? path : path.substr(separator);
    constexpr std::wstring_view kDots = L"...";
    // name still carries its leading separator. If it leaves no room for any of the folder, the
    // label is the dots and the last maxLength - 3 characters of the name, so the extension
    // survives.
    if (name.size() + kDots.size() >= maxLength)
        return std::wstring(kDots) +
               std::wstring(name.substr(name.size() - (maxLength - kDots.size())));
    std::wstring_view head = path.substr(0, maxLength - kDots.size() - name.size());
    // Cut at a folder boundary where the room allows one.
    if (const std::size_t cut = head.find_last_of(L"\\/");
        cut != std::wstring_view::npos && cut > 0)
        head = head.substr(0, cut + 1);
    return std::wstring(head) + std::wstring(kDots) + std::wstring(name);
}

}  // namespace

void AddRecentFile(std::vector<std::wstring>& list, std::wstring_view path) {
    if (path.empty()) return;
    // Removing first is what moves a known file to the front instead of listing it twice. path
    // must not view an entry of list, as it is copied only after this removal.
    RemoveRecentFile(list, path);
    list.insert(list.begin(), std::wstring(path));
    if (list.size() > kRecentFileCount) list.resize(kRecentFileCount);
}

bool RemoveRecentFile(std::vector<std::wstring>& list, std::wstring_view path) {
    return std::erase_if(list, [&](const std::wstring& entry) { return SamePath(entry, path); }) >
           0;
}

std::wstring RecentMenuLabel(std::size_t index, std::wstring_view path, std::size_t maxLength) {
    const wchar_t digit = static_cast<wchar_t>(L'0' + (index + 1) % 10);
    // The path is shortened before its ampersands are doubled, so the cut cannot split a pair. The
    // finished label may therefore be longer than maxLength.
    return std::wstring(L"&") + digit + L' ' + DoubleAmpersands(Shortened(path, maxLength));
}
