// The session as a lumarin-batch command line: the steps now in effect, from
// the file they started from, written so that the line runs as it stands in
// cmd.exe and in a POSIX shell. How each operation is written is
// step_syntax.h's, which the batch tool reads.
#pragma once

#include <string>
#include <string_view>

#include "history/history.h"

enum class CommandLineResult {
    kWritten,
    kNoFile,      // the steps start from an image of no file (the clipboard)
    kUnquotable,  // a path holds a character that one of the two shells would change
};

// The steps in effect, entries[first, history.done), and the file they start
// from: the file of the last show-original or save among them, else the
// loaded one. A save after a show-original at the same point wins.
struct SessionStart {
    std::wstring path;  // empty when the image came from no file
    std::size_t first;
};
SessionStart FindSessionStart(const History& history);

// The output name: path with "-lumarin" before the extension of its file
// name ("C:\a\cat.bmp" gives "C:\a\cat-lumarin.bmp"), or at the end when it
// has none. An extension that lumarin-batch does not write becomes .bmp for a
// BMP file and .png for any other ("cat.jpg" gives "cat-lumarin.png").
std::wstring LumarinOutputPath(std::wstring_view path);

// path in double quotes, which both shells keep as one word with every
// character as written; false for what no quoting keeps alike in both:
// control characters, '"', '%' (cmd.exe expands %NAME%), '!' (delayed
// expansion in cmd.exe, history in bash), '$' and '`' (POSIX expansion), a
// doubled backslash (one backslash to a POSIX shell) and a trailing one
// (which would escape the closing quote for a Windows program).
bool QuoteForShells(std::wstring_view path, std::wstring& quoted);

// "lumarin-batch apply IN OUT OP..." for the steps in effect, with every
// value and each noise step's seed; "lumarin-batch convert IN OUT" when no
// step is in effect. line is set only on kWritten.
CommandLineResult WriteSessionCommand(const History& history, std::wstring& line);
