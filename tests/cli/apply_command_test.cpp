// lumarin-batch apply, ops and histogram, called in-process through CliMain
// on small BMP files written by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "codecs/bmp.h"
#include "codecs/decoded_image.h"
#include "commands/command_table.h"
#include "image/wide_text.h"
#include "ops/binarize_gamma.h"
#include "ops/noise.h"
#include "tests/support/test_images.h"
#include "text/text.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own under the system's temporary directory, named after
// the test. SetUp creates it and TearDown removes it, and Write, Path and Read work inside it. The
// tests call the command line in this process, so a setting such as the language outlives a call
// and has to be put back.
class CliFiles : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (std::string("lumarin_cli_") + info->name());
        // An aborted run can leave its folder behind. A stale out.bmp there would break the checks
        // that nothing was written.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        // The language is shared by the whole process. Tests that compare Japanese messages or
        // labels do not set it themselves, so a test that switched to English must not leave it
        // so.
        SetLanguage(Language::kJapanese);
    }

    std::wstring Path(const char* name) const { return (dir_ / name).wstring(); }

    // Saves the image's record as a 24-bit BMP and returns its path, ready to be an argument. The
    // stream closes on return, so the file is complete before the command opens it.
    std::wstring Write(const char* name, const TestImage& image) const {
        const std::vector<uint8_t> bytes = EncodeBmp24(image.record);
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return Path(name);
    }

    // Replaces whatever the image held, so callers pass a 1 x 1 placeholder. Any load result other
    // than kBmpDecoded gives false, and callers assert on it before they look at pixels.
    static bool Read(const std::wstring& path, TestImage& image) {
        ClearImage(image.record);
        return LoadBmp(image.record, path.c_str()) == kBmpDecoded;
    }

    fs::path dir_;
};

int Cli(std::vector<std::wstring> args) {
    return CliMain(args);
}

// Red, green, blue, white, black and two grays: a 7 x 1 strip.
TestImage Strip() {
    // With a single row the storage order of rows does not matter, so expected lists read from
    // left to right. The grays 127 and 128 lie next to each other so that a threshold can fall
    // between them.
    return TestImage(7, 1,
                     {{255, 0, 0},
                      {0, 255, 0},
                      {0, 0, 255},
                      {255, 255, 255},
                      {0, 0, 0},
                      {127, 127, 127},
                      {128, 128, 128}});
}

// Collects the red channel in storage order. That is enough after a gray conversion, where the
// three channels are equal, and for the per-channel operations tried on the strip.
std::vector<uint8_t> Reds(const TestImage& image) {
    std::vector<uint8_t> values;
    for (std::size_t i = 0; i < image.size(); ++i) values.push_back(image.At(i).r);
    return values;
}

TEST_F(CliFiles, AppliesOperationsInOrderAndSavesTheResult) {
    const std::wstring in = Write("in.bmp", Strip());
    const std::wstring out = Path("out.bmp");
    // The gray values are the weighted sums cut to whole numbers, not rounded: pure green gives
    // 0.587 x 255 = 149.685, stored as 149.
    ASSERT_EQ(Cli({L"apply", in, out, L"gray-ntsc"}), kExitOk);
    TestImage result(1, 1);
    ASSERT_TRUE(Read(out, result));
    EXPECT_EQ(Reds(result), (std::vector<uint8_t>{76, 149, 29, 255, 0, 127, 128}));
    EXPECT_EQ(result.record.infoHeader.biBitCount, 24);

    // Gray, then invert: the order shows.
    ASSERT_EQ(Cli({L"apply", in, out, L"gray-ntsc", L"invert"}), kExitOk);
    ASSERT_TRUE(Read(out, result));
    // Each value is 255 minus the gray one, as 255 - 76 = 179 for red. Inverting first would turn
    // red into (0, 255, 255), whose gray is 178.755, cut to 178, so a swapped order fails here.
    EXPECT_EQ(Reds(result), (std::vector<uint8_t>{179, 106, 226, 0, 255, 128, 127}));
}

// One operation word and the red values it must leave on the strip.
struct ValueCase {
    const wchar_t* op;
    std::vector<uint8_t> reds;
};

