// apply over many files on Windows: the console's Ctrl+C in the middle of a
// run stops starting files, exits with 130, and the outputs there are
// complete. The test gets a console of its own and shares it with the child,
// as a command prompt would, and sends Ctrl+C to every process on it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_run.h"
#include "codecs/bmp.h"
#include "tests/cli/batch_fixtures.h"

namespace {

namespace fs = std::filesystem;
using batch_test::FilesUnder;
using batch_test::WriteImage;
using test_support::TempFolder;

TEST(ManyFilesWindows, CtrlCStopsStartingFilesAndLeavesOnlyCompleteOutputs) {
    TempFolder folder;
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i)
        WriteImage(folder / batch_test::Join({"f", std::to_string(100 + i), ".bmp"}),
                   static_cast<uint32_t>(i), 600, 400);
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    // The test goes on; a null handler instead would be inherited as "ignore Ctrl+C".
    SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);

    std::wstring commandLine = L"\"" + batch_test::BatchProgram() + L"\" apply -o \"" +
                               (folder.path() / "out").wstring() + L"\" -j 1";
    for (int i = 0; i < 10; ++i) commandLine += i % 2 == 0 ? L" median" : L" sobel-strength";
    commandLine += L" -- \"" + folder.path().wstring() + L"\"";
    const fs::path errPath = folder.path() / "stderr.txt";
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = err;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    SetEnvironmentVariableW(L"LUMARIN_LANG", L"en");  // the child's lines are read in English
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &startup, &process));
    CloseHandle(err);

    const fs::path first = folder.path() / "out" / "f100.bmp";
    // (A child that ends first fails the checks below instead of hanging the test.)
    while (!fs::exists(first) && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, static_cast<DWORD>(kExitInterrupted));

    const std::vector<uint8_t> bytes = test_support::ReadBytes(errPath);
    const std::string text(bytes.begin(), bytes.end());
    const std::string start = "lumarin-batch apply: interrupted, ";
    ASSERT_EQ(text.rfind(start, 0), 0U) << text;
    const int done = std::stoi(text.substr(start.size()));
    EXPECT_LT(done, kFiles) << text;
    const std::vector<std::string> outputs = FilesUnder(folder.path() / "out");
    ASSERT_EQ(outputs.size(), static_cast<std::size_t>(done)) << "no temporary file is left";
    for (const std::string& name : outputs) {
        test_support::ScopedImage image;
        EXPECT_EQ(LoadBmp(*image, (folder.path() / "out" / name).wstring().c_str()), kBmpDecoded)
            << name;
    }
}

}  // namespace
