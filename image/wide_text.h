// Conversions between the program's wide strings (UTF-16 on Windows, UTF-32
// elsewhere) and UTF-8, for console output, POSIX paths and command lines.
#pragma once

#include <string>
#include <string_view>

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);
