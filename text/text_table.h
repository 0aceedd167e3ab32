// The text table as data, for its checks: every entry's id name and its two
// texts (UTF-8), and what can be wrong with such a table.
#pragma once

#include <span>
#include <string>
#include <vector>

struct TextEntry {
    const char* name;
    const char* japanese;
    const char* english;
};

// The entries of texts.inc, in TextId order.
std::span<const TextEntry> TextEntries();

// What is wrong with table, one line per fault: an entry without its
// Japanese or its English text, a name used twice, an entry whose two texts
// carry different values ({0}, {1}, ...). Empty when sound.
std::vector<std::string> TextTableProblems(std::span<const TextEntry> table);
