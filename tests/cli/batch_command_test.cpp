// lumarin-batch apply over many files, run as the built program (natively and,
// in the Windows build, under Wine): the command line's rules and refusals,
// folders and -r, outputs that collide or would replace an input, broken
// inputs among good ones, outputs equal to the one-file form's, the summary,
// and no progress when standard error is a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_run.h"
#include "cli/cli.h"
#include "image/wide_text.h"
#include "tests/cli/batch_fixtures.h"
#include "tests/cli/run_program.h"
#include "text/text.h"

namespace {

namespace fs = std::filesystem;
using batch_test::FilesUnder;
using batch_test::Lines;
using batch_test::WriteImage;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WidePath;

using Names = std::vector<std::string>;

// The folder handed to RunProgram is not folder_, so whatever is put there cannot turn up when a
// test lists folder_ and compares the names exactly.
class ManyFiles : public ::testing::Test {
  protected:
    // Japanese is the default because most tests here look for Japanese messages; a test that
    // reads English ones passes "en".
    ProgramRun Run(const std::vector<std::wstring>& args, const char* language = "ja") {
        return RunProgram(batch_test::BatchProgram(), args, scratch_.path(), language);
    }
    // "apply -o OUT" + words, with "@name" standing for a path in the test folder.
    ProgramRun Apply(const std::vector<std::wstring>& words) {
        // The output folder comes first, so words can hold the rest of the command line in its
        // order: options and steps, then "--", then the inputs.
        std::vector<std::wstring> args = {L"apply", L"-o", Path("out")};
        for (const std::wstring& word : words) args.push_back(Expand(word));
        return Run(args);
    }
    // Only a leading "@" counts: "@one/same.bmp" becomes the path of one/same.bmp in the test
    // folder, while a step such as "invert@3" passes unchanged.
    std::wstring Expand(const std::wstring& word) const {
        return !word.empty() && word[0] == L'@' ? Path(ToUtf8(word.substr(1))) : word;
    }
    // make_preferred gives the path the platform's own separators, backslashes on Windows. The
    // tests search the messages for this same spelling, so arguments and expectations both have to
    // come from here.
    std::wstring Path(const std::string& name) const {
        return WidePath((folder_ / name).make_preferred());
    }
    // The folder Apply names after -o. The fixture does not create it, so a test can take its
    // absence as proof that a refused run made nothing.
    fs::path Out() const { return folder_ / "out"; }

    TempFolder folder_;
    TempFolder scratch_;
};

struct UsageCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    std::vector<std::wstring> args;  // after "apply"; "@x" is a path in the test folder
    // A piece of the English problem text that standard error must hold.
    const char* mentioned;
};

// GoogleTest finds this overload by the argument's type and prints a failing case by its name
// instead of dumping the object's bytes.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class ManyFilesUsage : public ManyFiles, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ManyFilesUsage, IsRefusedWithExit3AndWritesNothing) {
    const UsageCase& c = GetParam();
    // A good picture is in place, so the command line is the only thing that can be wrong.
    // plain-file serves the case whose output folder is a file.
    WriteImage(folder_ / "in" / "a.bmp", 1);
    test_support::WriteBytes(folder_ / "plain-file", {1, 2, 3});
    // Built here and not through Apply, because the cases themselves leave out, repeat or spoil
    // -o.
    std::vector<std::wstring> args = {L"apply"};
    for (const std::wstring& arg : c.args) args.push_back(Expand(arg));
    // The problems are read in English.
    const ProgramRun run = Run(args, "en");
    EXPECT_EQ(run.exitCode, kExitUsage);
    EXPECT_NE(run.err.find(c.mentioned), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("apply -o DIR"), std::string::npos) << "the usage: " << run.err;
    EXPECT_FALSE(fs::exists(Out())) << "nothing made";
    // The exact listing also catches files made anywhere else in the test folder, such as under
    // the second output folder, @o2, or a report.
    EXPECT_EQ(FilesUnder(folder_.path()), (Names{"in/a.bmp", "plain-file"}));
}

