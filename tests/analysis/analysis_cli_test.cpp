// lumarin-batch measure --objects and profile, called in-process through
// CliMain on small BMP files written by the test: their outputs, and the
// usage errors (exit 3, nothing on standard output).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/line_profile.h"
#include "cli/cli.h"
#include "codecs/bmp.h"
#include "image/wide_text.h"
#include "tests/support/test_images.h"

namespace fs = std::filesystem;

namespace {

// The tests drive the command line from inside the test process and compare its exit code and
// captured standard output with exact text. A test writes its pictures through Write into a
// directory that SetUp has just emptied, passes the returned path to Cli, and TearDown deletes the
// directory. The object rows are worked out by hand from a drawn picture, while the profile output
// is compared with what the library functions return for the same numbers.
class AnalysisCli : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The directory carries the test's name, because three of the tests write a file called
        // in.bmp and would otherwise overwrite each other's when run in parallel.
        dir_ = fs::temp_directory_path() / (std::string("lumarin_analysis_") + info->name());
        // A run that stopped before TearDown may have left files here; clearing them first means
        // that missing.bmp is really missing.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::wstring Write(const char* name, const TestImage& image) const {
        const std::vector<uint8_t> bytes = EncodeBmp24(image.record);
        // Binary mode keeps bytes equal to a line feed from being expanded on Windows. The stream
        // is closed when Write returns, so the file is complete before the command opens it.
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (dir_ / name).wstring();
    }

    fs::path dir_;
};

struct CliRun {
    int rc;
    std::string out;
};

CliRun Cli(std::vector<std::wstring> args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = CliMain(args);
    std::string out = testing::internal::GetCapturedStdout();
    // The text is dropped, but the call is needed: it ends the capture, and googletest allows only
    // one capture of a stream at a time.
    testing::internal::GetCapturedStderr();
    return {rc, out};
}

// Rows from the top: '#' white, 'r' red (gray 76), '.' black.
TestImage Drawn(const std::vector<std::string>& rows) {
    const int32_t h = static_cast<int32_t>(rows.size());
    // The first row sets the width, so there must be at least one row, and no row may be shorter
    // than the first.
    const int32_t w = static_cast<int32_t>(rows[0].size());
    TestImage image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const char c = rows[y][x];
            const Rgb colour = c == '#' ? Rgb{255, 255, 255} : c == 'r' ? Rgb{255, 0, 0} : Rgb{};
            image.Set(image.record.PictureRowStart(y) + x, colour);
        }
    return image;
}

const std::string kHeader = "No\tArea\tX\tY\tBX\tBY\tBW\tBH\tR_Mean\tG_Mean\tB_Mean\tGray_Mean\n";

TEST_F(AnalysisCli, MeasureObjectsPrintsOneLinePerObject) {
    const std::wstring in = Write("objects.bmp", Drawn({"##..r", "#...r", "..#..", "...#."}));
    struct Case {
        std::vector<std::wstring> args;
        std::string rows;
    };
    // The pixels (0, 0), (1, 0) and (0, 1): area 3, mean X and Y 1 / 3, in a box of 2 x 2.
    const std::string square =
        "1\t3\t0.333\t0.333\t0\t0\t2\t2\t255.000\t255.000\t255.000\t255.000\n";
    // At threshold 76 the red pair counts and becomes number 2, as the scan meets (4, 0) before
    // (2, 2). Region 1,0,4,4 keeps only (1, 0) of the corner object, which the minimum area of 2
    // then drops, so the diagonal pair is number 1 with its picture coordinates unchanged. Dark
    // means below the threshold: at 1 the four black pixels of the region count, at 0 nothing can,
    // and the header stands alone.
    const Case cases[] = {
        // The white pixels at (2, 2) and (3, 3) touch diagonally; the red ones are under 128.
        {{L"measure", in, L"--objects"},
         square + "2\t2\t2.500\t2.500\t2\t2\t2\t2\t255.000\t255.000\t255.000\t255.000\n"},
        {{L"measure", L"--objects", in, L"--connectivity", L"4"},
         square + "2\t1\t2.000\t2.000\t2\t2\t1\t1\t255.000\t255.000\t255.000\t255.000\n"
                  "3\t1\t3.000\t3.000\t3\t3\t1\t1\t255.000\t255.000\t255.000\t255.000\n"},
        {{L"measure", in, L"--objects", L"--threshold=76"},
         square + "2\t2\t4.000\t0.500\t4\t0\t1\t2\t255.000\t0.000\t0.000\t76.000\n"
                  "3\t2\t2.500\t2.500\t2\t2\t2\t2\t255.000\t255.000\t255.000\t255.000\n"},
        {{L"measure", in, L"--objects", L"--min-area", L"3", L"--threads=3"}, square},
        {{L"measure", in, L"--objects", L"--region", L"1,0,4,4", L"--min-area=2"},
         "1\t2\t2.500\t2.500\t2\t2\t2\t2\t255.000\t255.000\t255.000\t255.000\n"},
        {{L"measure", in, L"--objects", L"--region=0,1,2,1"},
         "1\t1\t0.000\t1.000\t0\t1\t1\t1\t255.000\t255.000\t255.000\t255.000\n"},
        {{L"measure", in, L"--objects", L"--dark", L"--threshold", L"1", L"--region", L"2,0,2,2"},
         "1\t4\t2.500\t0.500\t2\t0\t2\t2\t0.000\t0.000\t0.000\t0.000\n"},
        {{L"measure", in, L"--objects", L"--threshold", L"0", L"--dark"}, ""},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.rc, kExitOk) << ToUtf8(c.args.back());
        EXPECT_EQ(run.out, kHeader + c.rows) << ToUtf8(c.args.back());
    }
}

