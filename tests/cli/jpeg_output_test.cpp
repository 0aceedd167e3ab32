// lumarin-batch writing JPEG, run as the built program (natively and, in the
// Windows build, under Wine, all forms in one run): convert and both forms
// of apply to .jpg or .jpeg names and with --format jpg, --quality and its
// refusals, and the default format of the many-files form, which stays BMP
// for a BMP input and PNG for any other. Each output is compared with
// EncodeJpeg's own file for the same planes and quality, byte for byte, so
// that a quality that does not reach the encoder shows on every build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "codecs/codec.h"
#include "codecs/image_file.h"
#include "image/wide_text.h"
#include "tests/cli/batch_fixtures.h"
#include "tests/cli/run_program.h"

namespace {

namespace fs = std::filesystem;
using batch_test::FilesUnder;
using test_support::ReadBytes;
using test_support::ScopedImage;
using test_support::TempFolder;
using test_support::WidePath;

using Names = std::vector<std::string>;

class JpegOutput : public ::testing::Test {
  protected:
    ProgramRun Run(std::vector<std::wstring> args) {
        for (std::wstring& arg : args)
            if (!arg.empty() && arg[0] == L'@') arg = Path(ToUtf8(arg.substr(1)));
        return RunProgram(batch_test::BatchProgram(), args, scratch_.path());
    }
    std::wstring Path(const std::string& name) const {
        return WidePath((folder_ / name).make_preferred());
    }
    // The JPEG that EncodeJpeg makes of the image in file `name`, run
    // through `operation` first by the one-file form into a BMP (lossless).
    std::vector<uint8_t> Expected(const std::string& name, int quality,
                                  const wchar_t* operation = L"invert") {
        EXPECT_EQ(Run({L"apply", L"@" + FromUtf8(name), L"@expected.bmp", operation}).exitCode,
                  kExitOk);
        ScopedImage image;
        EXPECT_EQ(LoadImageFile(*image, Path("expected.bmp").c_str()), kImageDecoded);
        std::vector<uint8_t> jpeg;
        EXPECT_TRUE(EncodeJpeg(*image, quality, jpeg));
        fs::remove(folder_ / "expected.bmp");
        return jpeg;
    }

    TempFolder folder_;
    TempFolder scratch_;
};

TEST_F(JpegOutput, ConvertAndApplyWriteTheJpegOfTheQualityAsked) {
    batch_test::WriteImage(folder_ / "a.bmp", 1, 37, 23);
    // convert: the picture as it is (the identity of "invert" twice).
    ProgramRun run = Run({L"convert", L"@a.bmp", L"@c.jpg"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    {
        ScopedImage image;
        ASSERT_EQ(LoadImageFile(*image, Path("a.bmp").c_str()), kImageDecoded);
        std::vector<uint8_t> jpeg;
        ASSERT_TRUE(EncodeJpeg(*image, kDefaultJpegQuality, jpeg));
        EXPECT_EQ(ReadBytes(folder_ / "c.jpg"), jpeg) << "convert at the default 90";
        ASSERT_EQ(Run({L"convert", L"--quality", L"35", L"@a.bmp", L"@c35.JPEG"}).exitCode,
                  kExitOk);
        ASSERT_TRUE(EncodeJpeg(*image, 35, jpeg));
        EXPECT_EQ(ReadBytes(folder_ / "c35.JPEG"), jpeg) << "convert at 35";
    }
    run = Run({L"apply", L"@a.bmp", L"@one.jpeg", L"invert", L"--quality=60"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(ReadBytes(folder_ / "one.jpeg"), Expected("a.bmp", 60));
    run = Run({L"apply", L"@a.bmp", L"@default.jpg", L"invert"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(ReadBytes(folder_ / "default.jpg"), Expected("a.bmp", kDefaultJpegQuality));
    // Its own JPEG reads back in this build.
    ScopedImage back;
    EXPECT_EQ(LoadImageFile(*back, Path("default.jpg").c_str()), kImageDecoded);
    EXPECT_EQ(back->Width(), 37);
}

TEST_F(JpegOutput, ManyFilesWithFormatJpgAndWithout) {
    batch_test::WriteImage(folder_ / "in" / "a.bmp", 1);
    batch_test::WriteImage(folder_ / "in" / "b.bmp", 2, 9, 40);
    ASSERT_EQ(Run({L"convert", L"@in/b.bmp", L"@in/c.png"}).exitCode, kExitOk);
    ASSERT_EQ(Run({L"convert", L"@in/b.bmp", L"@in/d.jpg"}).exitCode, kExitOk);

    ProgramRun run = Run({L"apply", L"-o", L"@out", L"--format", L"jpg", L"--quality", L"70",
                          L"invert", L"--", L"@in"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(FilesUnder(folder_ / "out"), (Names{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(ReadBytes(folder_ / "out" / "a.jpg"), Expected("in/a.bmp", 70));
    EXPECT_EQ(ReadBytes(folder_ / "out" / "c.jpg"), Expected("in/c.png", 70));

    // --format=JPEG, any case; the default quality.
    run = Run({L"apply", L"-o", L"@out2", L"--format=JPEG", L"invert", L"--", L"@in/a.bmp"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(ReadBytes(folder_ / "out2" / "a.jpg"), Expected("in/a.bmp", kDefaultJpegQuality));

    // Without --format a BMP still gives a BMP and any other input a PNG,
    // a JPEG input too.
    run = Run({L"apply", L"-o", L"@out3", L"--quality", L"50", L"invert", L"--", L"@in"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(FilesUnder(folder_ / "out3"), (Names{"a.bmp", "b.bmp", "c.png", "d.png"}));
}

struct QualityCase {
    const char* name;
    std::vector<std::wstring> args;
};

void PrintTo(const QualityCase& c, std::ostream* os) {
    *os << c.name;
}

class BadQuality : public JpegOutput, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(BadQuality, IsAUsageErrorAndWritesNothing) {
    batch_test::WriteImage(folder_ / "a.bmp", 1);
    const ProgramRun run = Run(GetParam().args);
    EXPECT_EQ(run.exitCode, kExitUsage) << run.err;
    EXPECT_NE(run.err.find("--quality"), std::string::npos) << run.err;
    EXPECT_EQ(FilesUnder(folder_.path()), Names{"a.bmp"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadQuality,
    ::testing::Values(
        QualityCase{"Zero", {L"convert", L"@a.bmp", L"@o.jpg", L"--quality", L"0"}},
        QualityCase{"OverAHundred", {L"convert", L"@a.bmp", L"@o.jpg", L"--quality=101"}},
        QualityCase{"NotANumber", {L"apply", L"@a.bmp", L"@o.jpg", L"invert", L"--quality", L"9x"}},
        QualityCase{"Fraction", {L"apply", L"@a.bmp", L"@o.jpg", L"invert", L"--quality=80.5"}},
        QualityCase{"Negative", {L"apply", L"@a.bmp", L"@o.jpg", L"invert", L"--quality=-5"}},
        QualityCase{"Missing", {L"convert", L"@a.bmp", L"@o.jpg", L"--quality"}},
        QualityCase{"ManyFilesZero",
                    {L"apply", L"-o", L"@out", L"--quality", L"0", L"invert", L"--", L"@a.bmp"}},
        QualityCase{"ManyFilesBeforeSeparator",
                    {L"apply", L"-o", L"@out", L"invert", L"--quality", L"--", L"@a.bmp"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
