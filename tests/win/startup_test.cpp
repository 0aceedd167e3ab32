// Lumarin.exe itself, started as a child process: the window it shows, the
// exit code of its message loop, and the message, then the empty window, when
// the file named on the command line cannot be opened.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "lumarin_version.h"
#include "tests/win/win_test_support.h"
#include "text/text.h"

namespace {

// The handles are valid only when started is true. WaitForExit closes them, so it is called once
// for a child and nothing uses the handles after it.
struct Child {
    PROCESS_INFORMATION process{};
    bool started = false;
};

Child Start(const std::wstring& arguments) {
    Child child;
    // CreateProcessW may write into its command line, so it gets the buffer of a modifiable
    // string. The quotes keep a program path with spaces in one piece.
    std::wstring commandLine = L"\"" + WindowsPathOf(LUMARIN_APP_EXE) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // With no application name given, the program is taken from the first quoted part of the
    // command line.
    child.started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &child.process) != 0;
    return child;
}

// Waits up to 30 seconds and returns the exit code. A child that hangs is ended with code 99, so
// the test fails on the code and no process is left running.
DWORD WaitForExit(Child& child) {
    DWORD code = 12345;
    if (WaitForSingleObject(child.process.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(child.process.hProcess, 99);
        // TerminateProcess returns before the process is gone; without this wait the code read
        // next could still be STILL_ACTIVE.
        WaitForSingleObject(child.process.hProcess, 5000);
    }
    GetExitCodeProcess(child.process.hProcess, &code);
    CloseHandle(child.process.hThread);
    CloseHandle(child.process.hProcess);
    return code;
}

// Carries the two conditions into the EnumWindows callback and the window found back out, through
// the callback's one LPARAM.
struct Search {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

// Called for each top-level window until one matches; returning FALSE ends the enumeration, so
// found is the first match.
BOOL CALLBACK FindWindowOf(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // The process id keeps out a window of the same class from another running copy, and the
    // visibility check one that is created but not shown yet.
    if (owner == search->processId && IsWindowVisible(window) &&
        std::wstring(name) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Looks up to 300 times with 50 ms between, about 15 seconds in all, and returns nullptr when no
// window came. A child that shows its window sooner costs only the time it took.
HWND WaitForWindow(const Child& child, const wchar_t* className) {
    Search search{child.process.dwProcessId, className, nullptr};
    for (int i = 0; i < 300 && search.found == nullptr; ++i) {
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) Sleep(50);
    }
    return search.found;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

TEST(Startup, WithoutArgumentsTheWindowOpensEmptyAndExitEndsTheProcessWithZero) {
    Child child = Start(L"");
    ASSERT_TRUE(child.started);
    HWND window = WaitForWindow(child, L"Lumarin");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window), L"Lumarin");
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at (0, 0), so right and bottom are the width and the height.
    EXPECT_EQ(client.right, 665);
    EXPECT_EQ(client.bottom, 400);
    // Posted, not sent: the command goes through the child's own message loop, and the test does
    // not wait inside a call to a process that is about to end.
    PostMessageW(window, WM_COMMAND, 40008, 0);
    EXPECT_EQ(WaitForExit(child), 0u);
}

TEST(Startup, CommandLineImageIsShownAndTheCloseBoxEndsTheProcessWithZero) {
    // Quoted, so that a folder name with spaces still arrives as one argument.
    Child child = Start(L"\"" + WindowsPathOf(LUMARIN_SOURCE_DIR "/samples/sample.bmp") + L"\"");
    ASSERT_TRUE(child.started);
    HWND window = WaitForWindow(child, L"Lumarin");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window), L"Lumarin - sample.bmp");
    // WM_CLOSE is the message that the close box leads to.
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(child), 0u);
}

TEST(Startup, CommandLineFileThatCannotBeOpenedIsToldThenTheWindowOpensEmpty) {
    struct Case {
        const wchar_t* name;
        const wchar_t* text;
    };
    // The extension alone chooses the message: neither file exists, yet .bmp and .png are told in
    // different words.
    const Case cases[] = {
        {L"missing.bmp", L"BMPファイルのオープンに失敗しました。"},
        {L"missing.png", L"画像ファイルのオープンに失敗しました。"},
    };
    for (const Case& c : cases) {
        // A new, empty folder for each case, so the named file is surely missing and its full path
        // is known for the message's text.
        TempFolder temp;
        Child child = Start(L"\"" + temp.File(c.name) + L"\"");
        ASSERT_TRUE(child.started);
        // #32770 is the system's window class for dialogs, message boxes included.
        HWND box = WaitForWindow(child, L"#32770");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextOf(box), L"Lumarin");
        // 0xFFFF is the id of a message box's text, -1 in 16 bits. The text is the message, an
        // empty line, the path and then the reason.
        EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)),
                  c.text + (L"\n\n" + temp.File(c.name)) + L": ファイルが見つかりません。");
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        // A single look without waiting: the message is still open, and the main window must not
        // be there yet.
        Search main{child.process.dwProcessId, L"Lumarin", nullptr};
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&main));
        EXPECT_EQ(main.found, nullptr) << "the main window came before the message";
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        // Then the window of a start without a file.
        HWND window = WaitForWindow(child, L"Lumarin");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(TextOf(window), L"Lumarin");
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 665);
        EXPECT_EQ(client.bottom, 400);
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForExit(child), 0u);
    }
}