TEST_F(AnalysisCli, MeasureObjectsRefusesBadOptions) {
    const std::wstring in = Write("in.bmp", RandomImage(5, 4, 1));
    // The picture is 5 x 4, so region 4,0,2,1 reaches x = 5, one past the last column. The other
    // cases leave out or repeat the file, repeat an option, lack a value, or give one out of
    // range.
    const std::vector<std::vector<std::wstring>> cases = {
        {L"measure", L"--objects"},
        {L"measure", in, in, L"--objects"},
        {L"measure", in, L"--objects", L"--objects"},
        {L"measure", in, L"--objects", L"--threshold", L"256"},
        {L"measure", in, L"--objects", L"--threshold=-1"},
        {L"measure", in, L"--objects", L"--threshold", L"12a"},
        {L"measure", in, L"--objects", L"--threshold"},
        {L"measure", in, L"--objects", L"--threshold=1", L"--threshold=2"},
        {L"measure", in, L"--objects", L"--connectivity", L"6"},
        {L"measure", in, L"--objects", L"--min-area", L"0"},
        {L"measure", in, L"--objects", L"--region", L"4,0,2,1"},
        {L"measure", in, L"--objects", L"--region", L"0,0,0,1"},
        {L"measure", in, L"--objects", L"--threads", L"0"},
        {L"measure", in, L"--objects", L"--dark", L"--dark"},
        {L"measure", in, L"--objects", L"--light"},
    };
    for (const std::vector<std::wstring>& args : cases) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.rc, kExitUsage) << ToUtf8(args.back());
        EXPECT_EQ(run.out, "") << ToUtf8(args.back());
    }
    // The arguments are well formed here, so a file that cannot be opened has its own exit code,
    // apart from the usage errors.
    EXPECT_EQ(Cli({L"measure", (dir_ / "missing.bmp").wstring(), L"--objects"}).rc, kExitFileError);
}

TEST_F(AnalysisCli, ProfilePrintsTheLineOrTheColumns) {
    const TestImage image = RandomImage(9, 7, 3);
    const std::wstring in = Write("in.bmp", image);
    struct Case {
        std::vector<std::wstring> args;
        std::wstring csv;
    };
    // The expected text comes from the library with the same numbers, so this checks the parsing
    // and printing, not the interpolation. The second line runs from right to left, the third is a
    // single point, and the last case puts the option before the file.
    const Case cases[] = {
        {{L"profile", in, L"0,0,8,6"}, LineProfileCsv(LineProfile(image.record, 0, 0, 8, 6))},
        {{L"profile", in, L"8,1,2,1"}, LineProfileCsv(LineProfile(image.record, 8, 1, 2, 1))},
        {{L"profile", in, L"4,4,4,4"}, LineProfileCsv(LineProfile(image.record, 4, 4, 4, 4))},
        {{L"profile", in, L"--region", L"1,2,5,3"},
         ColumnProfileCsv(ColumnProfile(image.record, {1, 2, 5, 3}))},
        {{L"profile", L"--region=0,0,9,7", in},
         ColumnProfileCsv(ColumnProfile(image.record, {0, 0, 9, 7}))},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.rc, kExitOk) << ToUtf8(c.args.back());
        EXPECT_EQ(run.out, ToUtf8(c.csv)) << ToUtf8(c.args.back());
    }
    // 10 points along a line of length 9, the first and last at its ends.
    const std::string line = Cli({L"profile", in, L"0,3,8,3"}).out;
    // From x = 0 to x = 8 the length is 8, which gives ceil(8 + 1) = 9 samples after the header
    // line.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1 + 9);
    // The leading line break ties the match to the start of a row, so index 8 must be the sample
    // at (8, 3).
    EXPECT_NE(line.find("\n8,8.000,3.000,"), std::string::npos);
}

TEST_F(AnalysisCli, ProfileRefusesBadLinesAndRegions) {
    const std::wstring in = Write("in.bmp", RandomImage(9, 7, 3));
    // On a 9 x 7 picture the last valid point is (8, 6), and region 5,0,5,1 would need x = 9. A
    // line takes exactly four whole numbers, and a call takes either one line or one region, not
    // both and not neither.
    const std::vector<std::vector<std::wstring>> cases = {
        {L"profile"},
        {L"profile", in},
        {L"profile", in, L"0,0,9,0"},  // x = 9 lies outside
        {L"profile", in, L"0,0,0,7"},
        {L"profile", in, L"-1,0,1,1"},
        {L"profile", in, L"1,2,3"},
        {L"profile", in, L"1,2,3,4,5"},
        {L"profile", in, L"1,2,3,4,"},
        {L"profile", in, L"1.5,2,3,4"},
        {L"profile", in, L"0,0,1,1", L"2,2,3,3"},
        {L"profile", in, L"0,0,1,1", L"--region", L"0,0,2,2"},
        {L"profile", in, L"--region", L"5,0,5,1"},
        {L"profile", in, L"--region"},
        {L"profile", in, L"--line", L"0,0,1,1"},
    };
    for (const std::vector<std::wstring>& args : cases) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.rc, kExitUsage) << ToUtf8(args.back());
        EXPECT_EQ(run.out, "") << ToUtf8(args.back());
    }
}

}  // namespace
