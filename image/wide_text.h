// Conversions between the program's wide strings (UTF-16 on Windows, UTF-32
// elsewhere) and UTF-8, for console output, POSIX paths and command lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string ToUtf8(std::wstring_view text);
// Each sequence that is not valid UTF-8 (see DecodeUtf8) becomes U+FFFD.
std::wstring FromUtf8(std::string_view text);

// The code point of the UTF-8 sequence that starts at text[i] (i < size), and
// i moved past it. False, with i moved past the first byte only, for a
// sequence that is not valid: a stray or cut sequence, an overlong form, a
// surrogate or a value beyond U+10FFFF.
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& c);
// True when all of text is valid UTF-8 (DecodeUtf8 takes every sequence).
bool IsValidUtf8(std::string_view text);
