// lumarin-batch info and convert, run as the built program: exit codes
// (0 done, 1 a file refused, 2 a file that could not be read or written, 3
// usage), the texts printed with the file and the reason of each failure,
// and the files written. SaveOrReport's message for a failed write, which a
// child process cannot be made to hit on demand, is checked in-process.
#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "codecs/bmp.h"
#include "codecs/codec.h"
#include "image/bmp_file.h"
#include "image/wide_text.h"
#include "tests/cli/run_program.h"
#include "tests/image/format_fixtures.h"
#include "tests/image/test_support.h"
#include "tests/support/test_images.h"
#include "text/text.h"

namespace {

using test_support::BmpParts;
using test_support::ReadBytes;
using test_support::ScopedImage;
using test_support::TempFolder;
using test_support::WidePath;
using test_support::WriteBytes;

// The C runtime of the Windows build writes text-mode newlines.
#ifdef _WIN32
constexpr const char* kEol = "\r\n";
#else
constexpr const char* kEol = "\n";
#endif

// Builds the expected output of a run from its lines. kEol follows each line, the last one too, so
// a comparison with the result also checks that the output ends with a newline and has nothing
// after it.
std::string Text(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + kEol;
    return text;
}

// Turns the LUMARIN_BATCH_EXE path of the build into one that this host can start. HostPath does
// the mapping, and on Windows the slashes are then turned round in place.
std::wstring BatchProgram() {
    std::wstring path = test_support::HostPath(LUMARIN_BATCH_EXE);
#ifdef _WIN32
    // The loop variable has to be a reference: it edits path itself, so "C:/b/x.exe" becomes
    // "C:\b\x.exe" before it is returned.
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
#endif
    return path;
}

// Gives each test two new folders, since gtest builds a fresh fixture object per test. Files that
// a test makes or expects go into folder_. RunProgram is handed scratch_ instead, so whatever it
// puts there cannot show up in folder_.Names(), which tests compare with complete lists of names.
class BatchTool : public ::testing::Test {
  protected:
    // Passes no language. The info tests built on it expect Japanese text, so a test that needs a
    // certain language calls RunProgram itself with "en" or "ja".
    ProgramRun Run(const std::vector<std::wstring>& args) {
        return RunProgram(BatchProgram(), args, scratch_.path());
    }
    // Creates the file and returns its full path, so that a call can stand directly in an argument
    // list. Writing to a name already used in the test would make later comparisons of old
    // contents meaningless.
    std::wstring Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteBytes(folder_ / name, bytes);
        return Path(name);
    }
    // Only forms the path and creates nothing, which is why it serves for missing inputs and for
    // outputs still to be written.
    std::wstring Path(const std::string& name) const { return WidePath(folder_ / name); }

    TempFolder folder_;
    TempFolder scratch_;
};

// An 8-bit file 5 x 3 whose pixel (x, y) is palette entry 10y + x.
std::vector<uint8_t> EightBitFixture() {
    // The size follows from the format: 14 + 40 header bytes, 256 palette entries of 4 bytes and 3
    // rows of 8 bytes make 1,102, the number that the info tests expect. Changing the width,
    // height or depth changes those texts.
    BmpParts parts(5, 3, 8);
    // The three channels differ for every entry that the picture uses, so a mix-up of channels
    // would show. The casts wrap for large k (3 * 86 = 258 becomes 2), but the highest entry used
    // is 24, whose largest channel is 72.
    for (int k = 0; k < 256; ++k)
        parts.Entry(static_cast<uint8_t>(k), static_cast<uint8_t>(2 * k),
                    static_cast<uint8_t>(3 * k));
    // BMP rows are padded to a multiple of 4 bytes, so each row of 5 pixels takes 8 bytes: x runs
    // to 8 and the last three bytes are 0. Without the padding the later rows would be read
    // shifted.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 8; ++x)
            parts.pixels.push_back(static_cast<uint8_t>(x < 5 ? 10 * y + x : 0));
    }
    return parts.Build();
}

