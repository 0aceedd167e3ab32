// Natural order of file names (natural_order.h).
#include "browse/natural_order.h"

#include <cstddef>

namespace {

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Case folding for the letters that file names commonly hold: ASCII,
// Latin-1, Greek, Cyrillic and the full-width Latin
// letters of Japanese text. Other characters are their own fold.
wchar_t Fold(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 32);
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<wchar_t>(c + 32);
    if (c >= 0x410 && c <= 0x42F) return static_cast<wchar_t>(c + 32);
    if (c >= 0x400 && c <= 0x40F) return static_cast<wchar_t>(c + 80);
    if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<wchar_t>(c + 32);
    return c;
}

// The classes of the pieces a name is cut into, in their order.
enum PieceClass { kDot = 0, kNumber = 1, kCharacter = 2 };

PieceClass ClassAt(std::wstring_view s, std::size_t i) {
    if (s[i] == L'.') return kDot;
    if (IsDigit(s[i])) return kNumber;
    return kCharacter;
}

struct Number {
    std::size_t zeros;  // leading zeros
    std::size_t begin;  // first significant digit
    std::size_t end;    // one past the last digit
};

Number ReadNumber(std::wstring_view s, std::size_t i) {
    Number number{0, i, i};
    while (number.end < s.size() && IsDigit(s[number.end])) ++number.end;
    // The last zero of an all-zero run is the number itself.
    while (number.begin + 1 < number.end && s[number.begin] == L'0') ++number.begin;
    number.zeros = number.begin - i;
    return number;
}

// By value: more significant digits is larger, then digit by digit.
int CompareNumbers(std::wstring_view a, const Number& x, std::wstring_view b, const Number& y) {
    const std::size_t lengthX = x.end - x.begin;
    const std::size_t lengthY = y.end - y.begin;
    if (lengthX != lengthY) return lengthX < lengthY ? -1 : 1;
    for (std::size_t k = 0; k < lengthX; ++k) {
        if (a[x.begin + k] != b[y.begin + k]) return a[x.begin + k] < b[y.begin + k] ? -1 : 1;
    }
    return 0;
}

// leadingZeros: the first difference in leading zeros between numbers of
// equal value, more zeros first; 0 when none differed.
int ComparePieces(std::wstring_view a, std::wstring_view b, int& leadingZeros) {
    std::size_t i = 0;
    std::size_t j = 0;
    leadingZeros = 0;
    while (i < a.size() && j < b.size()) {
        const PieceClass classA = ClassAt(a, i);
        const PieceClass classB = ClassAt(b, j);
        if (classA != classB) return classA < classB ? -1 : 1;
        if (classA == kNumber) {
            const Number x = ReadNumber(a, i);
            const Number y = ReadNumber(b, j);
            if (const int order = CompareNumbers(a, x, b, y); order != 0) return order;
            if (leadingZeros == 0 && x.zeros != y.zeros) leadingZeros = x.zeros > y.zeros ? -1 : 1;
            i = x.end;
            j = y.end;
            continue;
        }
        const wchar_t foldA = Fold(a[i]);
        const wchar_t foldB = Fold(b[j]);
        if (foldA != foldB) return foldA < foldB ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

int CompareNaturalIgnoringCase(std::wstring_view a, std::wstring_view b) {
    int leadingZeros = 0;
    if (const int order = ComparePieces(a, b, leadingZeros); order != 0) return order;
    return leadingZeros;
}

int CompareNatural(std::wstring_view a, std::wstring_view b) {
    if (const int order = CompareNaturalIgnoringCase(a, b); order != 0) return order;
    if (a == b) return 0;
    return a < b ? -1 : 1;
}
