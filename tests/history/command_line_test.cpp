// The session written as a lumarin-batch command line: where it starts, the
// output name, the quoting, and the line itself run through CliMain giving
// exactly the pixels of the same steps run in process, noise included.
#include "history/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "codecs/bmp.h"
#include "commands/command_table.h"
#include "commands/crop_command.h"
#include "image/wide_text.h"
#include "tests/support/test_images.h"

namespace fs = std::filesystem;

namespace {

// 1 GiB as the budget of the history. A copy of the 4 x 4 image takes 48 bytes, so no undo copy is
// dropped unless a test lowers the budget.
constexpr std::size_t kLarge = std::size_t{1} << 30;

// The values fill the arguments from the front and the others stay 0; the seed stays 0 for steps
// that make no noise.
HistoryStep Command(const char* batchName, std::vector<double> values = {}, uint32_t seed = 0) {
    HistoryStep step{StepKind::kCommand, FindCommandByName(batchName), {{0, 0, 0}, seed}};
    for (std::size_t i = 0; i < values.size(); ++i) step.args.values[i] = values[i];
    return step;
}

// There is no command behind this step, so code that runs steps must look at the kind or the
// pointer before it dereferences command.
const HistoryStep kShowOriginal = {StepKind::kShowOriginal, nullptr, {}};

std::wstring Line(const History& history) {
    std::wstring line;
    EXPECT_EQ(WriteSessionCommand(history, line), CommandLineResult::kWritten);
    return line;
}

// Public members: the table of cases below reaches them from its lambdas.
class SessionLine : public testing::Test {
  public:
    // The table test also calls this by hand between its cases, so everything a case may change
    // has to be set again here.
    void SetUp() override {
        ResetHistory(history_, L"C:\\p\\cat.bmp", kLarge);
        image_ = std::make_unique<TestImage>(RandomImage(4, 4, 1));
    }
    void TearDown() override { ClearHistory(history_); }
    // The step is recorded first, while the image still holds the pixels that Undo must bring
    // back. Show-original is recorded without restoring any pixels, which is enough here since
    // these tests compare the text of the line.
    void Step(const HistoryStep& step) {
        PushStep(history_, image_->record, step);
        if (step.command != nullptr) RunCommand(*step.command, image_->record, step.args);
    }
    History history_;
    std::unique_ptr<TestImage> image_;
};

// The seed follows the noise step's values after an @, and the other steps show none. Values are
// written in short form: 12.5 and 100, not 100.0.
TEST_F(SessionLine, WritesEveryStepWithItsValuesAndEachNoiseStepsSeed) {
    Step(Command("gray-ntsc"));
    Step(Command("binarize-range", {40, 200}));
    Step(Command("noise-gaussian", {12.5, 100}, 1766382000));
    Step(Command("gamma", {2.2}));
    EXPECT_EQ(Line(history_),
              L"lumarin-batch apply \"C:\\p\\cat.bmp\" \"C:\\p\\cat-lumarin.bmp\" gray-ntsc "
              L"binarize-range=40,200 noise-gaussian=12.5,100@1766382000 gamma=2.2");
}

HistoryStep InRegion(HistoryStep step, PixelRect region) {
    step.args.region = region;
    return step;
}

// The rectangle is packed into the step's arguments by CropArgs and is the crop's own value, so it
// appears after = and not as a region.
HistoryStep Crop(PixelRect rect) {
    return {StepKind::kCommand, &CropCommand(), CropArgs(rect)};
}

// Rectangles are x, y, width, height. The crop comes last because it leaves a 3 x 4 picture, and
// the regions before it are meant for the 4 x 4 one.
TEST_F(SessionLine, WritesTheRegionOfAStepAfterItsSeedAndACropsRectangle) {
    Step(InRegion(Command("median"), {1, 1, 2, 2}));
    Step(InRegion(Command("noise-impulse", {5}, 42), {0, 0, 3, 3}));
    Step(Crop({1, 0, 3, 4}));
    EXPECT_EQ(Line(history_),
              L"lumarin-batch apply \"C:\\p\\cat.bmp\" \"C:\\p\\cat-lumarin.bmp\" "
              L"median@region=1,1,2,2 noise-impulse=5@42@region=0,0,3,3 crop=1,0,3,4");
}

TEST_F(SessionLine, StartsAfterTheLastShowOriginalOrSaveInEffect) {
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas capture nothing and reach the history and the
        // image through the fixture passed to them.
        void (*act)(SessionLine&);
        const wchar_t* line;
    };
    // The expected word after lumarin-batch is convert when no step is left to run and apply when
    // there is one. The output name follows the input, so a start from a saved file changes both
    // paths.
    const Case cases[] = {
        {"no step", [](SessionLine&) {},
         L"lumarin-batch convert \"C:\\p\\cat.bmp\" \"C:\\p\\cat-lumarin.bmp\""},
        {"undone steps are left out",
         [](SessionLine& t) {
             t.Step(Command("invert"));
             t.Step(Command("median"));
             // The median step stays recorded for redo, but lies past the steps in effect and must
             // not be written.
             Undo(t.history_, t.image_->record);
         },
         L"lumarin-batch apply \"C:\\p\\cat.bmp\" \"C:\\p\\cat-lumarin.bmp\" invert"},
        {"a step after show-original starts again",
         [](SessionLine& t) {
             t.Step(Command("invert"));
             t.Step(kShowOriginal);
             t.Step(Command("median"));
         },
         L"lumarin-batch apply \"C:\\p\\cat.bmp\" \"C:\\p\\cat-lumarin.bmp\" median"},
        {"show-original undone brings its steps back",
         [](SessionLine& t) {
             t.Step(Command("invert"));
             t.Step(kShowOriginal);
             Undo(t.history_, t.image_->record);
         },
         L"lumarin-batch apply \"C:\\p\\cat.bmp\" \"C:\\p\\cat-lumarin.bmp\" invert"},
        {"after a save, from the saved file",
         [](SessionLine& t) {
             t.Step(Command("invert"));
             // The invert is already in the saved pixels; writing it again would apply it twice.
             MarkSaved(t.history_, L"D:\\out\\saved.bmp");
             t.Step(Command("median"));
         },
         L"lumarin-batch apply \"D:\\out\\saved.bmp\" \"D:\\out\\saved-lumarin.bmp\" median"},
        {"undone past the save, from the loaded file again",
         [](SessionLine& t) {
             t.Step(Command("invert"));
             MarkSaved(t.history_, L"D:\\out\\saved.bmp");
             t.Step(Command("median"));
             // The first undo takes back the median, the second the invert that was made before
             // the save. The flip then drops both steps, and the save with them.
             Undo(t.history_, t.image_->record);
             Undo(t.history_, t.image_->record);
             t.Step(Command("flip-vertical"));
         },
         L"lumarin-batch apply \"C:\\p\\cat.bmp\" \"C:\\p\\cat-lumarin.bmp\" flip-vertical"},
        {"a save on a branch that was dropped no longer counts",
         [](SessionLine& t) {
             t.Step(Command("invert"));
             t.Step(Command("median"));
             MarkSaved(t.history_, L"D:\\out\\saved.bmp");
             // The save was made after two steps. One undo goes back before it, and the new step
             // replaces the median it contained, while the invert stays in effect.
             Undo(t.history_, t.image_->record);
             t.Step(Command("gray-ntsc"));
         },
         L"lumarin-batch apply \"C:\\p\\cat.bmp\" \"C:\\p\\cat-lumarin.bmp\" invert gray-ntsc"},
        {"show-original after a save brings the saved file back",
         [](SessionLine& t) {
             t.Step(Command("invert"));
             MarkSaved(t.history_, L"D:\\out\\saved.bmp");
             t.Step(Command("median"));
             // After the save the original is the saved file, so this drops the median but does
             // not go back to cat.bmp.
             t.Step(kShowOriginal);
             t.Step(Command("gray-ntsc"));
         },
         L"lumarin-batch apply \"D:\\out\\saved.bmp\" \"D:\\out\\saved-lumarin.bmp\" gray-ntsc"},
        {"a save right after show-original wins",
         [](SessionLine& t) {
             t.Step(Command("invert"));
             t.Step(kShowOriginal);
             // The save and the show-original stand at the same place in the history, after two
             // steps. The saved path has to be chosen, and with no step after it the line is a
             // convert.
             MarkSaved(t.history_, L"D:\\out\\saved.bmp");
         },
         L"lumarin-batch convert \"D:\\out\\saved.bmp\" \"D:\\out\\saved-lumarin.bmp\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework sets the fixture up once for the whole test, so each case clears the
        // history and starts again by hand. The calls stay paired: the framework's own SetUp comes
        // before the first of these and its TearDown after the last.
        TearDown();
        SetUp();
        c.act(*this);
        EXPECT_EQ(Line(history_), c.line);
    }
}

TEST_F(SessionLine, StepsWhoseCopiesWereDroppedStillCount) {
    history_.budget = 0;  // no copy fits: nothing can be undone
    Step(Command("invert"));
    Step(Command("median"));
    EXPECT_EQ(UndoStep(history_), nullptr);
    // The line is built from the recorded steps, which outlive their copies; what can be undone is
    // a separate matter.
    EXPECT_EQ(Line(history_),
              L"lumarin-batch apply \"C:\\p\\cat.bmp\" \"C:\\p\\cat-lumarin.bmp\" invert median");
}

TEST_F(SessionLine, AnImageOfNoFileGivesNoLineUntilItIsSaved) {
    ResetHistory(history_, L"", kLarge);  // pasted
    Step(Command("invert"));
    // A marker text, to show that a refusal leaves the caller's string as it was.
    std::wstring line = L"untouched";
    EXPECT_EQ(WriteSessionCommand(history_, line), CommandLineResult::kNoFile);
    EXPECT_EQ(line, L"untouched");
    // From here there is a file to start from. It holds the inverted pixels, so the line names the
    // median alone.
    MarkSaved(history_, L"C:\\p\\pasted.bmp");
    Step(Command("median"));
    EXPECT_EQ(Line(history_),
              L"lumarin-batch apply \"C:\\p\\pasted.bmp\" \"C:\\p\\pasted-lumarin.bmp\" median");
    // Show-original brings back the saved image, so the line starts there.
    Step(kShowOriginal);
    Step(Command("invert"));
    EXPECT_EQ(Line(history_),
              L"lumarin-batch apply \"C:\\p\\pasted.bmp\" \"C:\\p\\pasted-lumarin.bmp\" invert");
}

TEST_F(SessionLine, APathThatCannotBeQuotedIsRefused) {
    // The Windows command prompt expands % even inside double quotes, so quoting cannot protect
    // this name.
    ResetHistory(history_, L"C:\\p\\100%.bmp", kLarge);
    std::wstring line;
    EXPECT_EQ(WriteSessionCommand(history_, line), CommandLineResult::kUnquotable);
}

struct OutputCase {
    const wchar_t* in;
    const wchar_t* out;
};

TEST(LumarinOutputPath, PutsTheMarkBeforeTheFileNamesLastExtension) {
    // The extension is looked for in the file name alone: in C:\p.d\cat the dot belongs to the
    // folder, so the mark goes at the end. Case does not matter for the choice of format, yet a
    // kept extension stays as written: .BMP remains .BMP, while .JPG becomes .png.
    const OutputCase cases[] = {
        {L"C:\\p\\cat.bmp", L"C:\\p\\cat-lumarin.bmp"},
        {L"C:\\p\\photo.tar.bmp", L"C:\\p\\photo.tar-lumarin.bmp"},
        {L"C:\\p.d\\cat", L"C:\\p.d\\cat-lumarin"},
        {L"/home/u/a b/cat.BMP", L"/home/u/a b/cat-lumarin.BMP"},
        {L"cat.bmp", L"cat-lumarin.bmp"},
        {L"C:cat.bmp", L"C:cat-lumarin.bmp"},
        {L"C:\\p\\shot.png", L"C:\\p\\shot-lumarin.png"},
        // Formats that lumarin-batch reads but does not write.
        {L"C:\\p\\photo.JPG", L"C:\\p\\photo-lumarin.png"},
        {L"/home/u/scan.tiff", L"/home/u/scan-lumarin.png"},
        {L"C:\\p\\old.dib", L"C:\\p\\old-lumarin.bmp"},
    };
    for (const OutputCase& c : cases) EXPECT_EQ(LumarinOutputPath(c.in), c.out) << ToUtf8(c.in);
}

TEST(QuoteForShells, KeepsWhatBothShellsKeepInsideDoubleQuotes) {
    // Inside double quotes both shells take &, |, <, >, parentheses and wildcards as plain
    // characters, so such names pass through unchanged but for the quotes around them.
    const wchar_t* kept[] = {
        L"C:\\My Pictures\\cat.bmp", L"C:\\a&b|c<d>e^f(g);h'i,j=k~l@m#n+o[p]{q}.bmp",
        L"C:\\写真\\ねこ.bmp",       L"/home/u/cat*?.bmp",
        L"C:\\p\\\u00e9t\u00e9.bmp",
    };
    for (const wchar_t* path : kept) {
        std::wstring quoted;
        ASSERT_TRUE(QuoteForShells(path, quoted)) << ToUtf8(path);
        EXPECT_EQ(quoted, L"\"" + std::wstring(path) + L"\"");
    }
    // In a POSIX shell $ and backticks are still active inside double quotes, and a leading pair
    // of backslashes would shrink to one. A % is expanded by the Windows prompt, a ! can be by
    // either shell in some modes. A quote inside the name, or a backslash at its end, would upset
    // the closing quote.
    const wchar_t* refused[] = {
        L"",
        L"C:\\p\\100%.bmp",
        L"C:\\p\\%PATH%.bmp",
        L"C:\\p\\wow!.bmp",
        L"C:\\p\\$HOME.bmp",
        L"C:\\p\\`id`.bmp",
        L"C:\\p\\say \"hi\".bmp",
        L"\\\\server\\share\\cat.bmp",
        L"C:\\p\\",
        L"C:\\p\\a\tb.bmp",
        L"C:\\p\\a\nb.bmp",
    };
    for (const wchar_t* path : refused) {
        std::wstring quoted = L"untouched";
        EXPECT_FALSE(QuoteForShells(path, quoted)) << ToUtf8(path);
    }
}

// Splits a line as both shells split what WriteSessionCommand writes: words
// at blanks, double quotes kept together and removed. (QuoteForShells refuses
// every character for which the two would differ; the end-to-end test runs a
// copied line through a real shell.)
std::vector<std::wstring> SplitWords(const std::wstring& line) {
    std::vector<std::wstring> words;
    std::wstring word;
    // inWord tells an empty quoted word from no word at all: "" gives one empty word, while two
    // blanks in a row give none.
    bool quoted = false, inWord = false;
    for (wchar_t c : line) {
        if (c == L'"') {
            quoted = !quoted;
            // Set at the quote itself, so that a pair with nothing between them still counts as a
            // word.
            inWord = true;
        } else if (c == L' ' && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to end it. For a "b c" the loop stores a, and b c is
    // added here.
    if (inWord) words.push_back(word);
    return words;
}

class SessionRun : public testing::Test {
  protected:
    // The folder carries the test's name, so tests of this fixture running at the same time do not
    // remove each other's files.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // A folder name with a blank and non-ASCII letters, as users have them.
        const std::string name = std::string("lumarin history ") + info->name() + " 写真";
        // The bytes of name are UTF-8. Passed as a u8string they are read as such, where a plain
        // string would be read in the system's narrow encoding on Windows.
        dir_ = fs::temp_directory_path() / fs::path(std::u8string(name.begin(), name.end()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Saves the image as a 24-bit BMP in the test's folder and returns the full path as wide text,
    // ready to be the history's loaded file. The stream is closed by the time the caller has the
    // path.
    std::wstring Write(const char* name, const TestImage& image) const {
        const std::vector<uint8_t> bytes = EncodeBmp24(image.record);
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return Wide(dir_ / name);
    }

    // As UTF-8 on both sides: a POSIX locale of "C" cannot widen the folder's name.
    static std::wstring Wide(const fs::path& path) {
        // In C++20 this is a string of char8_t, so its bytes are copied into a plain string for
        // FromUtf8.
        const std::u8string text = path.u8string();
        return FromUtf8(std::string(text.begin(), text.end()));
    }

    fs::path dir_;
};

// The round trip: the session's line, split as a shell splits it, run
// through CliMain (with extra words after it), must write the pixels of
// image, the steps as they ran in process. Returns the line's words.
std::vector<std::wstring> ExpectLineGivesThePixels(const History& history, const TestImage& image,
                                                   const std::vector<std::wstring>& extra = {}) {
    std::wstring line;
    EXPECT_EQ(WriteSessionCommand(history, line), CommandLineResult::kWritten);
    std::vector<std::wstring> words = SplitWords(line);
    // The line must have at least the program, apply or convert, the input and the output.
    // Stopping here keeps words[3] below within range; a function that returns a value cannot use
    // ASSERT.
    if (words.size() < 4) {
        ADD_FAILURE() << "not a command line: " << ToUtf8(line);
        return words;
    }
    // CliMain takes the arguments without the program's name, so the first word is left out.
    std::vector<std::wstring> args(words.begin() + 1, words.end());
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(CliMain(args), kExitOk) << ToUtf8(line);
    TestImage result(1, 1);
    // The record needs some size to be made; its one pixel is released before LoadBmp fills it.
    ClearImage(result.record);
    EXPECT_EQ(LoadBmp(result.record, words[3].c_str()), kBmpDecoded) << ToUtf8(line);
    EXPECT_TRUE(SamePixels(result, image)) << ToUtf8(line);
    return words;
}

TEST_F(SessionRun, TheWrittenLineGivesThePixelsOfTheStepsRunInProcess) {
    const TestImage loaded = RandomImage(41, 29, 12);
    const std::wstring in = Write("in.bmp", loaded);
    History history;
    ResetHistory(history, in, kLarge);
    TestImage image(loaded);
    // The value 12.345678901234567 needs all its 17 digits to come back as the same double, and
    // 4294967295 is the largest uint32_t, so a line that rounds or narrows either number would
    // differ. The steps before show-original leave no trace in the image, because its planes are
    // restored from loaded.
    const HistoryStep steps[] = {
        Command("noise-salt-pepper", {5}, 1766382000),
        Command("invert"),
        kShowOriginal,  // everything before it is left out
        Command("noise-gaussian", {37.3, 61.25}, 11),
        Command("median"),
        Command("noise-impulse", {12.345678901234567}, 4294967295u),
        Command("noise-salt-pepper", {0.1}, 3),
        Command("binarize-range", {30, 220}),
        Command("gamma", {0.3}),
        Command("sobel-strength"),
        Command("flip-horizontal"),  // undone below, so left out too
    };
    for (const HistoryStep& step : steps) {
        // Recorded before it runs, so that the history keeps the planes from before the step,
        // which the Undo below needs.
        PushStep(history, image.record, step);
        if (step.kind == StepKind::kShowOriginal)
            RestoreOriginal(image.record, loaded.record);
        else
            RunCommand(*step.command, image.record, step.args);
    }
    ASSERT_TRUE(Undo(history, image.record));

    // A different shared seed: every noise step must use its own.
    const std::vector<std::wstring> words = ExpectLineGivesThePixels(history, image, {L"--seed=1"});
    ASSERT_GE(words.size(), 4u);
    EXPECT_EQ(words[0], L"lumarin-batch");
    // The path holds a blank and non-ASCII letters, so equality shows that it survives both
    // quoting and splitting.
    EXPECT_EQ(words[2], in);
    EXPECT_EQ(words[3], Wide(dir_ / "in-lumarin.bmp"));
    // This history is a local one; the fixture's TearDown removes the folder and does not clear
    // it.
    ClearHistory(history);
}

// The turns, the rotation and the resize change the size; their words must
// carry every value, so that the copied line gives the very same picture.
TEST_F(SessionRun, TheGeometryStepsWriteWordsThatReproduceTheView) {
    const TestImage loaded = RandomImage(37, 23, 13);
    const std::wstring in = Write("in.bmp", loaded);
    History history;
    ResetHistory(history, in, kLarge);
    TestImage image(loaded);
    struct Written {
        const char* name;
        const wchar_t* values;  // null: none
    };
    // The values are kept as text so that the words written can be compared with the words given.
    // The order matters: each step works on the size the step before it left, as with auto,40
    // after 150%.
    const Written written[] = {
        {"rotate90", nullptr},    {"rotate", L"15,bicubic,keep,102030"},
        {"resize", L"20,31,box"}, {"rotate", L"-7.5"},
        {"resize", L"150%"},      {"resize", L"auto,40,nearest"},
        {"rotate270", nullptr},   {"rotate180", nullptr},
    };
    for (const Written& w : written) {
        HistoryStep step = Command(w.name);
        if (w.values != nullptr) {
            // The text goes through the command's own parser, which fills the step's arguments and
            // returns an empty string when it has no error to report.
            ASSERT_EQ(step.command->parseValues(w.values, true, step.args), "") << w.name;
        }
        PushStep(history, image.record, step);
        RunCommand(*step.command, image.record, step.args);
    }
    std::wstring line;
    ASSERT_EQ(WriteSessionCommand(history, line), CommandLineResult::kWritten);
    // The quote at the start of the search is the one closing the output path, so rotate90 has to
    // be the first step. The percentage and auto must stay as given, not be replaced by the size
    // they worked out to.
    EXPECT_NE(line.find(L"\" rotate90 rotate=15,bicubic,keep,102030 resize=20,31,box rotate=-7.5 "
                        L"resize=150% resize=auto,40,nearest rotate270 rotate180"),
              std::wstring::npos)
        << ToUtf8(line);
    ExpectLineGivesThePixels(history, image);

    // Undo and redo across the changes of size bring back each size with its pixels.
    const TestImage last(image);
    // One undo for each of the eight rows of written; a row added there has to change both counts
    // here.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Undo(history, image.record));
    EXPECT_TRUE(SamePixels(image, loaded));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Redo(history, image.record));
    EXPECT_TRUE(SamePixels(image, last));
    ClearHistory(history);
}

TEST_F(SessionRun, RegionStepsAndACropGiveThePixelsOfTheStepsRunInProcess) {
    const TestImage loaded = RandomImage(40, 30, 13);
    const std::wstring in = Write("in.bmp", loaded);
    History history;
    ResetHistory(history, in, kLarge);
    TestImage image(loaded);
    // Regions are in the coordinates of the picture at that step. The first reaches the bottom
    // edge of the 40 x 30 image (20 + 10 = 30); those after the crop must fit its 30 x 20 result,
    // as {12, 3, 6, 15} does, ending at column 18 and row 18.
    const HistoryStep steps[] = {
        InRegion(Command("median"), {10, 20, 25, 10}),
        InRegion(Command("noise-impulse", {30}, 42), {0, 0, 17, 9}),
        InRegion(Command("equalize"), {5, 5, 10, 10}),
        Crop({3, 4, 30, 20}),
        InRegion(Command("sobel-strength"), {0, 0, 30, 7}),
        InRegion(Command("flip-vertical"), {12, 3, 6, 15}),
    };
    for (const HistoryStep& step : steps) {
        PushStep(history, image.record, step);
        // There is no show-original among these steps, so command can be used without a check.
        RunCommand(*step.command, image.record, step.args);
    }
    ExpectLineGivesThePixels(history, image);
    ClearHistory(history);
}

}  // namespace
