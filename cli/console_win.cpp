// Console output on Windows: UTF-8 bytes with the console's code page set to
// UTF-8, so that Japanese text shows in cmd.exe and in redirected files alike.
#include <windows.h>

#include <cstdio>

#include "cli/cli.h"
#include "image/wide_text.h"

void PrepareConsole() {
    SetConsoleOutputCP(CP_UTF8);
}
void PrintOut(std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}
void PrintErr(std::string_view utf8) {
    if (SendToErrSink(utf8)) return;
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}
void PrintOut(std::wstring_view text) {
    PrintOut(ToUtf8(text));
}
void PrintErr(std::wstring_view text) {
    PrintErr(ToUtf8(text));
}
