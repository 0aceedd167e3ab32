// Console output outside Windows: the bytes are UTF-8 already.
#include <cstdio>

#include "cli/cli.h"
#include "image/wide_text.h"

// Writes the bytes unchanged to stdout or stderr, converting wide text to UTF-8 first; error text
// goes to the thread's sink instead while one is set.
void PrepareConsole() {}
void PrintOut(std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}
void PrintErr(std::string_view utf8) {
    if (SendToErrSink(utf8)) return;
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}
void PrintOut(std::wstring_view text) {
    PrintOut(ToUtf8(text));
}
void PrintErr(std::wstring_view text) {
    PrintErr(ToUtf8(text));
}