// Keeps the first half, rounded down for an odd size. The start of the file stays intact, so a
// reader recognizes the format and fails later, for want of data.
std::vector<uint8_t> CutShort(const std::vector<uint8_t>& bytes) {
    return std::vector<uint8_t>(bytes.begin(),
                                bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
}

// A BMP that is well formed but of a depth Lumarin refuses, which tests a refusal rather than a
// damaged file. Two pixels of 2 bytes fill a row of 4 bytes without padding, so two rows need the
// 8 bytes assigned here.
std::vector<uint8_t> SixteenBitFixture() {
    BmpParts parts(2, 2, 16);
    parts.pixels.assign(8, 0x55);
    return parts.Build();
}

// Compares the whole of standard output, not parts of it, so an extra line, a missing final
// newline or a lost thousands separator in 1,102 fails the test.
TEST_F(BatchTool, InfoPrintsTheFiveLines) {
    const ProgramRun run = Run({L"info", Write("five.bmp", EightBitFixture())});
    EXPECT_EQ(run.exitCode, kExitOk);
    EXPECT_EQ(run.out, Text({"ファイル名： five.bmp", "サイズ： 1,102 バイト", "幅： 5 ピクセル",
                             "高さ： 3 ピクセル", "ビットの深さ： 8"}));
    EXPECT_EQ(run.err, "");
}

// LUMARIN_LANG=en: the same five lines in English, the failures' words in
// English, and ops' labels; what scripts read (the operation words, the exit
// codes) stays the same.
TEST_F(BatchTool, SpeaksEnglishWhenLumarinLangSaysSo) {
    const std::wstring five = Write("five.bmp", EightBitFixture());
    // Calls RunProgram directly because Run has no language parameter. The fourth argument picks
    // the language for this one child process and leaves the test process as it is.
    const ProgramRun info = RunProgram(BatchProgram(), {L"info", five}, scratch_.path(), "en");
    EXPECT_EQ(info.exitCode, kExitOk);
    EXPECT_EQ(info.out, Text({"File name: five.bmp", "Size: 1,102 bytes", "Width: 5 pixels",
                              "Height: 3 pixels", "Bit depth: 8"}));
    const ProgramRun missing =
        RunProgram(BatchProgram(), {L"info", Path("none.bmp")}, scratch_.path(), "en");
    EXPECT_EQ(missing.exitCode, kExitFileError);
    // rfind with start 0 can match only at position 0, so this tests for a prefix. The rest of the
    // message holds the temporary path, which differs from run to run.
    EXPECT_EQ(missing.err.rfind("The BMP file could not be opened.", 0), 0u) << missing.err;
    const ProgramRun ops = RunProgram(BatchProgram(), {L"ops"}, scratch_.path(), "en");
    // Asks for Japanese by name instead of relying on the default, so the comparison of the two
    // listings below tests the setting in both directions.
    const ProgramRun japaneseOps = RunProgram(BatchProgram(), {L"ops"}, scratch_.path(), "ja");
    EXPECT_EQ(ops.exitCode, kExitOk);
    EXPECT_NE(ops.out.find("gray-ntsc\t"), std::string::npos);
    // The tabs on both sides pin the label to its column: the word gray-ntsc comes first and the
    // label follows it. In the Japanese listing only the label changes.
    EXPECT_NE(ops.out.find("gray-ntsc\tNTSC Weighted Average\t"), std::string::npos)
        << ops.out.substr(0, 400);
    EXPECT_NE(japaneseOps.out.find("gray-ntsc\tNTSC加重平均\t"), std::string::npos);
    EXPECT_NE(japaneseOps.out.find("gray-ntsc\t"), std::string::npos);
    EXPECT_NE(ops.out, japaneseOps.out);
}

// The subcommands' own usage problems follow the language too: the first
// line names the subcommand and the problem, in Japanese or in English.
TEST_F(BatchTool, UsageProblemsFollowTheLanguage) {
    // The file has to be real for the cases that are checked against the picture: their messages
    // quote its size, 5 x 3, so the program must have read it before it can refuse the region or
    // the line.
    const std::wstring five = Write("five.bmp", EightBitFixture());
    struct Case {
        std::vector<std::wstring> args;
        const char* japanese;
        const char* english;
    };
    const Case cases[] = {
        {{L"info", five, five},
         "lumarin-batch info: ファイルは1つだけです",
         "lumarin-batch info: takes one file"},
        {{L"convert", five},
         "lumarin-batch convert: 入力ファイルと出力ファイルが必要です",
         "lumarin-batch convert: needs an input and an output file"},
        {{L"ops", L"x"},
         "lumarin-batch ops: --ids のほかに引数はありません",
         "lumarin-batch ops: takes no arguments but --ids"},
        {{L"histogram"},
         "lumarin-batch histogram: 入力ファイルは1つだけです",
         "lumarin-batch histogram: takes one input file"},
        {{L"measure"},
         "lumarin-batch measure: 入力ファイルが必要です",
         "lumarin-batch measure: needs an input file"},
        {{L"measure", five, L"--region", L"4,0,2,2"},
         "lumarin-batch measure: 範囲 4,0,2,2 が 5 x 3 の画像の中にありません",
         "lumarin-batch measure: the region 4,0,2,2 does not lie inside the 5 x 3 image"},
        {{L"measure", L"--objects", L"--objects", five},
         "lumarin-batch measure: --objects が2回指定されています",
         "lumarin-batch measure: --objects given twice"},
        {{L"profile", five, L"0,0,1,1", L"x"},
         "lumarin-batch profile: 入力ファイル1つと線1本を指定します",
         "lumarin-batch profile: takes one input file and one line"},
        {{L"profile", five, L"0,0,9,1"},
         "lumarin-batch profile: 線 0,0,9,1 が 5 x 3 の画像の中にありません",
         "lumarin-batch profile: the line 0,0,9,1 does not lie inside the 5 x 3 image"},
    };
    for (const Case& c : cases) {
        // Runs each case twice, once per language. The expected text doubles as the failure label,
        // so a failing run shows both the case and the language.
        for (const auto& [language, expected] :
             {std::pair{"ja", c.japanese}, std::pair{"en", c.english}}) {
            const ProgramRun run = RunProgram(BatchProgram(), c.args, scratch_.path(), language);
            EXPECT_EQ(run.exitCode, kExitUsage) << expected;
            // Cuts standard error at its first newline, because the usage text follows the
            // problem. Should there be no newline, find gives npos and substr returns the whole
            // text, which then fails the comparison with its full content shown.
            EXPECT_EQ(run.err.substr(0, run.err.find(kEol)), expected) << run.err.substr(0, 300);
        }
    }
}

// The name has to survive three steps: creating the file, passing it as an argument of the child
// process, and printing it as UTF-8. Only the first line is compared, since the others do not
// depend on the name.
TEST_F(BatchTool, InfoTakesAJapaneseFileName) {
    const ProgramRun run = Run({L"info", Write("画像.bmp", EightBitFixture())});
    EXPECT_EQ(run.exitCode, kExitOk);
    EXPECT_EQ(run.out.substr(0, run.out.find(kEol)), "ファイル名： 画像.bmp");
}

// A failure's two lines: the window's own text, then the file as named on
// the command line and the reason.
struct Message {
    const char* text;  // nullptr: a usage problem, whose text only has to say "usage"
    // Counts the subcommand as argument 0. So 1 is the input, and 2 is the output of a convert, as
    // in ConvertIntoMissingFolder.
    int named = 0;     // which argument the reason names
    // Must be set whenever text is set, because the test appends it to a string. It stays null
    // only for usage problems, where it is not read.
    const char* reason = nullptr;
};

// One row of the table below. The paths of the test folder are not known when the table is built,
// so args holds "@name" and the test fills in the real path once its folder exists.
struct FailureCase {
    const char* name;
    std::vector<std::wstring> args;  // "@name" stands for a file of the test folder
    int exitCode;
    Message err;
    bool windows = true;  // false: the Windows build says otherwise (see the cases)
};

// gtest finds this by argument-dependent lookup and uses it to print the parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchToolFails : public BatchTool, public ::testing::WithParamInterface<FailureCase> {};

const char* const kUnsupportedText = "未対応のファイル形式です。";
// The extension decides which of these two texts is expected, not the content: folder.bmp gives
// the BMP text and folder.png the image text, though both are folders. An output that cannot be
// opened gets the same text as an input.
const char* const kBmpCannotOpenText = "BMPファイルのオープンに失敗しました。";
const char* const kImageCannotOpenText = "画像ファイルのオープンに失敗しました。";

// Sets up the same files for every row, runs the command, and then checks four things: the exit
// code, an empty standard output, the exact message, and that the folder's names have not changed.
TEST_P(BatchToolFails, WithItsExitCodeAndMessage) {
    const FailureCase& c = GetParam();
#ifdef _WIN32
    if (!c.windows) GTEST_SKIP() << "the Windows build tells this file otherwise";
#endif
    // All files are made for every row, although a row uses one or two of them. A new row can
    // therefore name any of them without setup of its own.
    Write("sixteen.bmp", SixteenBitFixture());
    Write("five.bmp", EightBitFixture());
    Write("garbage.png", std::vector<uint8_t>(300, 0x5A));
    Write("notes.png", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'});
    Write("notes.txt", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'});
    // Half of a valid JPEG, so the expected answer is that the file is cut short and not that it
    // is no JPEG.
    Write("cut.jpg", CutShort(format_fixtures::Bytes("jpeg-baseline-420.jpg")));
    // Only claims its size: 20,000 x 15,000 is 300,000,000 pixels, above the limit of 268,435,456.
    // The refusal has to come from the claimed dimensions.
    Write("huge.png", format_fixtures::PngClaiming(20000, 15000));
    for (const char* hostile :
         {"hostile-heif-huge.heic", "hostile-heif-cut.heic", "hostile-avif-huge.avif",
          "hostile-avif-cut.avif", "hostile-jxl-huge.jxl", "hostile-jxl-cut.jxl"})
        Write(hostile, format_fixtures::Bytes(hostile));
    // Folders with image extensions get past the choice of format by name, so the program has to
    // notice at opening that they are no files. Both extensions are needed because their error
    // texts differ.
    std::filesystem::create_directory(folder_ / "folder.bmp");
    std::filesystem::create_directory(folder_ / "folder.png");
    std::vector<std::wstring> args;
    // Replaces "@five.bmp" by the full path of five.bmp and passes other words, such as the
    // subcommand, unchanged. The test for empty comes first because arg[0] of an empty argument is
    // no character to compare.
    for (const std::wstring& arg : c.args)
        args.push_back(!arg.empty() && arg[0] == L'@' ? Path(ToUtf8(arg.substr(1))) : arg);
    // Has to be taken after all files and folders are made and before the program runs; otherwise
    // the final comparison would count the setup as output or miss what the run left behind.
    const std::vector<std::string> before = folder_.Names();

    const ProgramRun run = Run(args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    if (c.err.text != nullptr) {
        // Exact equality: two lines and nothing else, the path as it was passed on the command
        // line. A usage text after a file failure would therefore fail here.
        EXPECT_EQ(run.err, std::string(c.err.text) + kEol + ToUtf8(args[c.err.named]) + ": " +
                               c.err.reason + kEol);
    } else {
        // Searches for the heading anywhere, since the line naming the problem may come before it.
        // The heading is taken from the program's own text table, so a new wording there needs no
        // change here.
        EXPECT_NE(run.err.find(TextUtf8(TextId::kBatchUsageHeading, Language::kJapanese)),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(folder_.Names(), before) << "a failed command writes no file";
}

// 304 characters, above the limit of 259 for any folder in front of it. The case creates no such
// file. Plain ASCII lets the table widen it character by character.
const std::string kLongName = std::string(300, 'x') + ".bmp";

// Exit 2 for a file that could not be read, 1 for one read and refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchToolFails,
    ::testing::Values(
        FailureCase{"InfoUnsupported",
                    {L"info", L"@sixteen.bmp"},
                    kExitRefused,
                    {kUnsupportedText, 1, "Lumarin が読めない種類の BMP ファイルです。"}},
        FailureCase{"InfoMissingFile",
                    {L"info", L"@missing.bmp"},
                    kExitFileError,
                    {kBmpCannotOpenText, 1, "ファイルが見つかりません。"}},
        FailureCase{"InfoOfAFolder",
                    {L"info", L"@folder.bmp"},
                    kExitFileError,
                    {kBmpCannotOpenText, 1, "ファイルではなくフォルダーです。"}},
        FailureCase{"InfoOfAFolderNamedPng",
                    {L"info", L"@folder.png"},
                    kExitFileError,
                    {kImageCannotOpenText, 1, "ファイルではなくフォルダーです。"}},
        FailureCase{"InfoPathTooLong",
                    {L"info", L"@" + std::wstring(kLongName.begin(), kLongName.end())},
                    kExitFileError,
                    {kBmpCannotOpenText, 1, "パスが長すぎます（259 文字まで）。"}},
        FailureCase{"InfoWithoutFile", {L"info"}, kExitUsage, {nullptr}},
        FailureCase{"InfoTwoFiles", {L"info", L"@five.bmp", L"@five.bmp"}, kExitUsage, {nullptr}},
        FailureCase{"ConvertUnsupported",
                    {L"convert", L"@sixteen.bmp", L"@out.bmp"},
                    kExitRefused,
                    {kUnsupportedText, 1, "Lumarin が読めない種類の BMP ファイルです。"}},
        FailureCase{"ConvertMissingInput",
                    {L"convert", L"@missing.bmp", L"@out.bmp"},
                    kExitFileError,
                    {kBmpCannotOpenText, 1, "ファイルが見つかりません。"}},
        FailureCase{"ConvertIntoMissingFolder",
                    {L"convert", L"@five.bmp", L"@nowhere/out.bmp"},
                    kExitFileError,
                    {kBmpCannotOpenText, 2, "保存先のフォルダーがありません。"}},
        FailureCase{"ConvertOntoAFolder",
                    {L"convert", L"@five.bmp", L"@folder.bmp"},
                    kExitFileError,
                    {kBmpCannotOpenText, 2, "ファイルではなくフォルダーです。"}},
        FailureCase{"ConvertOneFile", {L"convert", L"@five.bmp"}, kExitUsage, {nullptr}},
        FailureCase{"ConvertThreeFiles",
                    {L"convert", L"@five.bmp", L"@a.bmp", L"@b.bmp"},
                    kExitUsage,
                    {nullptr}},
        FailureCase{"InfoGarbageNamedPng",
                    {L"info", L"@garbage.png"},
                    kExitRefused,
                    {kUnsupportedText, 1, "PNG ファイルではありません。"}},
        FailureCase{"InfoTextNamedPng",
                    {L"info", L"@notes.png"},
                    kExitRefused,
                    {kUnsupportedText, 1, "PNG ファイルではありません。"}},
        FailureCase{"InfoTextNamedTxt",
                    {L"info", L"@notes.txt"},
                    kExitRefused,
                    {kUnsupportedText, 1, "「.txt」は Lumarin が読めない形式です。"}},
        FailureCase{"InfoMissingPng",
                    {L"info", L"@missing.PNG"},
                    kExitFileError,
                    {kImageCannotOpenText, 1, "ファイルが見つかりません。"}},
        FailureCase{"ConvertCutJpeg",
                    {L"convert", L"@cut.jpg", L"@out.png"},
                    kExitRefused,
                    {kUnsupportedText, 1, "JPEG ファイルが途中で切れています。"}},
        FailureCase{"InfoOverTheLimit",
                    {L"info", L"@huge.png"},
                    kExitRefused,
                    {kUnsupportedText, 1,
                     "画像が大きすぎます: 20,000 × 15,000 ピクセル（Lumarin が開けるのは "
                     "268,435,456 ピクセルまで）。"}},
        FailureCase{"HeifOverTheLimit",
                    {L"convert", L"@hostile-heif-huge.heic", L"@out.png"},
                    kExitRefused,
                    {kUnsupportedText, 1,
                     "画像が大きすぎます: 1,048,576 × 1,048,576 ピクセル（Lumarin が開けるのは "
                     "268,435,456 ピクセルまで）。"}},
        FailureCase{"HeifCutShort",
                    {L"info", L"@hostile-heif-cut.heic"},
                    kExitRefused,
                    {kUnsupportedText, 1, "HEIF ファイルが途中で切れています。"}},
        FailureCase{"AvifOverTheLimit",
                    {L"info", L"@hostile-avif-huge.avif"},
                    kExitRefused,
                    {kUnsupportedText, 1,
                     "画像が大きすぎます: 1,048,576 × 1,048,576 ピクセル（Lumarin が開けるのは "
                     "268,435,456 ピクセルまで）。"}},
        FailureCase{"AvifCutShort",
                    {L"info", L"@hostile-avif-cut.avif"},
                    kExitRefused,
                    {kUnsupportedText, 1, "AVIF ファイルが途中で切れています。"}},
        FailureCase{"JpegXlOverTheLimit",
                    {L"info", L"@hostile-jxl-huge.jxl"},
                    kExitRefused,
                    {kUnsupportedText, 1,
                     "画像が大きすぎます: 1,048,576 × 1,048,576 ピクセル（Lumarin が開けるのは "
                     "268,435,456 ピクセルまで）。"}},
        // Nothing before the decoder tells a bare codestream cut short: Windows
        // without the JPEG XL codec says that instead (tests/image).
        FailureCase{"JpegXlCutShort",
                    {L"info", L"@hostile-jxl-cut.jxl"},
                    kExitRefused,
                    {kUnsupportedText, 1, "JPEG XL ファイルが途中で切れています。"},
                    false},
        FailureCase{"NoCommand", {}, kExitUsage, {nullptr}},
        FailureCase{"UnknownCommand", {L"frobnicate", L"@five.bmp"}, kExitUsage, {nullptr}}),
    [](const auto& p) { return std::string(p.param.name); });

#ifndef _WIN32
// A file that may not be read: only where the test runs as a user whom the
// permission stops (root reads every file).
TEST_F(BatchTool, InfoOfAFileItMayNotReadSaysSo) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    // A valid PNG, so the missing permission is the only reason to fail. perms::none replaces all
    // permission bits, and deleting the file later still works on POSIX because that depends on
    // the folder's permissions.
    const std::wstring locked = Write("locked.png", format_fixtures::Bytes("png-rgb.png"));
    std::filesystem::permissions(folder_ / "locked.png", std::filesystem::perms::none);
    const ProgramRun run = Run({L"info", locked});
    EXPECT_EQ(run.exitCode, kExitFileError);
    EXPECT_EQ(run.err, std::string(kImageCannotOpenText) + kEol + ToUtf8(locked) +
                           ": ファイルを読む権限がありません。" + kEol);
}
#endif

TEST_F(BatchTool, ConvertWritesThe24BitFile) {
    const std::wstring in = Write("five.bmp", EightBitFixture());
    const ProgramRun run = Run({L"convert", in, Path("out.bmp")});
    EXPECT_EQ(run.exitCode, kExitOk);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // The complete list of names shows that the output was added and that no temporary file was
    // left beside it.
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"five.bmp", "out.bmp"}));

    // Byte for byte what SaveBmp writes for the loaded file.
    ScopedImage image;
    // Loads the input in this process through the same library, which gives the expected bytes
    // independently of the child process. It is an ASSERT because an image that failed to load
    // would make the comparison after it worthless.
    ASSERT_EQ(LoadBmp(*image, in.c_str()), kBmpDecoded);
    EXPECT_EQ(ReadBytes(folder_ / "out.bmp"), EncodeBmp24(*image));
    // Reads the output back with the program itself. Each row of 5 pixels takes 15 bytes, padded
    // to 16, so 3 rows and 54 header bytes make 102. The palette is gone, which explains the drop
    // from 1,102.
    const ProgramRun info = Run({L"info", Path("out.bmp")});
    EXPECT_EQ(info.out, Text({"ファイル名： out.bmp", "サイズ： 102 バイト", "幅： 5 ピクセル",
                              "高さ： 3 ピクセル", "ビットの深さ： 24"}));
}

TEST_F(BatchTool, ConvertOntoItsInputReplacesIt) {
    const std::wstring in = Write("five.bmp", EightBitFixture());
    ScopedImage before;
    // The picture has to be loaded before the convert, because that run overwrites the only copy
    // of the file.
    ASSERT_EQ(LoadBmp(*before, in.c_str()), kBmpDecoded);
    EXPECT_EQ(Run({L"convert", in, in}).exitCode, kExitOk);
    // One name means that the file was replaced in place, with no temporary or backup file beside
    // it.
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"five.bmp"});
    ScopedImage after;
    ASSERT_EQ(LoadBmp(*after, in.c_str()), kBmpDecoded);
    // The input had 8 bits per pixel, so 24 proves that the file was really rewritten. Without
    // this check, a convert that did nothing would pass the comparison of the pixels.
    EXPECT_EQ(after->infoHeader.biBitCount, 24);
    EXPECT_TRUE(test_support::SamePlanes(*before, *after));
}