// The values go through the dialog's rule: clamped into the slot's range,
// and truncated by the binarization commands.
TEST_F(CliFiles, ValuesAreClampedAndTruncatedAsTheDialogDoes) {
    const std::wstring in = Write("in.bmp", Strip());
    // A channel turns white when it is at or above the threshold: 300 becomes 255 and keeps just
    // the full reds, 127.9 becomes 127 and lets the gray 127 through, -4 becomes 0 and whitens
    // everything. The text 12abc counts as its leading 12. A range includes both ends, so 128,128
    // keeps 128, and a reversed range keeps nothing. Gamma raises to the power 1/gamma and cuts
    // the fraction: for 2, 255 x sqrt(127/255) = 179.96 gives 179. Gamma 0 leaves the picture as
    // it was.
    const ValueCase cases[] = {
        {L"binarize=300", {255, 0, 0, 255, 0, 0, 0}},
        {L"binarize=127.9", {255, 0, 0, 255, 0, 255, 255}},
        {L"binarize=128", {255, 0, 0, 255, 0, 0, 255}},
        {L"binarize=-4", {255, 255, 255, 255, 255, 255, 255}},
        {L"binarize=12abc", {255, 0, 0, 255, 0, 255, 255}},
        {L"binarize-range=100,200", {0, 0, 0, 0, 0, 255, 255}},
        {L"binarize-range=200,100", {0, 0, 0, 0, 0, 0, 0}},
        {L"binarize-range=128,128", {0, 0, 0, 0, 0, 0, 255}},
        {L"gamma=1", {255, 0, 0, 255, 0, 127, 128}},
        {L"gamma=2", {255, 0, 0, 255, 0, 179, 180}},
        {L"gamma=0", {255, 0, 0, 255, 0, 127, 128}},
        {L"gamma=1e999", {255, 0, 0, 255, 0, 253, 253}},  // clamped to 100
    };
    for (const ValueCase& c : cases) {
        const std::wstring out = Path("out.bmp");
        // The cases share one output file, so a failed run has to stop the test here: Read could
        // otherwise load the result of the case before.
        ASSERT_EQ(Cli({L"apply", in, out, c.op}), kExitOk) << ToUtf8(c.op);
        TestImage result(1, 1);
        ASSERT_TRUE(Read(out, result));
        EXPECT_EQ(Reds(result), c.reds) << ToUtf8(c.op);
    }
}

// Values of the words that have a syntax of their own.
const wchar_t* OwnWordValues(const ProcessingCommand& command) {
    // A std::string makes the comparisons below compare text, not pointers. The values must suit
    // the 13 x 9 picture of the test that uses them: the crop, for instance, ends at column 1 + 5
    // = 6 and row 2 + 4 = 6.
    const std::string name = command.batchName;
    if (name == "rotate") return L"30";
    if (name == "resize") return L"50%";
    if (name == "kernel") return L"3x3:1,2,1,0,0,0,-1,-2,-1,off=128";
    if (name == "crop") return L"1,2,5,4";
    if (name == "label") return L"100,dark,4";
    if (name == "levels") return L"auto,1";
    if (name == "lowpass" || name == "highpass") return L"3,butterworth,3";
    if (name == "bandpass") return L"1.5,4,ideal";
    // Reached when a command gains a parser of its own but no entry above. ADD_FAILURE is used
    // because the fatal FAIL cannot stand in a function that returns a value.
    ADD_FAILURE() << name << " has a syntax of its own: give it values here";
    return L"";
}

// A value for each slot a batch name takes, within range.

std::wstring WordFor(const ProcessingCommand& command) {
    // Builds the word as a user would type it: the bare name for a command without slots, name=40
    // for one slot, name=40,30 for two. A command with its own parser takes its text from
    // OwnWordValues instead. The list below holds two values, so a command without a parser may
    // have at most two enabled slots.
    std::wstring word = FromUtf8(command.batchName);
    if (command.parseValues != nullptr) return word + L"=" + OwnWordValues(command);
    const wchar_t* values[] = {L"=40", L",30"};
    for (int i = 0; i < EnabledSlotCount(command); ++i) word += values[i];
    return word;
}