// Ranges are tried just past their ends: 0 and 1025 for jobs and for threads, 0/3 and 4/3 for a
// shard. Nothing creates @no-list or @none, and @in is a folder, which makes it unfit as a list
// and as a report. The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManyFilesUsage,
    ::testing::Values(
        UsageCase{"NoSeparator", {L"-o", L"@out", L"median", L"@in"}, "put --"},
        UsageCase{"NoOutputFolder", {L"median", L"--", L"@in"}, "-o DIR"},
        UsageCase{"OutputFolderWithoutValue", {L"median", L"-o", L"--", L"@in"}, "-o needs"},
        UsageCase{"EmptyOutputFolder", {L"--out-dir=", L"median", L"--", L"@in"}, "needs a value"},
        UsageCase{
            "TwoOutputFolders", {L"-o", L"@out", L"-o", L"@o2", L"median", L"--", L"@in"}, "twice"},
        UsageCase{"NoOperations", {L"-o", L"@out", L"--", L"@in"}, "operations"},
        UsageCase{"NoInputs", {L"-o", L"@out", L"median", L"--"}, "input"},
        UsageCase{"UnknownOperation", {L"-o", L"@out", L"blur", L"--", L"@in"}, "'blur'"},
        UsageCase{"OperationValueMissing", {L"-o", L"@out", L"gamma", L"--", L"@in"}, "gamma"},
        UsageCase{
            "UnknownOption", {L"-o", L"@out", L"--fast", L"median", L"--", L"@in"}, "'--fast'"},
        UsageCase{"ZeroJobs", {L"-o", L"@out", L"-j", L"0", L"median", L"--", L"@in"}, "--jobs"},
        UsageCase{
            "TooManyJobs", {L"-o", L"@out", L"--jobs=1025", L"median", L"--", L"@in"}, "--jobs"},
        UsageCase{
            "JobsNotANumber", {L"-o", L"@out", L"--jobs", L"4x", L"median", L"--", L"@in"}, "'4x'"},
        UsageCase{"UnknownFormat",
                  {L"-o", L"@out", L"--format", L"gif", L"median", L"--", L"@in"},
                  "'gif'"},
        UsageCase{
            "BadSeed", {L"-o", L"@out", L"--seed", L"-3", L"median", L"--", L"@in"}, "--seed"},
        UsageCase{"OutputFolderIsAFile",
                  {L"-o", L"@plain-file", L"median", L"--", L"@in"},
                  "not a folder"},
        UsageCase{
            "ShardZero", {L"-o", L"@out", L"--shard", L"0/3", L"median", L"--", L"@in"}, "'0/3'"},
        UsageCase{"ShardPastItsCount",
                  {L"-o", L"@out", L"--shard=4/3", L"median", L"--", L"@in"},
                  "'4/3'"},
        UsageCase{"ShardWithoutCount",
                  {L"-o", L"@out", L"--shard", L"2", L"median", L"--", L"@in"},
                  "'2'"},
        UsageCase{"ShardOfNoTasks",
                  {L"-o", L"@out", L"--shard", L"1/0", L"median", L"--", L"@in"},
                  "'1/0'"},
        UsageCase{"ShardNotNumbers",
                  {L"-o", L"@out", L"--shard", L"a/b", L"median", L"--", L"@in"},
                  "'a/b'"},
        UsageCase{"UnreadableList",
                  {L"-o", L"@out", L"--inputs-from", L"@no-list", L"median", L"--", L"@in"},
                  "cannot read"},
        UsageCase{
            "ListIsAFolder", {L"-o", L"@out", L"--inputs-from", L"@in", L"median"}, "cannot read"},
        UsageCase{"NulWithoutList", {L"-o", L"@out", L"-0", L"median", L"--", L"@in"}, "-0"},
        UsageCase{"ReportCannotBeOpened",
                  {L"-o", L"@out", L"--report", L"@in", L"median", L"--", L"@in"},
                  "--report"},
        UsageCase{"ReportInAMissingFolder",
                  {L"-o", L"@out", L"--report", L"@none/r.jsonl", L"median", L"--", L"@in"},
                  "--report"},
        UsageCase{"ZeroThreads",
                  {L"-o", L"@out", L"median", L"--threads", L"0", L"--", L"@in"},
                  "--threads"},
        UsageCase{"TooManyThreads",
                  {L"-o", L"@out", L"--threads=1025", L"median", L"--", L"@in"},
                  "--threads"},
        UsageCase{"ThreadsTwice",
                  {L"-o", L"@out", L"--threads=2", L"--threads=3", L"median", L"--", L"@in"},
                  "twice"}),
    [](const auto& p) { return std::string(p.param.name); });

