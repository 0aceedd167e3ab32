// RunProgram on Windows (and under Wine): CreateProcessW with standard output
// and error handed to the child as inheritable file handles.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "tests/cli/run_program.h"

namespace {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One argument quoted the way the C runtime splits a command line.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

HANDLE Inheritable(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramRun RunProgram(const std::wstring& program, const std::vector<std::wstring>& args,
                      const std::filesystem::path& scratch, const char* language) {
    // Fresh names for every run: under Wine the child's copies of the handles
    // can outlive its exit by a moment, so a file just used may still be busy.
    static int runs = 0;
    const std::wstring stem = std::to_wstring(++runs);
    const std::filesystem::path outPath = scratch / (stem + L"-stdout.txt");
    const std::filesystem::path errPath = scratch / (stem + L"-stderr.txt");
    std::wstring commandLine = Quoted(program);
    for (const std::wstring& arg : args) commandLine += L" " + Quoted(arg);

    HANDLE out = Inheritable(outPath);
    HANDLE err = Inheritable(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // Under Wine on a loaded machine a start fails now and then for no reason
    // of the program's; a few tries keep that from passing for its result.
    BOOL started = FALSE;
    // The child inherits LUMARIN_LANG from this process's environment.
    const std::wstring lumarinLang(language, language + std::char_traits<char>::length(language));
    SetEnvironmentVariableW(L"LUMARIN_LANG", lumarinLang.c_str());
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) Sleep(200);
        started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                 CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    }
    CloseHandle(out);
    CloseHandle(err);
    if (!started) return {-1000, "", ""};
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ProgramRun run{static_cast<int>(code), Slurp(outPath), Slurp(errPath)};
    std::error_code ignored;  // a busy file goes with the scratch folder later
    std::filesystem::remove(outPath, ignored);
    std::filesystem::remove(errPath, ignored);
    return run;
}
