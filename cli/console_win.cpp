// Console output on Windows. A console gets the text as UTF-16 through
// WriteConsoleW, which shows Japanese whatever the console's code page
// (bytes written to a console are decoded with its code page, and not every
// console host honours UTF-8 there); files and pipes get the UTF-8 bytes, so
// that redirected output is the same on every platform.
#include <windows.h>

#include <cstdio>

#include "cli/cli.h"
#include "image/wide_text.h"

namespace {

void Write(DWORD which, FILE* stream, std::string_view utf8) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring text = FromUtf8(utf8);
        DWORD written = 0;
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

}  // namespace

void PrepareConsole() {
    SetConsoleOutputCP(CP_UTF8);
}
void PrintOut(std::string_view utf8) {
    Write(STD_OUTPUT_HANDLE, stdout, utf8);
}
void PrintErr(std::string_view utf8) {
    if (SendToErrSink(utf8)) return;
    Write(STD_ERROR_HANDLE, stderr, utf8);
}
void PrintOut(std::wstring_view text) {
    PrintOut(ToUtf8(text));
}
void PrintErr(std::wstring_view text) {
    PrintErr(ToUtf8(text));
}