// Tiny images, so that the outputs of both forms can be compared byte for byte.
TEST_F(ManyFiles, FolderGivesItsReadableFilesAndEachOutputEqualsTheOneFileForm) {
    // The folder mixes what must be taken (a one-pixel picture, an upper-case extension) with what
    // must be left out without failing the run: a subfolder, since -r is not given, and a text
    // file.
    WriteImage(folder_ / "in" / "b.bmp", 2);
    WriteImage(folder_ / "in" / "a.bmp", 1, 1, 1);
    WriteImage(folder_ / "in" / "C.BMP", 3, 40, 3);
    WriteImage(folder_ / "in" / "sub" / "d.bmp", 4);
    test_support::WriteBytes(folder_ / "in" / "notes.txt", {'h', 'i'});
    // The seed is given because the noise is drawn again in separate one-file runs; without a
    // common seed their bytes could not be compared.
    const std::vector<std::wstring> ops = {L"noise-salt-pepper=30", L"median", L"--seed", L"77"};

    std::vector<std::wstring> words = ops;
    words.insert(words.end(), {L"-j", L"3", L"--", L"@in"});
    const ProgramRun run = Apply(words);
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.out, "");
    // C.BMP gives C.bmp: the name keeps its letters and the extension becomes lower case. Capitals
    // sort before small letters in this list.
    EXPECT_EQ(FilesUnder(Out()), (Names{"C.bmp", "a.bmp", "b.bmp"}))
        << "no subfolder, no temporary";
    for (const char* name : {"a", "b", "C"}) {
        std::vector<std::wstring> one = {L"apply", Path("in/" + std::string(name) + ".bmp"),
                                         Path("one.bmp")};
        // Where file names are case-sensitive, in/C.bmp does not exist, so this input needs its
        // real spelling.
        if (std::string(name) == "C") one[1] = Path("in/C.BMP");
        one.insert(one.end(), ops.begin(), ops.end());
        // one.bmp is reused for each name, so a failed run has to stop the test here; otherwise
        // the comparison would read the previous picture's result.
        ASSERT_EQ(Run(one).exitCode, kExitOk);
        EXPECT_EQ(ReadBytes(Out() / (std::string(name) + ".bmp")), ReadBytes(folder_ / "one.bmp"))
            << name;
    }
}

// One worker takes every file in turn and hands one file's planes and scratch
// to the next: sizes that grow, shrink and repeat (planes above and below the
// size that is kept), through steps that change the size, draw noise and use
// scratch, must each give the one-file form's bytes.
TEST_F(ManyFiles, OneWorkerGivesEveryFileOfAnySizeTheOneFileFormsBytes) {
    // In pixels: 76,800, then down to 5,400, up to 130,200, back to the size of a, and last 83,583
    // in an upright shape.
    const struct {
        const char* name;
        int32_t width, height;
    } files[] = {{"a", 320, 240}, {"b", 90, 60}, {"c", 420, 310}, {"d", 320, 240}, {"e", 251, 333}};
    // Each file gets a different seed, so a and d share a size but not a picture; pixels of a left
    // over in d's planes would show up as a difference.
    uint32_t seed = 1;
    for (const auto& file : files)
        WriteImage(folder_ / "in" / (std::string(file.name) + ".bmp"), seed++, file.width,
                   file.height);
    const std::vector<std::wstring> ops = {L"noise-salt-pepper=20",
                                           L"rotate=7,bilinear",
                                           L"median",
                                           L"gauss=2",
                                           L"equalize",
                                           L"--seed",
                                           L"9"};
    std::vector<std::wstring> words = ops;
    words.insert(words.end(), {L"-j", L"1", L"--", L"@in"});
    const ProgramRun run = Apply(words);
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    // Every one-file run is a new process, so its result cannot hold anything left from another
    // picture. That makes it a fair reference for the shared worker.
    for (const auto& file : files) {
        std::vector<std::wstring> one = {L"apply", Path("in/" + std::string(file.name) + ".bmp"),
                                         Path("one.bmp")};
        one.insert(one.end(), ops.begin(), ops.end());
        ASSERT_EQ(Run(one).exitCode, kExitOk);
        EXPECT_EQ(ReadBytes(Out() / (std::string(file.name) + ".bmp")),
                  ReadBytes(folder_ / "one.bmp"))
            << file.name;
    }
}

