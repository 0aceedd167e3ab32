// The window's messages for a file that does not open, beyond the table of
// file_commands_test: a phone photo's format whose Windows codec is missing
// (as under Wine) names the extension to install, and a help document that
// no program opens says so with its path.
#include <gtest/gtest.h>

#include <string>

#include "app/document/file_commands.h"
#include "codecs/image_file.h"
#include "image/wide_text.h"
#include "tests/win/app_test_fixture.h"

namespace {

std::wstring FormatFixture(const char* name) {
    return WindowsPathOf(
        (std::string(LUMARIN_SOURCE_DIR) + "/tests/fixtures/formats/" + name).c_str());
}

class FileMessageTest : public MainWindowTest {};

TEST_F(FileMessageTest, AFormatWithoutItsWindowsCodecNamesTheExtensionToInstall) {
    struct Case {
        const char* fixture;
        const wchar_t* as;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"heif-smooth.heic", L"phone.heic",
         L"HEIF ファイルを開くには、Microsoft Store の「HEIF 画像拡張機能」と「HEVC "
         L"ビデオ拡張機能」が必要です。"},
        {"avif-smooth.avif", L"phone.avif",
         L"AVIF ファイルを開くには、Microsoft Store の「AV1 Video Extension」が必要です。"},
        {"jxl-smooth.jxl", L"phone.jxl",
         L"JPEG XL ファイルを開くには、Microsoft Store の「JPEG XL Image "
         L"Extension」が必要です。"},
    };
    Create();
    const std::wstring shown = WriteFixture(L"shown.bmp", 20, 20, Gradient);
    Drop({shown});
    for (const Case& c : cases) {
        const std::wstring path = temp.File(c.as);
        WriteBytes(path, ReadBytes(FormatFixture(c.fixture)));
        ImageRecord probe;
        ResetImage(probe);
        if (LoadImageFile(probe, path.c_str()) == kImageDecoded) {
            ClearImage(probe);
            ADD_FAILURE() << "this system has a codec for " << c.fixture << ": nothing to tell";
            continue;
        }
        DialogAnswerer answers;
        answers.Then(PressButton(IDOK));
        Drop({path});
        ASSERT_EQ(answers.seen().size(), 1u) << c.fixture;
        // Not called an unsupported format: the name and what to install.
        EXPECT_EQ(answers.seen()[0].text, path + L": " + c.reason) << c.fixture;
        EXPECT_EQ(answers.seen()[0].owner, window);
        EXPECT_TRUE(answers.seen()[0].hasIcon);
        EXPECT_STREQ(app.document.current.path, shown.c_str());
    }
}

TEST_F(FileMessageTest, AHelpDocumentThatNoProgramOpensIsToldWithItsPath) {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring beside = module;
    beside.erase(beside.find_last_of(L'\\') + 1);
    // An extension that nothing is registered to open.
    const std::wstring name = L"lumarin-test-help.lumxdoc";
    beside += name;
    WriteBytes(beside, {'h', 'i'});
    Create();
    DialogAnswerer answers;
    answers.Then(PressButton(IDOK));
    ShowHelpDocument(window, name.c_str());
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text,
              name + L" が開けません。\n\n" + beside +
                  L": 「.lumxdoc」のファイルを開くプログラムがありません。");
    EXPECT_EQ(answers.seen()[0].owner, window);
    DeleteFileW(beside.c_str());
}

}  // namespace