// Runs each image operation twice, once as a word through the command line and once directly
// through RunCommand, and compares the pixels. This checks that the word, its values and the seed
// arrive unchanged; whether the operation computes the right picture is not decided here, since
// both sides use the same code.
TEST_F(CliFiles, EveryOperationOfTheTableRunsAsItsCommandDoes) {
    const TestImage source = RandomImage(13, 9, 42);
    const std::wstring in = Write("in.bmp", source);
    int operations = 0;
    for (const ProcessingCommand& command : ProcessingCommands()) {
        // Table entries without a run function have nothing to apply to an image.
        if (command.run == nullptr) continue;
        ++operations;
        const std::wstring word = WordFor(command);
        const std::wstring out = Path("out.bmp");
        // The seed goes along with each word, whether or not the operation draws random numbers.
        // It must equal the 99 in the expected arguments below, or the noise operations would
        // differ.
        ASSERT_EQ(Cli({L"apply", in, out, word, L"--seed", L"99"}), kExitOk) << ToUtf8(word);
        TestImage result(1, 1);
        ASSERT_TRUE(Read(out, result));
        TestImage expected(source);
        CommandArgs args = {{0, 0, 0}, 99};
        // The same numbers as WordFor writes into the word; the two lists must change together.
        const double values[] = {40, 30};
        if (command.parseValues != nullptr) {
            // The parser returns an error text, so an empty one means that the values were taken
            // into args.
            ASSERT_EQ(command.parseValues(OwnWordValues(command), true, args), "");
        } else {
            for (int i = 0; i < EnabledSlotCount(command); ++i) args.values[i] = values[i];
        }
        RunCommand(command, expected.record, args);
        EXPECT_TRUE(SamePixels(result, expected)) << ToUtf8(word);
    }
    // Keeps the test from passing because the loop skipped too much. It is a lower bound, so
    // adding operations does not break it.
    EXPECT_GE(operations, 27);
}

// Both spellings are tried, --seed=N ahead of the paths and --seed N after the operations.
// Comparing with a direct call, and not just the two files with each other, also shows that the
// seed given is the one used.
TEST_F(CliFiles, SeedFixesTheNoiseAndMayStandAnywhere) {
    const TestImage source = RandomImage(20, 10, 3);
    const std::wstring in = Write("in.bmp", source);
    ASSERT_EQ(Cli({L"apply", L"--seed=12345", in, Path("a.bmp"), L"noise-salt-pepper=50"}),
              kExitOk);
    ASSERT_EQ(Cli({L"apply", in, Path("b.bmp"), L"noise-salt-pepper=50", L"--seed", L"12345"}),
              kExitOk);
    TestImage a(1, 1), b(1, 1);
    ASSERT_TRUE(Read(Path("a.bmp"), a));
    ASSERT_TRUE(Read(Path("b.bmp"), b));
    TestImage expected(source);
    AddSaltPepperNoise(expected.record, 50.0, 12345);
    EXPECT_TRUE(SamePixels(a, expected));
    EXPECT_TRUE(SamePixels(b, expected));
}

// The first and last steps carry a seed after @, the middle one falls back to --seed although the
// option comes last on the line. 4294967295 is the largest seed accepted; the usage test refuses
// the next number.
TEST_F(CliFiles, EachNoiseStepDrawsFromItsOwnSeedBeforeTheSharedOne) {
    const TestImage source = RandomImage(20, 10, 4);
    const std::wstring in = Write("in.bmp", source);
    ASSERT_EQ(Cli({L"apply", in, Path("out.bmp"), L"noise-salt-pepper=30@7",
                   L"noise-gaussian=100,40", L"noise-impulse=20@4294967295", L"--seed", L"5"}),
              kExitOk);
    TestImage result(1, 1);
    ASSERT_TRUE(Read(Path("out.bmp"), result));
    TestImage expected(source);
    AddSaltPepperNoise(expected.record, 30.0, 7);
    // The word's first value, 100, reaches the function as 10.0, while the second, 40, arrives as
    // written.
    AddGaussianNoise(expected.record, 10.0, 40.0, 5);
    AddImpulseNoise(expected.record, 20.0, 4294967295u);
    EXPECT_TRUE(SamePixels(result, expected));
}