// A folder of BMP and PNG files: without --format each keeps its kind (a PNG
// gives a PNG), with --format png every output is a PNG; each output equals
// the one-file form's for the same name.
TEST_F(ManyFiles, OutputFormatFollowsTheInputOrTheFormatOption) {
    WriteImage(folder_ / "in" / "a.bmp", 1);
    // Kept outside the input folder, because it is only the source for the PNG and must not become
    // an input itself.
    WriteImage(folder_ / "b-source.bmp", 2);
    fs::create_directories(folder_ / "in");
    // The PNG is made by the tool's own convert. Its extension is in capitals, so the next run
    // also shows that b.PNG gives b.png.
    ASSERT_EQ(Run({L"convert", Path("b-source.bmp"), Path("in/b.PNG")}).exitCode, kExitOk);

    ProgramRun run = Apply({L"invert", L"--", L"@in"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(FilesUnder(Out()), (Names{"a.bmp", "b.png"}));
    ASSERT_EQ(Run({L"apply", Path("in/b.PNG"), Path("one.png"), L"invert"}).exitCode, kExitOk);
    EXPECT_EQ(ReadBytes(Out() / "b.png"), ReadBytes(folder_ / "one.png"));

    // Without this, a.bmp from the first run would still be there and spoil the listing of the
    // second.
    fs::remove_all(Out());
    run = Apply({L"--format", L"png", L"invert", L"--", L"@in"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(FilesUnder(Out()), (Names{"a.png", "b.png"}));
    // In the one-file form the output's name decides the format: a BMP input and one.png give a
    // PNG, which is comparable with what --format png wrote.
    ASSERT_EQ(Run({L"apply", Path("in/a.bmp"), Path("one.png"), L"invert"}).exitCode, kExitOk);
    EXPECT_EQ(ReadBytes(Out() / "a.png"), ReadBytes(folder_ / "one.png"));
}

TEST_F(ManyFiles, RecursiveMirrorsSubfoldersAndMakesTheOutputFolder) {
    WriteImage(folder_ / "in" / "a.bmp", 1);
    WriteImage(folder_ / "in" / "x" / "b.bmp", 2);
    WriteImage(folder_ / "in" / "x" / "y" / "c.bmp", 3);
    // A folder without pictures must not upset the walk. FilesUnder lists files and not folders,
    // so the test leaves open whether an empty folder is mirrored.
    fs::create_directories(folder_ / "in" / "empty");
    // Neither made nor made/deep exists, so the run has to create both levels. Run is called
    // directly because Apply would name its own output folder.
    const ProgramRun run = Run({L"apply", L"-r", L"--out-dir", Path("made/deep"), L"invert", L"--",
                                Path("in"), Path("in/x/b.bmp")});
    // in/x/b.bmp is named twice: once in the tree, once by itself; both would be
    // written to different places (made/deep/x/b.bmp and made/deep/b.bmp).
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(FilesUnder(folder_ / "made" / "deep"),
              (Names{"a.bmp", "b.bmp", "x/b.bmp", "x/y/c.bmp"}));
    // Both outputs come from the one input in/x/b.bmp, so they must be equal byte for byte.
    EXPECT_EQ(ReadBytes(folder_ / "made/deep/x/b.bmp"), ReadBytes(folder_ / "made/deep/b.bmp"));
}

TEST_F(ManyFiles, RecursiveRunInsideItsOwnTreeDoesNotReadItsOutputs) {
    WriteImage(folder_ / "tree" / "a.bmp", 1);
    // Lies in the input tree and in the output folder at once. If the walk went into done, this
    // file would give done/done/old.bmp, and the exact listing below would fail.
    WriteImage(folder_ / "tree" / "done" / "old.bmp", 2);
    const ProgramRun run =
        Run({L"apply", L"-r", L"-o", Path("tree/done"), L"invert", L"--", Path("tree")});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(FilesUnder(folder_ / "tree"), (Names{"a.bmp", "done/a.bmp", "done/old.bmp"}));
}

TEST_F(ManyFiles, TwoInputsOfOneOutputNameAreRefusedNamingBoth) {
    WriteImage(folder_ / "one" / "same.bmp", 1);
    WriteImage(folder_ / "two" / "same.bmp", 2);
    // This file collides with nothing, yet it must not be written either: one collision refuses
    // the whole run before the output folder is made.
    WriteImage(folder_ / "two" / "other.bmp", 3);
    const ProgramRun run = Apply({L"median", L"--", L"@one", L"@two"});
    EXPECT_EQ(run.exitCode, kExitUsage);
    const std::string err = Lines(run.err);
    // The two paths are expected in the order their folders were given, one before two.
    EXPECT_NE(err.find(ToUtf8(Path("one/same.bmp")) + " と " + ToUtf8(Path("two/same.bmp")) +
                       " がどちらも "),
              std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(Out()));

    // One file named in two spellings is two inputs of one output as well.
    const ProgramRun twice = Apply({L"median", L"--", L"@one/same.bmp", L"@two/../one/same.bmp"});
    EXPECT_EQ(twice.exitCode, kExitUsage) << twice.err;
    EXPECT_NE(twice.err.find("がどちらも"), std::string::npos) << twice.err;
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(ManyFiles, OutputsThatWouldReplaceAnInputAreRefused) {
    WriteImage(folder_ / "in" / "a.bmp", 1);
    WriteImage(folder_ / "in" / "b.bmp", 2);
    // Kept to prove after each refusal that the input's bytes are untouched, not merely that the
    // file is still there.
    const std::vector<uint8_t> before = ReadBytes(folder_ / "in" / "a.bmp");
    // The input folder itself, and the same folder through "..".
    for (const std::string& dir : {std::string("in"), std::string("in/../in")}) {
        const ProgramRun run =
            Run({L"apply", L"-o", Path(dir), L"invert", L"--", Path("in/a.bmp"), Path("in/b.bmp")});
        EXPECT_EQ(run.exitCode, kExitUsage) << dir;
        // Both inputs would be replaced; the message is checked for the first of them.
        EXPECT_NE(run.err.find("が入力 " + ToUtf8(Path("in/a.bmp")) + " を置き換えてしまいます"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadBytes(folder_ / "in" / "a.bmp"), before);
        // No half-written or temporary file may stay beside the inputs.
        EXPECT_EQ(FilesUnder(folder_ / "in"), (Names{"a.bmp", "b.bmp"}));
    }
}

#ifdef _WIN32
// Windows compares names without letter case: outputs that differ only in
// case are one file, and a folder spelled in other letters is the same folder.
TEST_F(ManyFiles, LetterCaseDoesNotHideACollisionOnWindows) {
    WriteImage(folder_ / "one" / "photo.bmp", 1);
    WriteImage(folder_ / "two" / "PHOTO.BMP", 2);
    // The outputs would be out/photo.bmp and out/PHOTO.bmp, two names for a single file on
    // Windows.
    const ProgramRun run = Apply({L"invert", L"--", L"@one", L"@two"});
    EXPECT_EQ(run.exitCode, kExitUsage);
    EXPECT_NE(run.err.find("がどちらも"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Out()));

    // ONE is the existing folder one in other letters, so the run would write over its own input
    // photo.bmp.
    std::wstring upper = Path("ONE");
    const ProgramRun over = Run({L"apply", L"-o", upper, L"invert", L"--", Path("one")});
    EXPECT_EQ(over.exitCode, kExitUsage);
    EXPECT_NE(over.err.find("を置き換えてしまいます"), std::string::npos) << over.err;
}
#endif

TEST_F(ManyFiles, ExistingOutputsAreReplaced) {
    WriteImage(folder_ / "in" / "a.bmp", 1);
    // Three bytes that are no picture: if the run kept or skipped the existing file, the
    // comparison at the end would fail.
    test_support::WriteBytes(Out() / "a.bmp", {'o', 'l', 'd'});
    ASSERT_EQ(Apply({L"invert", L"--", L"@in"}).exitCode, kExitOk);
    // The expected bytes come from a one-file run to a new name, where there was nothing to
    // replace.
    ASSERT_EQ(Run({L"apply", Path("in/a.bmp"), Path("one.bmp"), L"invert"}).exitCode, kExitOk);
    EXPECT_EQ(ReadBytes(Out() / "a.bmp"), ReadBytes(folder_ / "one.bmp"));
}

struct BrokenCase {
    // A further input that does not exist, or an empty string for none.
    const char* name;
    // What the whole run must return, not the code of a single file.
    int exitCode;
};

TEST_F(ManyFiles, BrokenInputsAmongGoodOnesFailAloneWithOneLineEach) {
    WriteImage(folder_ / "in" / "a.bmp", 1);
    test_support::WriteBytes(folder_ / "in" / "b.bmp", {'n', 'o', 't', ' ', 'B', 'M'});
    WriteImage(folder_ / "in" / "c.bmp", 3);
    // Refused alone: exit 1. With a missing file too: the worse, 2.
    const BrokenCase cases[] = {{"", kExitRefused}, {"missing.bmp", kExitFileError}};
    for (const BrokenCase& c : cases) {
        // Each round starts without outputs, so the listing at its end shows only what that round
        // wrote.
        fs::remove_all(Out());
        // One worker makes the order of the failure lines fixed, which lets them be compared as
        // one text.
        std::vector<std::wstring> words = {L"median", L"-j", L"1", L"--", L"@in"};
        // Added after the folder, so its line comes second. Path never starts the word with "@",
        // so Expand leaves it alone.
        if (*c.name != '\0') words.push_back(Path(c.name));
        const ProgramRun run = Apply(words);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        // The line names the input; the reason follows the window's text.
        std::string expected = ToUtf8(Path("in/b.bmp")) +
                               ": 未対応のファイル形式です。; BMP ファイルではありません。\n";
        if (*c.name != '\0')
            expected += ToUtf8(Path(c.name)) +
                        ": BMPファイルのオープンに失敗しました。; ファイルが見つかりません。\n";
        const std::string err = Lines(run.err);
        // Has to stop the test when the text is too short: substr throws when it is asked to start
        // past the end, as the summary's line below would.
        ASSERT_GE(err.size(), expected.size()) << err;
        EXPECT_EQ(err.substr(0, expected.size()), expected) << "in input order with -j 1";
        const std::string summary = err.substr(expected.size());
        const std::string failed = *c.name != '\0' ? "失敗 2" : "失敗 1";
        // rfind with position 0 can match only at the very start, so this is a test for a prefix.
        // The time that follows differs from run to run and is left out.
        EXPECT_EQ(summary.rfind("lumarin-batch apply: 完了 2、" + failed + "、", 0), 0U) << summary;
        EXPECT_EQ(FilesUnder(Out()), (Names{"a.bmp", "c.bmp"}));
    }
}

TEST_F(ManyFiles, OutputThatCannotBeWrittenFailsAloneAndLeavesNoTemporary) {
    WriteImage(folder_ / "in" / "a.bmp", 1);
    WriteImage(folder_ / "in" / "b.bmp", 2);
    WriteImage(folder_ / "in" / "c.bmp", 3);
    // Besides blocking b's output, this makes the output folder exist before the run.
    fs::create_directories(Out() / "b.bmp");  // a folder where b's output would go
    const ProgramRun run = Apply({L"invert", L"--", L"@in"});
    // One failed output gives the run the file-error code even though the other two files are
    // done.
    EXPECT_EQ(run.exitCode, kExitFileError);
    // The reason names the output, which the line's start (the input) does not.
    EXPECT_NE(
        Lines(run.err).find(ToUtf8(Path("in/b.bmp")) + ": BMPファイルのオープンに失敗しました。; " +
                            ToUtf8(Path("out/b.bmp")) + ": ファイルではなくフォルダーです。\n"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("完了 2、失敗 1"), std::string::npos) << run.err;
    // A temporary file left behind for b would appear in this listing. The folder b.bmp does not,
    // since folders are not listed.
    EXPECT_EQ(FilesUnder(Out()), (Names{"a.bmp", "c.bmp"}));
    // The folder in the way must be neither replaced nor filled.
    EXPECT_TRUE(fs::is_empty(Out() / "b.bmp"));
}

TEST_F(ManyFiles, SummaryNamesTheClockSeedThatRepeatsTheRun) {
    WriteImage(folder_ / "in" / "a.bmp", 1, 30, 30);
    // No --seed and no seed on the step, so the run has to choose one from the clock and report
    // it.
    const ProgramRun run = Apply({L"noise-impulse=40", L"--", L"@in"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    const std::string err = Lines(run.err);
    EXPECT_EQ(err.find("/1 ファイル"), std::string::npos) << "no progress into a file: " << err;
    ASSERT_EQ(err.rfind("lumarin-batch apply: 完了 1、失敗 0、", 0), 0U) << err;
    // A single line is also what the cutting below relies on: the seed must run up to the one
    // newline at the end.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "the summary alone: " << err;
    const std::string seedMark = "、シード ";
    const std::size_t at = err.find(seedMark);
    ASSERT_NE(at, std::string::npos) << err;
    const std::size_t from = at + seedMark.size();
    // Takes what lies between the mark and the final newline; the last 1 drops that newline. From
    // a line ending in "、シード 1766382000\n" it gives the ten digits.
    const std::wstring seed = FromUtf8(err.substr(from, err.size() - from - 1));
    // The one-file form, given the reported seed, must draw the same noise. This is what makes the
    // printed seed useful for repeating a run.
    ASSERT_EQ(
        Run({L"apply", Path("in/a.bmp"), Path("one.bmp"), L"noise-impulse=40", L"--seed", seed})
            .exitCode,
        kExitOk);
    EXPECT_EQ(ReadBytes(Out() / "a.bmp"), ReadBytes(folder_ / "one.bmp"));

    // This run writes out/a.bmp again, so it has to come after the comparison above.
    const ProgramRun seeded = Apply({L"noise-impulse=40", L"--seed=5", L"--", L"@in"});
    EXPECT_EQ(seeded.exitCode, kExitOk);
    EXPECT_EQ(seeded.err.find("シード"), std::string::npos)
        << "a given seed is known: " << seeded.err;
}

TEST_F(ManyFiles, EmptyFolderIsARunOfNoFiles) {
    fs::create_directories(folder_ / "in");
    const ProgramRun run = Apply({L"median", L"--", L"@in"});
    EXPECT_EQ(run.exitCode, kExitOk);
    EXPECT_EQ(Lines(run.err).rfind("lumarin-batch apply: 完了 0、失敗 0、", 0), 0U) << run.err;
    // The output folder is made even when there is nothing to put in it, unlike after a refused
    // command line.
    EXPECT_TRUE(fs::is_directory(Out()));
}

TEST_F(ManyFiles, OneFileFormKeepsItsArguments) {
    WriteImage(folder_ / "a.bmp", 1);
    // "-o" only means the many-files form among apply's own words.
    const ProgramRun run = Run({L"apply", Path("a.bmp"), Path("b.bmp"), L"invert"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    // A successful one-file run says nothing: it has no summary line, and no percent either when
    // standard error is not a terminal.
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(folder_ / "b.bmp"));
}

struct ProgressCase {
    Language language;
    std::size_t finished, total, failed;
    // Time since the run began; the rate and the time left both follow from it.
    double seconds;
    const char* text;
};

TEST(BatchTexts, ProgressGivesRateAndTimeLeftOnceAFileIsDone) {
    constexpr Language en = Language::kEnglish, ja = Language::kJapanese;
    // The rate is files finished over seconds, and the time left is the remaining files over that
    // rate. 16 of 64 in 2.0 s is 8.0 files/s, and 48 more take 6 s; 1 of 500 in 1.0 s leaves 499
    // s, shown as 8 min 19 s. With none finished there is no rate to divide by, so both parts are
    // left out.
    const ProgressCase cases[] = {
        {en, 0, 64, 0, 0.5, "0/64 files, 0 failed"},
        {en, 16, 64, 1, 2.0, "16/64 files, 1 failed, 8.0 files/s, 6 s left"},
        {en, 1, 500, 0, 1.0, "1/500 files, 0 failed, 1.0 files/s, 8 min 19 s left"},
        {en, 64, 64, 0, 4.0, "64/64 files, 0 failed, 16.0 files/s, 0 s left"},
        {ja, 0, 64, 0, 0.5, "0/64 ファイル、失敗 0"},
        {ja, 16, 64, 1, 2.0, "16/64 ファイル、失敗 1、8.0 ファイル/秒、残り 6 秒"},
        {ja, 1, 500, 0, 1.0, "1/500 ファイル、失敗 0、1.0 ファイル/秒、残り 8 分 19 秒"},
    };
    for (const ProgressCase& c : cases) {
        SetLanguage(c.language);
        EXPECT_EQ(ProgressText(c.finished, c.total, c.failed, c.seconds), c.text);
    }
    // The language stays set after the test, so it is put back to Japanese for whatever runs next
    // in this process, whichever case came last.
    SetLanguage(Language::kJapanese);
}

TEST(BatchTexts, SummaryCountsAndNamesOnlyAClockSeed) {
    // The two settings differ in their seed and in the flag after it. The summary is expected to
    // show 1766382000 for clock and to keep silent about the 9 of given.
    const BatchRunSettings clock{4, 1766382000, true, false};
    const BatchRunSettings given{4, 9, false, false};
    BatchRunSettings skipping = given;
    skipping.skipExisting = true;
    struct Case {
        Language language;
        std::size_t done, skipped, failed, notStarted;
        bool interrupted;
        // A reference, so the settings must outlive the table; they are locals declared before it.
        const BatchRunSettings& settings;
        const char* text;
    };
    constexpr Language en = Language::kEnglish, ja = Language::kJapanese;
    // The count of files not started appears in the interrupted rows, where 10 done and 54 not
    // started make up 64. The skipped count appears in the rows for skipping and is missing from
    // those for given.
    const Case cases[] = {
        {en, 62, 0, 2, 0, false, given, "lumarin-batch apply: 62 done, 2 failed, 1.23 s\n"},
        {en, 10, 0, 0, 54, true, clock,
         "lumarin-batch apply: interrupted, 10 done, 0 failed, 54 not started, 1.23 s, seed "
         "1766382000\n"},
        {en, 1, 3, 0, 0, false, skipping,
         "lumarin-batch apply: 1 done, 3 skipped, 0 failed, 1.23 s\n"},
        {ja, 62, 0, 2, 0, false, given, "lumarin-batch apply: 完了 62、失敗 2、1.23 秒\n"},
        {ja, 10, 0, 0, 54, true, clock,
         "lumarin-batch apply: 中断、完了 10、失敗 0、未着手 54、1.23 秒、シード 1766382000\n"},
        {ja, 1, 3, 0, 0, false, skipping,
         "lumarin-batch apply: 完了 1、スキップ 3、失敗 0、1.23 秒\n"},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        // 1.234 seconds must come out as 1.23, with two decimals.
        EXPECT_EQ(SummaryText(c.done, c.skipped, c.failed, c.notStarted, c.interrupted, 1.234,
                              c.settings),
                  c.text);
    }
    SetLanguage(Language::kJapanese);
}

// A shorter progress line is padded over the longer one before it, and the
// last one erased, by the columns they take on the terminal: a Japanese
// character takes two.
TEST(BatchTexts, ProgressLinePadsAndErasesByColumns) {
    struct Case {
        const char* first;
        const char* second;
        // Everything the two draws and the erasure send, carriage returns and blanks included.
        const char* written;
    };
    // "12" after "12345" gets three blanks to cover the old tail, and the erasure then needs just
    // two, the rest being blank already. "失敗 1" takes 2+2+1+1 = 6 columns, so "a" gets five
    // blanks. "ファイル" is longer than the "a" before it and needs no padding, but eight blanks to
    // erase.
    const Case cases[] = {
        {"12345", "12", "\r12345\r12   \r  \r"},
        {"失敗 1", "a", "\r失敗 1\ra     \r \r"},
        {"a", "ファイル", "\ra\rファイル\r        \r"},
    };
    for (const Case& c : cases) {
        std::string written;
        // Sends this thread's error output into the string, so the control characters can be
        // compared exactly.
        SetErrSinkForThisThread(&written);
        {
            // The inner block ends the line's life while the sink is still set, so anything
            // written on its destruction would be caught as well.
            ProgressLine line(true);
            line.Draw(c.first);
            line.Draw(c.second);
            line.Erase();
        }
        // The sink points at a string local to this round, so it must be taken away before that
        // string is gone.
        SetErrSinkForThisThread(nullptr);
        EXPECT_EQ(written, c.written) << c.first << " then " << c.second;
    }
}

// The child's problems with a step word, in the language of its LUMARIN_LANG;
// the word itself, the exit code and the report's keys are the same in both.
TEST_F(ManyFiles, StepWordProblemsAndTheSummaryFollowTheLanguage) {
    WriteImage(folder_ / "in" / "a.bmp", 1);
    struct Case {
        const char* language;
        std::vector<std::wstring> words;  // before "--"
        int exitCode;
        const char* mentioned;
    };
    // The cases come in pairs, the same words in English and in Japanese, with one exit code for
    // both. The values break one rule each: 400 is past 360 degrees, levels=9,3 has LO above HI,
    // and kernel=3x3:1 gives one coefficient where nine are needed. The texts are pieces of the
    // message, since the search looks for them anywhere in it.
    const Case cases[] = {
        {"en", {L"nosuch"}, kExitUsage, "unknown operation 'nosuch'"},
        {"ja", {L"nosuch"}, kExitUsage, "不明な操作です: 'nosuch'"},
        {"en", {L"invert@3"}, kExitUsage, "operation 'invert' takes no seed"},
        {"ja", {L"invert@3"}, kExitUsage, "操作 'invert' にシードは指定できません"},
        {"en", {L"binarize"}, kExitUsage, "operation 'binarize' takes 1 value: binarize=VALUE"},
        {"ja", {L"binarize"}, kExitUsage, "操作 'binarize' には値を1つ指定します: binarize=VALUE"},
        {"en",
         {L"median@region=1,2"},
         kExitUsage,
         "the region in 'median@region=1,2' is not X,Y,W,H"},
        {"ja", {L"median@region=1,2"}, kExitUsage, "'median@region=1,2' の範囲が X,Y,W,H"},
        {"en",
         {L"rotate=400"},
         kExitUsage,
         "operation 'rotate': the angle must be from -360 to 360 degrees, not 400"},
        {"ja",
         {L"rotate=400"},
         kExitUsage,
         "操作 'rotate': 角度は -360 から 360 度までです (400 は使えません)"},
        {"en", {L"resize=5,5,sharp"}, kExitUsage, "unknown filter 'sharp' (nearest, box,"},
        {"ja", {L"resize=5,5,sharp"}, kExitUsage, "不明なフィルタ 'sharp' です"},
        {"en", {L"levels=9,3"}, kExitUsage, "LO and HI must be whole numbers"},
        {"ja", {L"levels=9,3"}, kExitUsage, "LO と HI は 0 <= LO < HI <= 255 の整数にしてください"},
        {"en",
         {L"lowpass=0"},
         kExitUsage,
         "the radius '0' must be a number above 0; takes lowpass="},
        {"ja", {L"lowpass=0"}, kExitUsage, "半径 '0' は 0 より大きい数値にしてください。lowpass="},
        {"en", {L"kernel=3x3:1"}, kExitUsage, "a 3x3 kernel takes 9 coefficients, not 1"},
        {"ja",
         {L"kernel=3x3:1"},
         kExitUsage,
         "3x3 のカーネルには係数が 9 個必要です (1 個ではなく)"},
        {"en",
         {L"crop=9000,9,2,2"},
         kExitUsage,
         "operation 'crop': the rectangle 9000,9,2,2 does not lie inside the"},
        {"ja", {L"crop=9000,9,2,2"}, kExitUsage, "操作 'crop': 長方形 9000,9,2,2 が "},
        {"en", {L"invert"}, kExitOk, "lumarin-batch apply: 1 done, 0 failed, "},
        {"ja", {L"invert"}, kExitOk, "lumarin-batch apply: 完了 1、失敗 0、"},
    };
    for (const Case& c : cases) {
        // The invert rows do write outputs, so each case clears them and starts without an output
        // folder.
        fs::remove_all(Out());
        // Put together here because Apply takes no language and would run every case in Japanese.
        std::vector<std::wstring> args = {L"apply", L"-o", Path("out")};
        args.insert(args.end(), c.words.begin(), c.words.end());
        args.insert(args.end(), {L"--", Path("in")});
        const ProgramRun run = Run(args, c.language);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.mentioned;
        EXPECT_NE(run.err.find(c.mentioned), std::string::npos) << c.language << ": " << run.err;
    }
}

}  // namespace
