// lumarin-batch apply's one-file form with --threads, called in-process
// through CliMain: the same bytes on one and on many threads, the option
// anywhere among the others, and every value outside 1..1024 a usage error
// that writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "codecs/bmp.h"
#include "image/wide_text.h"
#include "tests/image/test_support.h"
#include "tests/support/test_images.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WidePath;

// Takes the words by value, so a test can hand over a braced list or a vector it goes on using.
int Cli(std::vector<std::wstring> args) {
    return CliMain(args);
}

class ApplyThreads : public testing::Test {
  protected:
    void SetUp() override {
        // Odd, and large enough for several bands.
        test_support::WriteBytes(folder_ / "in.bmp",
                                 EncodeBmp24(RandomImage(1531, 1373, 5).record));
    }
    std::wstring P(const char* name) const { return WidePath(folder_ / name); }
    TempFolder folder_;
};

TEST_F(ApplyThreads, ManyThreadsWriteTheBytesOfOneAndTheOptionMayStandAnywhere) {
    // The noise step carries its own seed, 7, so its result does not hang on a run-wide seed: the
    // reference run gives none, two placements below give 3, and the same bytes are still
    // expected.
    const std::vector<std::wstring> steps = {
        L"median", L"gray-hdtv", L"equalize", L"sobel-x", L"noise-salt-pepper=5@7", L"hsv-h"};
    // The reference run: one thread, with the option after the last step.
    std::vector<std::wstring> single = {L"apply", P("in.bmp"), P("one.bmp")};
    single.insert(single.end(), steps.begin(), steps.end());
    single.insert(single.end(), {L"--threads", L"1"});
    ASSERT_EQ(Cli(single), kExitOk);
    const std::vector<uint8_t> expected = ReadBytes(folder_ / "one.bmp");

    struct Placement {
        std::vector<std::wstring> before;  // between the output and the steps
        std::vector<std::wstring> after;
    };
    // Both spellings, "--threads N" and "--threads=N", stand on both sides of the steps, alone and
    // next to --seed. 1024 is the highest count allowed.
    const Placement placements[] = {
        {{L"--threads", L"16"}, {}},
        {{}, {L"--threads=7"}},
        {{L"--threads", L"1024", L"--seed", L"3"}, {}},
        {{L"--seed=3"}, {L"--threads", L"2"}},
    };
    int k = 0;
    for (const Placement& p : placements) {
        // Each placement writes a file of its own, many0.bmp to many3.bmp, so a run that wrote
        // nothing cannot pass on an earlier run's output.
        const std::string name = "many" + std::to_string(k++) + ".bmp";
        std::vector<std::wstring> args = {L"apply", P("in.bmp"), P(name.c_str())};
        args.insert(args.end(), p.before.begin(), p.before.end());
        args.insert(args.end(), steps.begin(), steps.end());
        args.insert(args.end(), p.after.begin(), p.after.end());
        ASSERT_EQ(Cli(args), kExitOk) << name;
        EXPECT_EQ(ReadBytes(folder_ / name), expected) << name;
    }
}

TEST_F(ApplyThreads, AThreadCountOutside1To1024IsAUsageErrorAndWritesNothing) {
    // 0 and 1025 lie just outside the two ends. "4x" and "2.5" begin with a valid number, so
    // reading only the leading digits would wrongly let them through.
    for (const wchar_t* value : {L"0", L"1025", L"-1", L"x", L"", L"2.5", L"4x", L"99999"}) {
        SCOPED_TRACE(ToUtf8(value));
        EXPECT_EQ(Cli({L"apply", P("in.bmp"), P("out.bmp"), L"--threads", value, L"invert"}),
                  kExitUsage);
        // The same values joined to the option; for the empty one this is "--threads=" with
        // nothing after it.
        EXPECT_EQ(Cli({L"apply", P("in.bmp"), P("out.bmp"), L"invert",
                       std::wstring(L"--threads=") + value}),
                  kExitUsage);
        EXPECT_FALSE(fs::exists(folder_ / "out.bmp"));
    }
    // As the last word, the option has no value to take.
    EXPECT_EQ(Cli({L"apply", P("in.bmp"), P("out.bmp"), L"invert", L"--threads"}), kExitUsage);
    // As in the many-files form, the option is given once.
    EXPECT_EQ(
        Cli({L"apply", P("in.bmp"), P("out.bmp"), L"--threads=2", L"invert", L"--threads", L"3"}),
        kExitUsage);
    EXPECT_FALSE(fs::exists(folder_ / "out.bmp"));
}

}  // namespace