// The words placed after the two paths, and a piece of text that the error output must contain.
struct UsageCase {
    std::vector<std::wstring> ops;
    const char* mentioned;
};

// The input is a good picture, so each refusal comes from the words alone. Besides the specific
// message, the output must hold the list of names, and the output file must not exist, even where
// a correct invert precedes the faulty word.
TEST_F(CliFiles, UsageErrorsNameTheOperationListTheNamesAndWriteNothing) {
    // CliMain runs in this process: the usage problems are read in English
    // (the fixture's end goes back to Japanese).
    SetLanguage(Language::kEnglish);
    const std::wstring in = Write("in.bmp", Strip());
    const std::wstring out = Path("out.bmp");
    // The seeds go just past both ends of the 32-bit range: -1 and 4294967296. For 60000,60000
    // each side is within 65535, but the product, 3600000000, exceeds the pixel limit, so that
    // case reaches the second size check and not the first.
    const UsageCase cases[] = {
        {{L"no-such-op"}, "no-such-op"},
        {{L"binarize"}, "binarize"},                 // a value is missing
        {{L"binarize-range=10"}, "binarize-range"},  // one of two
        {{L"noise-gaussian=1,2,3"}, "noise-gaussian"},
        {{L"invert=1"}, "invert"},         // takes none
        {{L"invert", L"gamma"}, "gamma"},  // a later word is checked first too
        {{L"histogram"}, "histogram"},     // not an image operation
        {{L"invert", L"--seed"}, "--seed"},
        {{L"invert", L"--seed", L"-1"}, "--seed"},
        {{L"invert", L"--seed=4294967296"}, "--seed"},
        {{L"invert", L"--seed=12x"}, "--seed"},
        {{L"invert@5"}, "'invert' takes no seed"},
        {{L"noise-impulse=5@"}, "noise-impulse=5@'"},
        {{L"noise-impulse=5@-1"}, "the seed in 'noise-impulse=5@-1' is not"},
        {{L"noise-impulse=5@4294967296"}, "the seed in 'noise-impulse=5@4294967296' is not"},
        {{L"noise-impulse@3"}, "noise-impulse=VALUE[@SEED]"},  // the value is still needed
        {{L"resize=0,5"}, "the size '0' must be a whole number of pixels from 1 to 65535"},
        {{L"resize=-4,5"}, "the size '-4' must be"},
        {{L"resize=5,5,sharp"}, "unknown filter 'sharp'"},
        {{L"resize=60000,60000"}, "more than the limit of 268435456 pixels"},
        {{L"resize"}, "resize=W,H[,FILTER]"},
        {{L"rotate=400"}, "the angle must be from -360 to 360"},
        {{}, "usage"},
    };
    for (const UsageCase& c : cases) {
        std::vector<std::wstring> args = {L"apply", in, out};
        args.insert(args.end(), c.ops.begin(), c.ops.end());
        testing::internal::CaptureStderr();
        const int rc = Cli(args);
        const std::string err = testing::internal::GetCapturedStderr();
        // These checks do not stop the loop, so one run reports all the words that misbehave.
        EXPECT_EQ(rc, kExitUsage) << c.mentioned;
        EXPECT_NE(err.find(c.mentioned), std::string::npos) << err;
        EXPECT_NE(err.find("gray-ntsc"), std::string::npos) << err;  // the list of names
        EXPECT_NE(err.find("noise-gaussian=VALUE,VALUE"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir_ / "out.bmp")) << c.mentioned;
    }
    // An input without an output path is refused as well.
    EXPECT_EQ(Cli({L"apply", in}), kExitUsage);
}