TEST_F(BatchTool, ConvertOntoAReadOnlyFileFailsAndKeepsIt) {
    const std::wstring in = Write("five.bmp", EightBitFixture());
    // The old content is a 16-bit BMP, unlike anything that a convert of five.bmp would write, so
    // even a partial overwrite shows in the byte comparison below.
    const std::vector<uint8_t> old = SixteenBitFixture();
    Write("locked.bmp", old);
    // Removes just the three write bits and keeps the file readable, since the test reads it again
    // afterwards. There is no skip for root here as in the test of the unreadable file, so the
    // refusal is expected whoever runs it.
    std::filesystem::permissions(folder_ / "locked.bmp",
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    const ProgramRun run = Run({L"convert", in, Path("locked.bmp")});
    EXPECT_EQ(run.exitCode, kExitFileError);
    EXPECT_EQ(run.err, std::string(kBmpCannotOpenText) + kEol + ToUtf8(Path("locked.bmp")) +
                           ": ファイルが読み取り専用です。" + kEol);
    EXPECT_EQ(ReadBytes(folder_ / "locked.bmp"), old);
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"five.bmp", "locked.bmp"}));
}

TEST_F(BatchTool, InfoPrintsTheSameFiveLinesForEveryFormat) {
    struct Case {
        const char* file;
        std::vector<const char*> lines;
    };
    // The two cases also pin the reported depth: 32 for the PNG with alpha and 24 for the JPEG,
    // although a convert of either format would write 24.
    const Case cases[] = {
        {"png-rgba.png",
         {"ファイル名： png-rgba.png", "サイズ： 3,327 バイト", "幅： 37 ピクセル",
          "高さ： 23 ピクセル", "ビットの深さ： 32"}},
        {"jpeg-orientation-8.jpg",
         {"ファイル名： jpeg-orientation-8.jpg", "サイズ： 1,205 バイト", "幅： 45 ピクセル",
          "高さ： 30 ピクセル", "ビットの深さ： 24"}},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Run({L"info", format_fixtures::File(c.file)});
        EXPECT_EQ(run.exitCode, kExitOk) << c.file;
        std::string expected;
        // Joins the lines by hand because Text takes an initializer_list, which cannot be made
        // from the vector held in the case.
        for (const char* line : c.lines) expected += std::string(line) + kEol;
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
}

// The extension has to be matched without regard to case, while the printed name keeps the case of
// the file.
TEST_F(BatchTool, InfoReadsAnUpperCaseBmpExtension) {
    const ProgramRun run = Run({L"info", Write("PHOTO.BMP", EightBitFixture())});
    EXPECT_EQ(run.exitCode, kExitOk);
    EXPECT_EQ(run.out.substr(0, run.out.find(kEol)), "ファイル名： PHOTO.BMP");
}

// Every conversion between the formats: what is read back from the output
// is the picture the input holds.
TEST_F(BatchTool, ConvertBetweenFormatsKeepsThePixels) {
    struct Case {
        const char* input;
        const char* output;
        const char* stem;  // the picture the input means
        // True where the pixels must be equal. The JPEG inputs have false, since JPEG decoders may
        // round differently; the outputs are BMP and PNG, both lossless, so the writing adds no
        // difference of its own.
        bool exact;
    };
    // The output names also vary the case of the extension (OUT.PNG, out.Png), so the format
    // chosen for writing must not depend on it.
    const Case cases[] = {
        {"png-palette4.png", "out.bmp", "png-palette4", true},
        {"png-rgb16.png", "OUT.PNG", "png-rgb16", true},
        {"jpeg-orientation-6.jpg", "out.bmp", "jpeg-orientation-6", false},
        {"jpeg-progressive.jpg", "out.png", "jpeg-progressive", false},
        {"png-rgb.expected.bmp", "out.Png", "png-rgb", true},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Run({L"convert", format_fixtures::File(c.input), Path(c.output)});
        ASSERT_EQ(run.exitCode, kExitOk) << c.input << " -> " << c.output << ": " << run.err;
        // The inputs are read from the fixture folder, not from folder_, so the output has to be
        // the only name here.
        EXPECT_EQ(folder_.Names(), std::vector<std::string>{c.output});
        ScopedImage image;
        // Loads by the output's name and in this process, so the check covers what was written and
        // not what the program said about it.
        ASSERT_EQ(LoadImageFile(*image, Path(c.output).c_str()), kImageDecoded);
        EXPECT_EQ(image->infoHeader.biBitCount, 24);
        format_fixtures::ExpectMatchesPicture(*image, c.stem, c.exact);
        // The next round expects its own output as the only name in the folder, so this one has to
        // go first.
        std::filesystem::remove(folder_ / c.output);
    }
}

TEST_F(BatchTool, HistogramCountsAPng) {
    const ProgramRun run = Run({L"histogram", format_fixtures::File("png-gray1.png")});
    EXPECT_EQ(run.exitCode, kExitOk);
    // 851 is 37 x 23, so each pixel has been counted once. The newline in the pattern keeps a
    // longer number such as 8510 from matching.
    EXPECT_NE(run.out.find(std::string("pixels,851") + kEol), std::string::npos) << run.out;
}

// Whether text holds name as an option: after a blank, "[" or ", " and
// before a blank, "=", "]", "," or the end of a line.
bool NamesOption(const std::string& text, const std::string& name) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        // A match at the very start counts as following a blank, and on the next line a match at
        // the very end counts as ending a line. This also keeps both reads inside the text.
        const char before = at == 0 ? ' ' : text[at - 1];
        const char after = at + name.size() < text.size() ? text[at + name.size()] : '\n';
        if (std::string(" [").find(before) != std::string::npos &&
            std::string(" =],\r\n").find(after) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(BatchTool, HelpPrintsTheWholeUsageOnStandardOutputAndExits0) {
    const ProgramRun help = Run({L"--help"});
    EXPECT_EQ(help.exitCode, kExitOk);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("使い方:"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("オプション:"), std::string::npos) << help.out;
    // In English the same lines, and the options' names the same in both.
    const ProgramRun english = RunProgram(BatchProgram(), {L"--help"}, scratch_.path(), "en");
    // The English text has to begin with the heading, so nothing may be printed before it. The
    // options heading is looked for with a newline on both sides, which makes it a line of its
    // own.
    EXPECT_EQ(english.out.rfind(std::string("usage:") + kEol, 0), 0u) << english.out;
    EXPECT_NE(english.out.find(std::string(kEol) + "options:" + kEol), std::string::npos);
    EXPECT_NE(english.out.find("  --skip-existing       skip an input whose output is there"),
              std::string::npos)
        << english.out;
    EXPECT_NE(help.out.find("  --skip-existing       出力があって"), std::string::npos);
    // The other two spellings must give the same output byte for byte, so the checks of the
    // content need to be made on one of them only.
    for (const wchar_t* spelling : {L"-h", L"help"}) {
        const ProgramRun same = Run({spelling});
        EXPECT_EQ(same.exitCode, kExitOk) << ToUtf8(spelling);
        EXPECT_EQ(same.out, help.out) << ToUtf8(spelling);
        EXPECT_EQ(same.err, "");
    }
    // Every option that the option reader takes, and every subcommand.
    for (const std::string& option : OptionSpellings())
        EXPECT_TRUE(NamesOption(help.out, option)) << option << " is missing from\n" << help.out;
    for (const char* subcommand :
         {"info", "convert", "apply", "ops", "histogram", "measure", "version"})
        EXPECT_NE(help.out.find(std::string("lumarin-batch ") + subcommand), std::string::npos)
            << subcommand;
    EXPECT_NE(help.out.find("noise-gaussian=VALUE,VALUE"), std::string::npos) << "the operations";
}

TEST_F(BatchTool, AUsageErrorPrintsTheUsageOfHelpOnStandardError) {
    // The reference is what the program prints for help, not a copy kept here, so a changed usage
    // text needs no change in this test.
    const std::string usage = Run({L"help"}).out;
    // Needed because every string ends with the empty string: with an empty usage the ends_with
    // check below would pass for any error output.
    ASSERT_FALSE(usage.empty());
    // None of these files exists. Exit 3 therefore also shows that the arguments are checked
    // before a file is opened; otherwise a missing a.bmp would give 2.
    const std::vector<std::vector<std::wstring>> wrong = {
        {},
        {L"frobnicate"},
        {L"info"},
        {L"convert", L"a.bmp"},
        {L"convert", L"a.bmp", L"b.jpg", L"--quality", L"0"},
        {L"apply", L"a.bmp"},
        {L"apply", L"a.bmp", L"b.bmp", L"invert", L"--threads=0"},
        {L"apply", L"-o", L"out", L"--jobs", L"x", L"invert", L"--", L"a.bmp"},
        {L"ops", L"extra"},
        {L"histogram"},
        {L"measure", L"a.bmp", L"--region", L"1,2"},
    };
    for (const std::vector<std::wstring>& args : wrong) {
        const ProgramRun run = Run(args);
        const std::string what = args.empty() ? "(nothing)" : ToUtf8(args[0]);
        EXPECT_EQ(run.exitCode, kExitUsage) << what;
        EXPECT_EQ(run.out, "") << what;
        // Only the end is compared, because the line about the particular problem comes before the
        // usage and differs from case to case.
        EXPECT_TRUE(run.err.ends_with(usage)) << what << ":\n" << run.err;
    }
}

// An output of a format that is not written is refused before the input is
// read: a missing input would end with 2, not 3.
TEST_F(BatchTool, AnOutputFormatNotWrittenIsRefusedBeforeTheInputIsRead) {
    struct Case {
        std::vector<std::wstring> args;
        const char* named;
    };
    // The extension appears in capitals in the message however it was typed, as .gif and .TIFF
    // show. An output without any extension has its own wording, since there is nothing to quote.
    const Case cases[] = {
        {{L"convert", L"@missing.bmp", L"@out.gif"}, "GIF output is not supported"},
        {{L"convert", L"@missing.png", L"@out.TIFF"}, "TIFF output is not supported"},
        {{L"convert", L"@missing.bmp", L"@out.dib"}, "DIB output is not supported"},
        {{L"convert", L"@missing.bmp", L"@out"}, "an output without an extension is not supported"},
        {{L"apply", L"@missing.bmp", L"@out.txt", L"invert"}, "TXT output is not supported"},
        {{L"apply", L"@missing.bmp", L"@out.gif", L"median", L"--quality=50"},
         "GIF output is not supported"},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> args;
        for (const std::wstring& arg : c.args)
            args.push_back(arg[0] == L'@' ? Path(ToUtf8(arg.substr(1))) : arg);
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.exitCode, kExitUsage) << c.named;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        // Index 2 is the output for both subcommands here: the subcommand, the input, the output.
        // A new case has to keep this order.
        EXPECT_NE(run.err.find(ToUtf8(args[2])), std::string::npos)
            << "names the output: " << run.err;
        EXPECT_NE(run.err.find(".bmp, .png, .jpg"), std::string::npos) << run.err;
        // Neither the input nor the output was ever created, so an empty folder shows that the
        // refusal left nothing behind.
        EXPECT_TRUE(folder_.Names().empty()) << c.named;
    }
}

TEST(SaveOrReport, TheQualityGivenIsTheQualityWritten) {
    TempFolder folder;
    TestImage image = RandomImage(37, 23, 4);
    ImageRecord& record = image.record;
    std::vector<uint8_t> at90, at30;
    // The expected bytes come from encoding the same record in memory at the two qualities. The
    // saved files are then compared with them byte for byte, which assumes that the encoder gives
    // the same result for the same input.
    ASSERT_TRUE(EncodeJpeg(record, 90, at90));
    ASSERT_TRUE(EncodeJpeg(record, 30, at30));
#ifndef _WIN32
    // Wine's WIC, under which the Windows build's tests run, writes the same
    // file whatever the quality; libjpeg does not.
    ASSERT_NE(at90, at30);
#endif
    // This form takes the format from the name, and the two calls cover both spellings, .jpg and
    // .jpeg. The call after them passes the format itself and uses a .png name so that the two
    // disagree.
    ASSERT_EQ(SaveOrReport(record, WidePath(folder / "q90.jpg"), 90), kExitOk);
    ASSERT_EQ(SaveOrReport(record, WidePath(folder / "q30.jpeg"), 30), kExitOk);
    ASSERT_EQ(SaveOrReport(record, WidePath(folder / "q30.png"), OutputFormat::kJpeg, 30), kExitOk);
    EXPECT_EQ(ReadBytes(folder / "q90.jpg"), at90);
    EXPECT_EQ(ReadBytes(folder / "q30.jpeg"), at30);
    EXPECT_EQ(ReadBytes(folder / "q30.png"), at30) << "the format given wins over the name";
    // 90 is what the writer's own default, as every save before, gives.
    ASSERT_EQ(SaveImageFile(record, WidePath(folder / "default.jpg").c_str(), OutputFormat::kJpeg),
              ImageSaveResult::kSaved);
    EXPECT_EQ(ReadBytes(folder / "default.jpg"), at90);
}

TEST(SaveOrReport, FailedPngWriteReportsTheImageMessage) {
    TempFolder folder;
    ScopedImage image;
    ASSERT_EQ(test_support::Decode(*image, EightBitFixture()), kBmpDecoded);
    // The limit applies to this whole process, so it has to be lifted before the test ends. The
    // result and the captured text are therefore stored first and checked only after the limit is
    // back at SIZE_MAX; a check that returned early in between would break later tests.
    SetWriteLimitForTesting(10);
    ::testing::internal::CaptureStderr();
    const int rc = SaveOrReport(*image, WidePath(folder / "out.png"), kDefaultJpegQuality);
    const std::string err = ::testing::internal::GetCapturedStderr();
    SetWriteLimitForTesting(SIZE_MAX);
    EXPECT_EQ(rc, kExitFileError);
    // The name ends in .png, so the general image text is expected here, where the next test
    // expects the BMP one. The path and the reason follow on the second line, as for a failed
    // open.
    EXPECT_EQ(err, "画像ファイルの書き込みに失敗しました。\n" +
                       ToUtf8(WidePath(folder / "out.png")) + ": ディスクがいっぱいです。\n");
    // The write stopped partway, so an empty folder means that no partial output was left under
    // the final name or a temporary one.
    EXPECT_TRUE(folder.Names().empty());
}

TEST(SaveOrReport, FailedWriteReportsItsOwnMessage) {
    TempFolder folder;
    ScopedImage image;
    ASSERT_EQ(test_support::Decode(*image, EightBitFixture()), kBmpDecoded);
    // Ten bytes do not even cover the 14-byte file header, let alone the 102 bytes of this
    // picture, so the write is sure to fail.
    SetWriteLimitForTesting(10);
    ::testing::internal::CaptureStderr();
    const int rc = SaveOrReport(*image, WidePath(folder / "out.bmp"), kDefaultJpegQuality);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Lifted before the checks for the same reason as in the PNG test: the limit outlives the test
    // that sets it.
    SetWriteLimitForTesting(SIZE_MAX);
    EXPECT_EQ(rc, kExitFileError);
    // Captured through a file that gtest reads back in text mode: plain newlines.
    EXPECT_EQ(err, "BMPファイルの書き込みに失敗しました。\n" +
                       ToUtf8(WidePath(folder / "out.bmp")) + ": ディスクがいっぱいです。\n");
    EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
