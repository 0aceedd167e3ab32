// TextEntries and TextTableProblems (text_table.h).
#include "text/text_table.h"

#include <set>
#include <string_view>

namespace {

// Lists the entries of texts.inc with their names and checks tables of that shape.
// TextTableProblems works on whichever table it is given, and Values reduces each text to its
// placeholders for the comparison.
constexpr TextEntry kEntries[] = {
#define LUMARIN_TEXT(id, japanese, english) {#id, japanese, english},
#include "text/texts.inc"
#undef LUMARIN_TEXT
};

// The {N} of text, as the digits N.
std::multiset<char> Values(std::string_view text) {
    // A multiset ignores the order but keeps repeats: "{1} {0}" matches "{0} {1}", while "{0} {0}"
    // does not match "{0}".
    std::multiset<char> values;
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}')
            values.insert(text[i + 1]);
    return values;
}

}  // namespace

std::span<const TextEntry> TextEntries() {
    return kEntries;
}

std::vector<std::string> TextTableProblems(std::span<const TextEntry> table) {
    std::vector<std::string> problems;
    std::set<std::string_view> names;
    for (const TextEntry& entry : table) {
        const std::string name = entry.name;
        if (!names.insert(entry.name).second) problems.push_back(name + " is used twice");
        // Null and empty both count as missing.
        const bool hasJapanese = entry.japanese != nullptr && entry.japanese[0] != '\0';
        const bool hasEnglish = entry.english != nullptr && entry.english[0] != '\0';
        if (!hasJapanese) problems.push_back(name + " has no Japanese text");
        if (!hasEnglish) problems.push_back(name + " has no English text");
        // Compared only when both texts exist, as Values cannot take a null pointer.
        if (hasJapanese && hasEnglish && Values(entry.japanese) != Values(entry.english))
            problems.push_back(name + " has other values in Japanese than in English");
    }
    return problems;
}