// Sizes that only the input decides are checked once it is read, before any
// step runs: the output is not written.
TEST_F(CliFiles, AResultOverTheSizeLimitsIsAUsageErrorOnceTheInputIsRead) {
    // The expected texts below are the English ones.
    SetLanguage(Language::kEnglish);
    const std::wstring in = Write("in.bmp", RandomImage(100, 100, 5));
    const std::wstring out = Path("out.bmp");
    struct Case {
        std::vector<std::wstring> ops;
        const char* mentioned;
    };
    // The sizes follow from the 100 x 100 input. 70000% gives sides of 100 x 700 = 70000. After
    // resize=100,1 the automatic width for height 1000 is 100 x 1000 / 1 = 100000, so the check
    // must carry the size from step to step. 65535 x 65535 keeps to the side limit but not to the
    // pixel limit. Turning by 45 degrees needs 100 x 1.4142 = 141.4, rounded up to 142, and 142 x
    // 142 = 20164 is over the 10000 set below.
    const Case cases[] = {
        {{L"resize=70000%"}, "operation 'resize': the result would be 70000 x 70000 pixels"},
        {{L"resize=100,1", L"resize=auto,1000"},
         "the result would be 100000 x 1000 pixels; each side must be from 1 to 65535"},
        {{L"rotate90", L"resize=65535,auto"}, "65535 x 65535"},
        {{L"rotate=45"}, "operation 'rotate': the turned picture would be 142 x 142 pixels"},
    };
    SetPixelLimitForTesting(100 * 100);  // the input just fits
    // The lowered limit is shared by the process and the fixture does not restore it. The loop
    // therefore uses EXPECT throughout: an ASSERT would return early and leave the limit in force
    // for later tests.
    for (const Case& c : cases) {
        std::vector<std::wstring> args = {L"apply", in, out};
        args.insert(args.end(), c.ops.begin(), c.ops.end());
        testing::internal::CaptureStderr();
        EXPECT_EQ(Cli(args), kExitUsage) << c.mentioned;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.mentioned), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir_ / "out.bmp")) << c.mentioned;
    }
    // Lifts the lowered limit. This has to come before the next run, whose intermediate picture of
    // 20164 pixels would exceed it.
    SetPixelLimitForTesting(0);
    ASSERT_EQ(Cli({L"apply", in, out, L"rotate=45", L"resize=50%,box", L"rotate90"}), kExitOk);
    TestImage result(1, 1);
    ASSERT_TRUE(Read(out, result));
    EXPECT_EQ(result.record.Width(), 71);  // 142 x 142 halved, then turned
    EXPECT_EQ(result.record.Height(), 71);
}

TEST_F(CliFiles, RefusedAndUnreadableInputsAndUnwritableOutputs) {
    {
        std::ofstream junk(dir_ / "junk.bmp", std::ios::binary);
        junk << "this is not a bitmap at all, only text";
    }
    // Two paths, the exit code for them and the message expected on the error output.
    struct FileCase {
        std::wstring in, out;
        int rc;
        const char* message;
    };
    const std::wstring good = Write("in.bmp", Strip());
    // A file that opens but is no picture is refused, while one that cannot be opened is a file
    // error, so the two have different exit codes. A missing output folder is not created; it
    // gives the same message as a missing input. The messages are in Japanese because this test
    // leaves the language alone.
    const FileCase cases[] = {
        {Path("junk.bmp"), Path("out.bmp"), kExitRefused, "未対応のファイル形式です。"},
        {Path("missing.bmp"), Path("out.bmp"), kExitFileError,
         "BMPファイルのオープンに失敗しました。"},
        {good, Path("no-such-folder/out.bmp"), kExitFileError,
         "BMPファイルのオープンに失敗しました。"},
    };
    for (const FileCase& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Cli({L"apply", c.in, c.out, L"invert"}), c.rc);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir_ / "out.bmp"));
    }
}

// Runs a listing and returns its output line by line. The newline at the end adds no empty entry,
// so the number of lines can be compared with the size of the table. EXPECT is used because ASSERT
// cannot return from a function with a result.
std::vector<std::string> OpsLines(std::vector<std::wstring> args) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Cli(args), kExitOk);
    std::istringstream listing(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(listing, line);) lines.push_back(line);
    return lines;
}

