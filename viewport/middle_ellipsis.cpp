// The name shortened in its middle (middle_ellipsis.h).
#include "viewport/middle_ellipsis.h"

#include <cstddef>
#include <vector>

namespace {

bool IsLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Where each character (code point) of text begins, and text.size() last.
std::vector<std::size_t> CharacterStarts(const std::wstring& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i == 0 || !IsLowSurrogate(text[i])) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// The largest count in [0, most] for which fits(count) holds, given that it
// holds for every count below one for which it holds; -1 when not even 0 fits.
template <typename Fits>
int LargestFitting(int most, const Fits& fits) {
    if (!fits(0)) return -1;
    int low = 0;          // fits
    int high = most + 1;  // beyond the range
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle;
    }
    return low;
}

}  // namespace

std::wstring ShortenInMiddle(const std::wstring& name, int room, const TextWidthMeasure& width) {
    if (width(name) <= room) return name;
    const std::size_t dot = name.rfind(L'.');
    const bool hasExtension = dot != std::wstring::npos && dot > 0;
    const std::wstring stem = hasExtension ? name.substr(0, dot) : name;
    const std::wstring extension = hasExtension ? name.substr(dot) : std::wstring();

    const std::vector<std::size_t> stemStarts = CharacterStarts(stem);
    const int stemCount = static_cast<int>(stemStarts.size()) - 1;
    const auto middleCut = [&](int kept) {
        const int head = (kept + 1) / 2;
        const int tail = kept / 2;
        const std::size_t headEnd = stemStarts[static_cast<std::size_t>(head)];
        const std::size_t tailStart = stemStarts[static_cast<std::size_t>(stemCount - tail)];
        return stem.substr(0, headEnd) + kEllipsis + stem.substr(tailStart) + extension;
    };
    // All of the stem with the ellipsis is wider than the name, so at most
    // one character fewer.
    const int kept =
        LargestFitting(stemCount - 1, [&](int count) { return width(middleCut(count)) <= room; });
    if (kept >= 0) return middleCut(kept);

    const std::vector<std::size_t> extensionStarts = CharacterStarts(extension);
    const int extensionCount = static_cast<int>(extensionStarts.size()) - 1;
    const auto endOfExtension = [&](int count) {
        return kEllipsis +
               extension.substr(extensionStarts[static_cast<std::size_t>(extensionCount - count)]);
    };
    const int ending = LargestFitting(
        extensionCount, [&](int count) { return width(endOfExtension(count)) <= room; });
    return ending > 0 ? endOfExtension(ending) : std::wstring(1, kEllipsis);
}