TEST(Startup, ProgramCarriesItsIconVersionAndManifest) {
    const std::wstring exe = WindowsPathOf(LUMARIN_APP_EXE);
    // Loaded as data, so the program's resources can be read without running any of its code.
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(104), RT_GROUP_ICON), nullptr);
    // The menu is built at run time in the current language, not a resource.
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(101), RT_MENU), nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(102), RT_ACCELERATOR), nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(105), RT_DIALOG), nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(106), RT_DIALOG), nullptr);
    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(manifest, nullptr);
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    // Resource data has no terminating null, so the length comes from SizeofResource. The string
    // is a copy and does not depend on the module, which is freed below.
    const std::string xml(text, SizeofResource(module, manifest));
    EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    EXPECT_NE(xml.find(">system</dpiAwareness>"), std::string::npos);
    EXPECT_NE(xml.find(">true</dpiAware>"), std::string::npos);
    EXPECT_NE(xml.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
    FreeLibrary(module);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointers that VerQueryValueW gives point into info, so the vector must stay alive and
    // unchanged while they are used.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Major in the high word, minor in the low: 1.2 would be 0x00010002. The patch is the high
    // word of the second half, so a patch of 3 would be 0x00030000.
    EXPECT_EQ(fixed->dwFileVersionMS,
              static_cast<DWORD>(LUMARIN_VERSION_MAJOR << 16 | LUMARIN_VERSION_MINOR));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(LUMARIN_VERSION_PATCH << 16));
    wchar_t* version = nullptr;
    // The block's name is the language and the code page in hexadecimal: 0411, then 04B0, which is
    // 1200.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041104B0\\ProductVersion",
                               reinterpret_cast<void**>(&version), &length));
    EXPECT_STREQ(version, LUMARIN_VERSION_WSTRING);
}

// The version resource holds a block in Japanese (0411) and one in English
// (0409), both in Unicode, with the text table's words, and lists both.
TEST(Startup, VersionResourceSpeaksJapaneseAndEnglish) {
    const std::wstring exe = WindowsPathOf(LUMARIN_APP_EXE);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

    const WORD* translations = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(const_cast<WORD**>(&translations)),
                               &length));
    // For this value the length is in bytes: two pairs of two WORDs, 2 * 2 * 2 = 8.
    ASSERT_EQ(length, 8u) << "two pairs of language and code page";
    EXPECT_EQ(std::vector<WORD>(translations, translations + 4),
              (std::vector<WORD>{0x0411, 1200, 0x0409, 1200}));

    struct Case {
        const wchar_t* block;
        Language language;
    };
    for (const Case& c :
         {Case{L"041104B0", Language::kJapanese}, Case{L"040904B0", Language::kEnglish}}) {
        // A missing entry gives "(none)", so the comparison fails with readable text and the null
        // pointer is never read.
        const auto value = [&](const wchar_t* name) {
            const std::wstring path = std::wstring(L"\\StringFileInfo\\") + c.block + L"\\" + name;
            wchar_t* text = nullptr;
            UINT chars = 0;
            if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &chars))
                return std::wstring(L"(none)");
            return std::wstring(text);
        };
        EXPECT_EQ(value(L"CompanyName"), Text(TextId::kVersionCompany, c.language)) << c.block;
        EXPECT_EQ(value(L"FileDescription"), Text(TextId::kVersionDescription, c.language))
            << c.block;
        EXPECT_EQ(value(L"ProductVersion"), LUMARIN_VERSION_WSTRING) << c.block;
        EXPECT_EQ(value(L"FileVersion"), LUMARIN_VERSION_WSTRING) << c.block;
        EXPECT_EQ(value(L"OriginalFilename"), L"Lumarin.exe") << c.block;
    }
    // If both languages had the same company name, the loop could not tell a block with the wrong
    // language's words from the right one.
    EXPECT_NE(std::wstring(Text(TextId::kVersionCompany, Language::kJapanese)),
              Text(TextId::kVersionCompany, Language::kEnglish));
}

}  // namespace