// Splits at tabs and keeps empty fields, the last one included: a line that ends in a tab, as for
// an operation without values, still gives three fields.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// Line i must belong to entry i of the table, so the listing keeps the table's order and leaves no
// entry out, also not those that apply cannot run.
TEST_F(CliFiles, OpsListsEveryBatchNameWithItsLabelWithoutTheMenusMarkers) {
    const std::vector<std::string> lines = OpsLines({L"ops"});
    ASSERT_EQ(lines.size(), ProcessingCommands().size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 3u) << lines[i];
        EXPECT_EQ(fields[0], ProcessingCommands()[i].batchName);
        EXPECT_FALSE(fields[1].empty()) << lines[i];
        EXPECT_EQ(fields[1].find('&'), std::string::npos) << lines[i];
        EXPECT_EQ(fields[1].find("..."), std::string::npos) << lines[i];
        EXPECT_EQ(fields[1].find("(&"), std::string::npos) << lines[i];
    }
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("gamma\tガンマ補正\tガンマ値 (0.0～100.0)"));  // was ガンマ補正(&G)...
    EXPECT_TRUE(has("gray-average\t単純平均\t"));                  // was 単純平均(&A)
    // A word with a syntax of its own shows it where the others show their slots.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("resize\tサイズ変更\tW,H[,FILTER] | ");
    }));
    // One capture spans both refused calls, an unknown argument and a repeated --ids.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Cli({L"ops", L"extra"}), kExitUsage);
    EXPECT_EQ(Cli({L"ops", L"--ids", L"--ids"}), kExitUsage);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ops [--ids]"), std::string::npos);
}

// The expected line is made from the plain one by inserting the id after the first tab, so the two
// listings cannot drift apart in their other fields.
TEST_F(CliFiles, OpsWithIdsPutsEachMenuIdAfterTheWord) {
    const std::vector<std::string> plain = OpsLines({L"ops"});
    const std::vector<std::string> withIds = OpsLines({L"ops", L"--ids"});
    ASSERT_EQ(withIds.size(), plain.size());
    for (std::size_t i = 0; i < withIds.size(); ++i) {
        const ProcessingCommand& command = ProcessingCommands()[i];
        const std::string word = std::string(command.batchName) + "\t";
        // The same line with the id after the word.
        EXPECT_EQ(withIds[i],
                  word + std::to_string(command.id) + "\t" + plain[i].substr(word.size()));
    }
    // The loop takes its ids from the table itself and would accept a changed number. This line
    // written out in full notices one.
    EXPECT_NE(std::find(withIds.begin(), withIds.end(),
                        "gamma\t40133\tガンマ補正\tガンマ値 (0.0～100.0)"),
              withIds.end());
}

