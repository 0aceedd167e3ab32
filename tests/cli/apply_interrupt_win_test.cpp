// apply's one-file form on Windows: the percent on the console, and the
// console's Ctrl+C while the steps run, which cancels them, exits with 130
// and writes nothing. The test shares a console of its own with the child,
// as a command prompt would, reads the percent from the console's screen,
// and then sends Ctrl+C to every process on the console.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_run.h"
#include "image/wide_text.h"
#include "tests/cli/batch_fixtures.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

// The first lines of the console's screen as text.
std::wstring ScreenText(HANDLE console) {
    std::wstring text(80 * 25, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, text.data(), static_cast<DWORD>(text.size()), {0, 0},
                                &read);
    text.resize(read);
    return text;
}

TEST(ApplyWindows, CtrlCWhileTheStepsRunEndsWith130AndWritesNothing) {
    TempFolder folder;
    batch_test::WriteImage(folder / "in.bmp", 3, 2000, 1500);
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    // The test goes on; a null handler instead would be inherited as "ignore Ctrl+C".
    SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);

    std::wstring commandLine =
        L"\"" + batch_test::BatchProgram() + L"\" apply \"" + (folder.path() / "in.bmp").wstring() +
        L"\" \"" + (folder.path() / "out.bmp").wstring() + L"\" noise-gaussian=100,50@1";
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE) << GetLastError();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = console;
    startup.hStdError = console;
    PROCESS_INFORMATION process{};
    SetEnvironmentVariableW(L"LUMARIN_LANG", L"en");  // the child's lines are read in English
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &startup, &process));

    // The percent shows once the steps run; the noise's shuffle takes seconds.
    while (ScreenText(console).find(L"lumarin-batch apply: ") == std::wstring::npos &&
           WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(ScreenText(console).find(L"%"), std::wstring::npos) << ToUtf8(ScreenText(console));
    EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, static_cast<DWORD>(kExitInterrupted));

    const std::wstring screen = ScreenText(console);
    CloseHandle(console);
    EXPECT_NE(screen.find(L"lumarin-batch apply: interrupted, nothing written"), std::wstring::npos)
        << ToUtf8(screen);
    EXPECT_EQ(batch_test::FilesUnder(folder.path()), std::vector<std::string>{"in.bmp"});
}

}  // namespace
