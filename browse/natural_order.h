// The order in which Explorer lists file names: runs of digits compare as
// numbers ("img2" before "img10"), letter case is ignored, a dot comes before
// any number and a number before any other character. Of two names that are
// otherwise equal, the one whose number has more leading zeros comes first,
// and names that differ only in case are ordered by their code units, so that
// the order is total. Portable; the folder list sorts by it.
#pragma once

#include <string_view>

// Negative, zero or positive as a sorts before, with or after b. Zero only for
// identical names.
int CompareNatural(std::wstring_view a, std::wstring_view b);
// The same without the final tie-breaks: zero for names that a file system
// without case (Windows) takes for one name.
int CompareNaturalIgnoringCase(std::wstring_view a, std::wstring_view b);

inline bool NaturalLess(std::wstring_view a, std::wstring_view b) {
    return CompareNatural(a, b) < 0;
}