TEST_F(CliFiles, HistogramPrintsTheCountsAsCsv) {
    // 2 x 2 pure red, plus one more row of other colours: 3 x 2.
    const std::wstring in = Write(
        "in.bmp",
        TestImage(
            3, 2,
            {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {10, 20, 30}, {10, 20, 255}}));
    testing::internal::CaptureStdout();
    ASSERT_EQ(Cli({L"histogram", in}), kExitOk);
    std::istringstream csv(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    // A header, one line for each value from 0 to 255, and the pixel total: 1 + 256 + 1. The
    // counts for value v are therefore at index 1 + v.
    ASSERT_EQ(lines.size(), 258U);
    EXPECT_EQ(lines[0], "value,red,green,blue");
    // The four red pixels have zero green and zero blue, and no pixel has zero red.
    EXPECT_EQ(lines[1], "0,0,4,4");
    EXPECT_EQ(lines[1 + 10], "10,2,0,0");
    EXPECT_EQ(lines[1 + 20], "20,0,2,0");
    EXPECT_EQ(lines[1 + 30], "30,0,0,1");
    EXPECT_EQ(lines[1 + 255], "255,4,0,1");
    EXPECT_EQ(lines[1 + 128], "128,0,0,0");
    EXPECT_EQ(lines[257], "pixels,6");

    EXPECT_EQ(Cli({L"histogram"}), kExitUsage);
    // Keeps the expected error message out of the test's own output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Cli({L"histogram", Path("missing.bmp")}), kExitFileError);
    testing::internal::GetCapturedStderr();
}

// Pixel (x, y) counted from the top-left corner, as a rectangle names it.
Rgb PixelAt(const TestImage& image, int32_t x, int32_t y) {
    // The pixels are not necessarily stored top row first, so PictureRowStart turns the row
    // counted from the top into the index where that row begins, and x is added to it.
    return image.At(image.record.PictureRowStart(y) + static_cast<std::size_t>(x));
}

// The rectangle is x, y, width, height. Here it touches the bottom edge, as 2 + 2 = 4 rows, and
// its x and y differ, so swapping them or counting rows from the bottom would show in the pixels.
TEST_F(CliFiles, CropKeepsTheRectangle) {
    const TestImage source = RandomImage(5, 4, 21);
    const std::wstring in = Write("in.bmp", source);
    ASSERT_EQ(Cli({L"apply", in, Path("out.bmp"), L"crop=1,2,3,2"}), kExitOk);
    TestImage result(1, 1);
    ASSERT_TRUE(Read(Path("out.bmp"), result));
    // The size has to be right before the loop indexes the result by it.
    ASSERT_EQ(result.width(), 3);
    ASSERT_EQ(result.record.Height(), 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(PixelAt(result, x, y), PixelAt(source, 1 + x, 2 + y)) << x << "," << y;
}

TEST_F(CliFiles, ARegionWordChangesOnlyItsRectangleAsRunCommandDoes) {
    const TestImage source = RandomImage(9, 7, 22);
    const std::wstring in = Write("in.bmp", source);
    // A word for the command line, and the table name and arguments that must give the same
    // picture through RunCommand.
    struct Case {
        const wchar_t* word;
        const char* name;
        CommandArgs args;
    };
    // A seed stands between the value and the region. The last rectangle is the single
    // bottom-right pixel of the 9 x 7 picture, so the far edges belong to the image.
    const Case cases[] = {
        {L"median@region=1,2,5,4", "median", {{0, 0, 0}, 0, {}, PixelRect{1, 2, 5, 4}}},
        {L"noise-impulse=50@42@region=0,0,4,3",
         "noise-impulse",
         {{50, 0, 0}, 42, {}, PixelRect{0, 0, 4, 3}}},
        {L"binarize=100@region=8,6,1,1", "binarize", {{100, 0, 0}, 0, {}, PixelRect{8, 6, 1, 1}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Cli({L"apply", in, Path("out.bmp"), c.word}), kExitOk) << ToUtf8(c.word);
        TestImage result(1, 1);
        ASSERT_TRUE(Read(Path("out.bmp"), result));
        TestImage expected(source);
        // The lookup is dereferenced directly, so the names above must be in the table.
        RunCommand(*FindCommandByName(c.name), expected.record, c.args);
        EXPECT_TRUE(SamePixels(result, expected)) << ToUtf8(c.word);
        // Without this check the test would also pass if neither route changed anything.
        EXPECT_FALSE(SamePixels(result, source)) << ToUtf8(c.word);
    }
}

TEST_F(CliFiles, ARectangleOutsideTheImageIsAUsageErrorAndWritesNothing) {
    SetLanguage(Language::kEnglish);
    const std::wstring in = Write("in.bmp", RandomImage(5, 4, 23));
    // Columns run from 0 to 4 and rows from 0 to 3. For crop=3,2,3,2 the right edge is 3 + 3 = 6,
    // past 5. In the last two cases the second rectangle would fit the original 5 x 4, so they
    // pass only if it is compared with the 3 x 3 left by the first step.
    const std::vector<std::vector<std::wstring>> cases = {
        {L"crop=3,2,3,2"},  // one column past the right edge
        {L"crop=0,0,5,5"},
        {L"crop=5,0,1,1"},
        {L"median@region=4,0,2,1"},
        {L"median@region=0,4,1,1"},
        {L"noise-impulse=5@42@region=0,0,6,4"},
        {L"invert", L"gray-ntsc@region=0,0,5,5"},
        // The first crop leaves 3 x 3 pixels, which the second does not fit.
        {L"crop=0,0,3,3", L"crop=2,2,2,2"},
        {L"crop=0,0,3,3", L"median@region=0,0,4,1"},
    };
    for (const std::vector<std::wstring>& words : cases) {
        std::vector<std::wstring> args = {L"apply", in, Path("out.bmp")};
        args.insert(args.end(), words.begin(), words.end());
        testing::internal::CaptureStderr();
        EXPECT_EQ(Cli(args), kExitUsage) << ToUtf8(words.back());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("does not lie inside the "), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir_ / "out.bmp")) << ToUtf8(words.back());
    }
}

// The input does not exist. Getting the usage code and not the file error code shows that the
// words are checked before the file is opened.
TEST_F(CliFiles, AMalformedRectangleIsAUsageErrorBeforeTheInputIsRead) {
    const wchar_t* const words[] = {
        L"crop",
        L"crop=1,2,3",
        L"crop=1,2,0,4",
        L"crop=-1,0,1,1",
        L"crop=0,0,1,1@region=0,0,1,1",  // a crop applies to the whole image
        L"median@region=1,2,3",
        L"median@region=1,2,3,4,5",
        L"median@region=",
        L"noise-impulse=5@region=0,0,1,1@42",  // the region comes last
    };
    for (const wchar_t* word : words) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Cli({L"apply", Path("missing.bmp"), Path("out.bmp"), word}), kExitUsage)
            << ToUtf8(word);
        testing::internal::GetCapturedStderr();
    }
}

