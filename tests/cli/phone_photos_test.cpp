// lumarin-batch over the phone formats of the Linux build (HEIF, AVIF, JPEG
// XL), run as the built program: info gives the upright picture's lines, and
// convert writes the picture the fixture means, turned as its file says.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "codecs/image_file.h"
#include "tests/cli/run_program.h"
#include "tests/image/format_fixtures.h"
#include "tests/image/test_support.h"

namespace {

using test_support::ScopedImage;
using test_support::TempFolder;
using test_support::WidePath;

// Each test starts the built program through Batch, which hands RunProgram the executable's path
// and a folder for the captured output. One test compares the text that info prints byte for byte.
// The other converts fixtures to PNG or BMP, loads the written files in the test's own process and
// compares their pixels. The expected text is Japanese because Batch leaves RunProgram's language
// at its default.
ProgramRun Batch(const std::vector<std::wstring>& args, const TempFolder& scratch) {
    return RunProgram(test_support::HostPath(LUMARIN_BATCH_EXE), args, scratch.path());
}

TEST(PhonePhotos, InfoShowsTheUprightSizeOfATurnedHeif) {
    TempFolder scratch;
    const ProgramRun run = Batch({L"info", format_fixtures::File("heif-irot-90.heic")}, scratch);
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    // A quarter turn swaps the sides, so 45 by 30 is the size after it; a reader that ignored the
    // turn would print 30 by 45.
    EXPECT_EQ(run.out,
              "ファイル名： heif-irot-90.heic\nサイズ： 1,138 バイト\n幅： 45 ピクセル\n"
              "高さ： 30 ピクセル\nビットの深さ： 24\n");
    EXPECT_EQ(run.err, "");
}

TEST(PhonePhotos, ConvertWritesTheUprightPicture) {
    struct Case {
        const char* input;
        const char* output;
        bool exact;
    };
    const Case cases[] = {
        {"heif-irot-90.heic", "heif.png", false},
        {"heif-two-pictures.heic", "first.bmp", false},
        {"avif-irot-270-imir.avif", "avif.png", false},
        {"jxl-orientation-6.jxl", "jxl.png", false},
        {"jxl-lossless.jxl", "jxl.bmp", true},
    };
    TempFolder folder;
    TempFolder scratch;
    for (const Case& c : cases) {
        const std::wstring out = WidePath(folder / c.output);
        const ProgramRun run = Batch({L"convert", format_fixtures::File(c.input), out}, scratch);
        ASSERT_EQ(run.exitCode, kExitOk) << c.input << ": " << run.err;
        ScopedImage image;
        ASSERT_EQ(LoadImageFile(*image, out.c_str()), kImageDecoded) << c.output;
        const std::string input = c.input;
        // The stem names the expected picture: "heif-irot-90.heic" is cut at its last dot to
        // "heif-irot-90".
        format_fixtures::ExpectMatchesPicture(*image, input.substr(0, input.rfind('.')), c.exact);
    }
}

}  // namespace