// The image lists its pixels from the bottom row up, so the black pair comes first. The standard
// deviation divides by the number of pixels: red is 200, 0, 0, 0 with mean 50, and (22500 + 3 x
// 2500) / 4 = 7500, whose root is 86.603. A single pixel gives 0. The region may stand before or
// after the input, in either spelling.
TEST_F(CliFiles, MeasurePrintsTheHeaderAndTheRowOfTheImageOrItsRegion) {
    // 2 x 2: the top row red (200, 0, 0) and green (0, 100, 0), the bottom row black.
    const std::wstring in =
        Write("cells.bmp", TestImage(2, 2, {{0, 0, 0}, {0, 0, 0}, {200, 0, 0}, {0, 100, 0}}));
    const std::string header =
        "No\tFile\tX\tY\tW\tH\tPixels\tR_Mean\tR_StdDev\tR_Min\tR_Max\tG_Mean\tG_StdDev\tG_Min\t"
        "G_Max\tB_Mean\tB_StdDev\tB_Min\tB_Max\tGray_Mean\tGray_StdDev\tGray_Min\tGray_Max\n";
    struct Case {
        std::vector<std::wstring> args;
        std::string row;
    };
    // Gray: red 200 gives 59, green 100 gives 58.
    const Case cases[] = {
        {{L"measure", in},
         "1\tcells.bmp\t0\t0\t2\t2\t4\t50.000\t86.603\t0\t200\t25.000\t43.301\t0\t100\t0.000\t"
         "0.000\t0\t0\t29.250\t29.252\t0\t59\n"},
        {{L"measure", in, L"--region", L"0,0,2,1"},
         "1\tcells.bmp\t0\t0\t2\t1\t2\t100.000\t100.000\t0\t200\t50.000\t50.000\t0\t100\t0.000\t"
         "0.000\t0\t0\t58.500\t0.500\t58\t59\n"},
        {{L"measure", L"--region=1,1,1,1", in},
         "1\tcells.bmp\t1\t1\t1\t1\t1\t0.000\t0.000\t0\t0\t0.000\t0.000\t0\t0\t0.000\t0.000\t0\t"
         "0\t0.000\t0.000\t0\t0\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        ASSERT_EQ(Cli(c.args), kExitOk);
        // Compares the whole output, so an additional line or a full path in the File column would
        // fail.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), header + c.row);
    }
}

TEST_F(CliFiles, MeasureRefusesARegionOutsideTheImageAndBadArguments) {
    const std::wstring in = Write("in.bmp", RandomImage(3, 3, 24));
    // In the 3 x 3 picture the first region ends at column 2 + 2 = 4. The others are an empty
    // width, an option without its value, no input and two inputs.
    const std::vector<std::vector<std::wstring>> cases = {
        {L"measure", in, L"--region", L"2,2,2,1"},
        {L"measure", in, L"--region", L"0,0,0,1"},
        {L"measure", in, L"--region"},
        {L"measure"},
        {L"measure", in, in},
    };
    for (const std::vector<std::wstring>& args : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Cli(args), kExitUsage);
        // Not even the header may appear, so whoever reads the output never gets a table without
        // its row.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        testing::internal::GetCapturedStderr();
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(Cli({L"measure", Path("missing.bmp")}), kExitFileError);
    testing::internal::GetCapturedStderr();
}

}  // namespace
