// The history: steps, undo, redo, dropping the steps that could be redone,
// the budget of the plane copies and a step whose copy does not fit.
#include "history/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_table.h"
#include "commands/crop_command.h"
#include "tests/support/test_images.h"

namespace {

constexpr std::size_t kLarge = std::size_t{1} << 30;

HistoryStep Command(const char* batchName, std::vector<double> values = {}, uint32_t seed = 0) {
    HistoryStep step{StepKind::kCommand, FindCommandByName(batchName), {{0, 0, 0}, seed}};
    for (std::size_t i = 0; i < values.size(); ++i) step.args.values[i] = values[i];
    return step;
}

// What the window does for a step: record it, then run it on the image.
void MakeStep(History& history, TestImage& image, const HistoryStep& step,
              const TestImage* original = nullptr) {
    PushStep(history, image.record, step);
    if (step.kind == StepKind::kShowOriginal)
        RestoreOriginal(image.record, original->record);
    else
        RunCommand(*step.command, image.record, step.args);
}

// What the window does for a step: inside a selection, the pixels the step
// reads run apart from the image and only the selection's pixels are kept to
// go back to; on the whole image the step runs on a copy, whose result
// replaces the image while the history takes the planes it replaces.
void MakeWindowStep(History& history, TestImage& image, const HistoryStep& step) {
    const ProcessingCommand& command = *step.command;
    const std::optional<StepPart> part =
        PartOfStep(command, step.args, image.record.Width(), image.record.Height());
    ImageRecord pixels;
    ResetImage(pixels);
    if (part.has_value()) {
        CopyStepPart(image.record, *part, pixels);
        RunCommandOnPart(command, pixels, step.args);
        PushAreaStep(history, image.record, step, part->changed, step.args.region);
        PutStepPartBack(pixels, *part, image.record);
        ClearImage(pixels);
    } else {
        CopyImage(pixels, image.record);
        RunCommand(command, pixels, step.args);
        PushStepTakingPlanes(history, image.record, step, step.args.region);
        ClearImage(image.record);  // the planes left when the history did not take them
        image.record = pixels;
    }
}

HistoryStep Inside(HistoryStep step, PixelRect region) {
    step.args.region = region;
    return step;
}

const HistoryStep kShowOriginal = {StepKind::kShowOriginal, nullptr, {}};

class HistoryTest : public testing::Test {
  protected:
    void SetUp() override { ResetHistory(history_, L"C:\\p\\cat.bmp", kLarge); }
    void TearDown() override { ClearHistory(history_); }
    History history_;
};

TEST_F(HistoryTest, UndoBringsBackEachImageBeforeItsStepAndRedoMakesTheStepAgain) {
    const TestImage original = RandomImage(37, 23, 1);
    TestImage image(original);
    const HistoryStep steps[] = {Command("gray-ntsc"),
                                 Command("median"),
                                 Command("noise-salt-pepper", {20}, 77),
                                 Command("binarize-range", {40, 200}),
                                 kShowOriginal,
                                 Command("flip-horizontal")};
    std::vector<TestImage> states = {TestImage(image)};
    for (const HistoryStep& step : steps) {
        MakeStep(history_, image, step, &original);
        states.emplace_back(image);
    }
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_EQ(UndoStep(history_), &history_.entries[i - 1].step);
        ASSERT_TRUE(Undo(history_, image.record));
        EXPECT_TRUE(SamePixels(image, states[i - 1])) << "after undoing step " << i;
    }
    EXPECT_EQ(UndoStep(history_), nullptr);
    EXPECT_FALSE(Undo(history_, image.record));
    EXPECT_TRUE(SamePixels(image, original));
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_EQ(RedoStep(history_), &history_.entries[i - 1].step);
        ASSERT_TRUE(Redo(history_, image.record));
        EXPECT_TRUE(SamePixels(image, states[i])) << "after redoing step " << i;
    }
    EXPECT_EQ(RedoStep(history_), nullptr);
    EXPECT_FALSE(Redo(history_, image.record));
}

TEST_F(HistoryTest, UndoAndRedoChangeOnlyThePlanesNotHeadersOrPath) {
    TestImage image = RandomImage(5, 4, 2);
    CopyPath(image.record.path, L"C:\\p\\cat.bmp");
    image.record.infoHeader.biBitCount = 8;  // as loaded from an 8-bit file
    const TestImage before(image);
    MakeStep(history_, image, Command("invert"));
    ASSERT_TRUE(Undo(history_, image.record));
    EXPECT_EQ(std::wstring(image.record.path), L"C:\\p\\cat.bmp");
    EXPECT_EQ(image.record.infoHeader.biBitCount, 8);
    EXPECT_EQ(image.record.fileHeader.bfSize, before.record.fileHeader.bfSize);
    EXPECT_TRUE(SamePixels(image, before));
}

TEST_F(HistoryTest, ANewStepAfterUndoDropsTheStepsThatCouldHaveBeenRedone) {
    TestImage image = RandomImage(9, 9, 3);
    MakeStep(history_, image, Command("gray-ntsc"));
    MakeStep(history_, image, Command("median"));
    MakeStep(history_, image, Command("invert"));
    ASSERT_TRUE(Undo(history_, image.record));
    ASSERT_TRUE(Undo(history_, image.record));
    const TestImage afterGray(image);
    const std::size_t heldBefore = history_.heldBytes;
    MakeStep(history_, image, Command("flip-vertical"));
    EXPECT_EQ(RedoStep(history_), nullptr);
    ASSERT_EQ(history_.entries.size(), 2u);
    EXPECT_EQ(history_.entries[1].step.command, FindCommandByName("flip-vertical"));
    // Two copies dropped with their steps, one made for the new step.
    EXPECT_EQ(history_.heldBytes, heldBefore - 3 * image.size());
    ASSERT_TRUE(Undo(history_, image.record));
    EXPECT_TRUE(SamePixels(image, afterGray));
}

TEST_F(HistoryTest, TheBudgetDropsTheOldestCopiesFirstButKeepsEveryStep) {
    TestImage image = RandomImage(10, 10, 4);
    const std::size_t copy = 3 * image.size();
    ResetHistory(history_, L"C:\\p\\cat.bmp", 2 * copy + copy / 2);  // room for two copies
    std::vector<TestImage> states = {TestImage(image)};
    for (const char* name : {"gray-ntsc", "invert", "flip-vertical", "median"}) {
        MakeStep(history_, image, Command(name));
        states.emplace_back(image);
        EXPECT_LE(history_.heldBytes, history_.budget);
    }
    EXPECT_EQ(history_.entries.size(), 4u);  // the command line still has them all
    EXPECT_EQ(history_.heldBytes, 2 * copy);
    ASSERT_TRUE(Undo(history_, image.record));
    ASSERT_TRUE(Undo(history_, image.record));
    EXPECT_TRUE(SamePixels(image, states[2]));
    EXPECT_EQ(UndoStep(history_), nullptr);
    EXPECT_FALSE(Undo(history_, image.record));
    // What was undone can still be redone.
    ASSERT_TRUE(Redo(history_, image.record));
    ASSERT_TRUE(Redo(history_, image.record));
    EXPECT_TRUE(SamePixels(image, states[4]));
}

TEST_F(HistoryTest, AStepWhoseCopyDoesNotFitEmptiesTheUndoButIsRecordedAndRuns) {
    TestImage small = RandomImage(4, 4, 5);
    const std::size_t copy = 3 * small.size();
    ResetHistory(history_, L"C:\\p\\cat.bmp", copy + copy / 2);  // room for one copy
    MakeStep(history_, small, Command("gray-ntsc"));
    ASSERT_NE(UndoStep(history_), nullptr);

    // The same budget with an image whose one copy is larger than it.
    TestImage large = RandomImage(8, 8, 6);
    ResetHistory(history_, L"C:\\p\\big.bmp", copy + copy / 2);
    TestImage expected(large);
    RunCommand(*FindCommandByName("invert"), expected.record, {});
    MakeStep(history_, large, Command("invert"));
    EXPECT_TRUE(SamePixels(large, expected));  // the command ran
    EXPECT_EQ(UndoStep(history_), nullptr);
    EXPECT_EQ(history_.heldBytes, 0u);
    EXPECT_EQ(history_.entries.size(), 1u);

    // A step that does not fit after steps that did: all of them go.
    ResetHistory(history_, L"C:\\p\\cat.bmp", 2 * copy);
    TestImage image = RandomImage(4, 4, 7);
    MakeStep(history_, image, Command("gray-ntsc"));
    MakeStep(history_, image, Command("invert"));
    ASSERT_TRUE(Undo(history_, image.record));  // one to redo, one to undo
    history_.budget = copy - 1;
    MakeStep(history_, image, Command("median"));
    EXPECT_EQ(UndoStep(history_), nullptr);
    EXPECT_EQ(RedoStep(history_), nullptr);
    EXPECT_EQ(history_.heldBytes, 0u);
    // Later steps that fit can be undone again, back to the step that did not.
    history_.budget = kLarge;
    const TestImage afterMedian(image);
    MakeStep(history_, image, Command("flip-vertical"));
    ASSERT_TRUE(Undo(history_, image.record));
    EXPECT_TRUE(SamePixels(image, afterMedian));
    EXPECT_FALSE(Undo(history_, image.record));
}

TEST_F(HistoryTest, ResetForgetsEverythingAndTakesTheNewFile) {
    TestImage image = RandomImage(3, 3, 8);
    MakeStep(history_, image, Command("invert"));
    MarkSaved(history_, L"C:\\p\\saved.bmp");
    ResetHistory(history_, L"", kLarge);
    EXPECT_TRUE(history_.entries.empty());
    EXPECT_TRUE(history_.saves.empty());
    EXPECT_EQ(history_.heldBytes, 0u);
    EXPECT_EQ(UndoStep(history_), nullptr);
    EXPECT_EQ(history_.loadedFrom, L"");
    EXPECT_EQ(history_.origin, L"");
}

TEST_F(HistoryTest, SavingKeepsTheStepsAndUndoGoesOnPastIt) {
    TestImage image = RandomImage(6, 6, 9);
    const TestImage first(image);
    MakeStep(history_, image, Command("invert"));
    MarkSaved(history_, L"C:\\p\\saved.bmp");
    EXPECT_EQ(history_.origin, L"C:\\p\\saved.bmp");
    ASSERT_TRUE(Undo(history_, image.record));
    EXPECT_TRUE(SamePixels(image, first));
}

TEST_F(HistoryTest, ShowOriginalRemembersTheFileItBringsBack) {
    TestImage image = RandomImage(6, 6, 10);
    const TestImage original(image);
    MakeStep(history_, image, kShowOriginal, &original);
    MarkSaved(history_, L"C:\\p\\saved.bmp");
    MakeStep(history_, image, kShowOriginal, &original);
    EXPECT_EQ(history_.entries[0].origin, L"C:\\p\\cat.bmp");
    EXPECT_EQ(history_.entries[1].origin, L"C:\\p\\saved.bmp");
}

struct LabelCase {
    const wchar_t* menuLabel;
    const wchar_t* plain;
};

TEST(PlainMenuLabel, DropsTheMnemonicAndTheDots) {
    const LabelCase cases[] = {
        {L"メディアン(&M)", L"メディアン"},
        {L"ガウシャン(&G)...", L"ガウシャン"},
        {L"Roberts(X方向)(&X)", L"Roberts(X方向)"},
        {L"均一化(イコライゼーション)(&I)", L"均一化(イコライゼーション)"},
        {L"元の画像を表示(&S)", L"元の画像を表示"},
        {L"&Open...", L"Open"},
        {L"Salt && pepper(&S)", L"Salt & pepper"},
        {L"", L""},
    };
    for (const LabelCase& c : cases) EXPECT_EQ(PlainMenuLabel(c.menuLabel), c.plain);
}

TEST(PlainMenuLabel, EveryRowOfTheTableHasAName) {
    for (const ProcessingCommand& command : ProcessingCommands()) {
        const std::wstring plain = PlainMenuLabel(MenuLabel(command));
        EXPECT_FALSE(plain.empty()) << command.batchName;
        EXPECT_EQ(plain.find(L'&'), std::wstring::npos) << command.batchName;
        EXPECT_FALSE(plain.ends_with(L".")) << command.batchName;
    }
}

}  // namespace

// A step that changes the image's size (a turn or a resize) is undone and
// redone with the size that goes with its planes.
TEST_F(HistoryTest, UndoAndRedoOfAStepThatChangesTheSizeRestoreTheSize) {
    TestImage image = RandomImage(5, 3, 11);
    const TestImage before(image);
    PushStep(history_, image.record, Command("invert"));
    // A 2 x 7 result in place of the 5 x 3 image, as a geometry step gives.
    TestImage turned = RandomImage(2, 7, 12);
    const TestImage after(turned);
    ReplacePlanes(image.record, 2, 7, turned.record.red, turned.record.green, turned.record.blue);
    ResetImage(turned.record);

    ASSERT_TRUE(Undo(history_, image.record));
    EXPECT_EQ(image.record.Width(), 5);
    EXPECT_EQ(image.record.Height(), 3);
    EXPECT_EQ(image.record.rowStride, 16);
    EXPECT_EQ(image.record.infoHeader.biSizeImage, 48u);
    EXPECT_TRUE(SamePixels(image, before));

    ASSERT_TRUE(Redo(history_, image.record));
    EXPECT_EQ(image.record.Width(), 2);
    EXPECT_EQ(image.record.Height(), 7);
    EXPECT_EQ(image.record.rowStride, 8);
    EXPECT_TRUE(SamePixels(image, after));
}

// Each case: the steps made (+), undone (u) and redone (r), a save (s), in
// order; whether the image is then the one the file holds.
struct SavedStateCase {
    const char* actions;
    bool atSaved;
};

class SavedStateTest : public testing::TestWithParam<SavedStateCase> {};

TEST_P(SavedStateTest, TheImageIsSavedExactlyWhenItIsTheOneTheFileHolds) {
    History history;
    ResetHistory(history, L"C:\\p\\cat.bmp", kLarge);
    TestImage image = RandomImage(4, 3, 11);
    for (const char* action = GetParam().actions; *action != '\0'; ++action) {
        switch (*action) {
            case '+':
                MakeStep(history, image, Command("invert"));
                break;
            case 'u':
                ASSERT_TRUE(Undo(history, image.record));
                break;
            case 'r':
                ASSERT_TRUE(Redo(history, image.record));
                break;
            case 's':
                MarkSaved(history, L"C:\\p\\saved.bmp");
                break;
        }
    }
    EXPECT_EQ(AtSavedState(history), GetParam().atSaved);
    ClearHistory(history);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SavedStateTest,
    testing::Values(SavedStateCase{"", true}, SavedStateCase{"+", false},
                    SavedStateCase{"+u", true}, SavedStateCase{"++uu", true},
                    SavedStateCase{"+ur", false}, SavedStateCase{"+s", true},
                    SavedStateCase{"+s+", false}, SavedStateCase{"+s+u", true},
                    SavedStateCase{"+su", false}, SavedStateCase{"+sur", true},
                    // The saved image lay on the branch that the new step ended:
                    // no number of undos comes back to it.
                    SavedStateCase{"++suu+", false}, SavedStateCase{"++suu+u", false},
                    SavedStateCase{"++su+u", false},
                    // An earlier save to the same file is not the file's image any more.
                    SavedStateCase{"+s+s", true}, SavedStateCase{"+s+su", false},
                    SavedStateCase{"+s+suu+u", false}, SavedStateCase{"++suu+s", true}));

// Undo shows the selection from when the step was made; redo shows it with
// the step's result, except after a step that changed the size (a crop).
TEST_F(HistoryTest, UndoAndRedoShowTheSelectionOfTheStep) {
    TestImage image = RandomImage(9, 8, 13);
    const PixelRect first{1, 2, 3, 4};
    const PixelRect second{0, 0, 9, 8};
    HistoryStep median = Command("median");
    median.args.region = first;
    PushStep(history_, image.record, median, first);
    RunCommand(*median.command, image.record, median.args);
    PushStep(history_, image.record, Command("invert"), second);
    RunCommand(*FindCommandByName("invert"), image.record, {});
    const PixelRect kept{2, 2, 5, 3};
    const HistoryStep crop = {StepKind::kCommand, &CropCommand(), CropArgs(kept)};
    PushStep(history_, image.record, crop, kept);
    RunCommand(*crop.command, image.record, crop.args);
    PushStep(history_, image.record, Command("gray-ntsc"));  // no selection
    RunCommand(*FindCommandByName("gray-ntsc"), image.record, {});

    // What each undo and then each redo leaves selected.
    const std::optional<PixelRect> afterUndo[] = {std::nullopt, kept, second, first};
    const std::optional<PixelRect> afterRedo[] = {first, second, std::nullopt, std::nullopt};
    std::optional<PixelRect> selection = PixelRect{7, 7, 1, 1};
    for (const std::optional<PixelRect>& expected : afterUndo) {
        ASSERT_TRUE(Undo(history_, image.record, selection));
        EXPECT_EQ(selection, expected) << history_.done;
    }
    EXPECT_FALSE(Undo(history_, image.record, selection));
    EXPECT_EQ(selection, first);  // unchanged when there is nothing to undo
    for (const std::optional<PixelRect>& expected : afterRedo) {
        ASSERT_TRUE(Redo(history_, image.record, selection));
        EXPECT_EQ(selection, expected) << history_.done;
    }
    EXPECT_EQ(image.record.Width(), 5);
}

namespace {

// Steps inside selections (at the edges and inside, of filters that read
// around them, point operations and noise) among whole-image steps, one of
// which changes the size: each result is the plain run's, and undoing and
// redoing every step gives each state's bytes again.
TEST_F(HistoryTest, WindowStepsInsideSelectionsGiveThePlainRunsBytesAndUndoAndRedoToThem) {
    TestImage image = RandomImage(41, 29, 21);
    const HistoryStep steps[] = {Inside(Command("median"), {5, 4, 10, 7}),
                                 Inside(Command("gauss", {2.5}), {0, 0, 12, 29}),
                                 Inside(Command("noise-salt-pepper", {30}, 5), {30, 20, 11, 9}),
                                 Command("invert"),
                                 Inside(Command("box", {3}), {38, 0, 3, 3}),
                                 Command("rotate90"),
                                 Inside(Command("equalize"), {2, 3, 20, 30}),
                                 Inside(Command("median-r", {4}), {0, 20, 29, 21}),
                                 Inside(Command("gamma", {2.2}), {0, 0, 29, 41})};
    std::vector<TestImage> states = {TestImage(image)};
    for (const HistoryStep& step : steps) {
        TestImage plain(image);
        RunCommand(*step.command, plain.record, step.args);
        MakeWindowStep(history_, image, step);
        EXPECT_TRUE(SamePixels(image, plain)) << step.command->batchName;
        states.emplace_back(image);
    }
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(Undo(history_, image.record));
        EXPECT_TRUE(SamePixels(image, states[i - 1])) << "after undoing step " << i;
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(Redo(history_, image.record));
        EXPECT_TRUE(SamePixels(image, states[i])) << "after redoing step " << i;
    }
}

// A step inside a rectangle costs the budget the rectangle's bytes alone:
// with room for less than one copy of the picture, such steps stay undoable.
TEST_F(HistoryTest, AStepInsideARectangleKeepsOnlyTheRectangle) {
    TestImage image = RandomImage(60, 50, 22);
    ResetHistory(history_, L"C:\\p\\cat.bmp", image.size());  // a third of one copy
    const PixelRect first{10, 10, 20, 5}, second{0, 40, 60, 10};
    const TestImage before(image);
    MakeWindowStep(history_, image, Inside(Command("median"), first));
    MakeWindowStep(history_, image, Inside(Command("invert"), second));
    EXPECT_EQ(history_.heldBytes, 3u * (20 * 5 + 60 * 10));
    ASSERT_TRUE(Undo(history_, image.record));
    ASSERT_TRUE(Undo(history_, image.record));
    EXPECT_TRUE(SamePixels(image, before));
}

TEST_F(HistoryTest, AWholeImageStepTakesThePlanesItReplacesOrLeavesThemWhenTheyDoNotFit) {
    TestImage image = RandomImage(8, 6, 23);
    const uint8_t* const planes[] = {image.record.red, image.record.green, image.record.blue};
    PushStepTakingPlanes(history_, image.record, Command("invert"));
    const HistoryEntry& entry = history_.entries.back();
    EXPECT_EQ(entry.red.get(), planes[0]);
    EXPECT_EQ(entry.green.get(), planes[1]);
    EXPECT_EQ(entry.blue.get(), planes[2]);
    EXPECT_EQ(image.record.red, nullptr) << "taken, not copied";
    EXPECT_EQ(history_.heldBytes, 3 * image.size());

    TestImage other = RandomImage(8, 6, 24);
    ResetHistory(history_, L"C:\\p\\cat.bmp", other.size());  // less than one copy
    const uint8_t* const red = other.record.red;
    PushStepTakingPlanes(history_, other.record, Command("invert"));
    EXPECT_EQ(other.record.red, red) << "kept by the image, for the caller to free";
    EXPECT_EQ(UndoStep(history_), nullptr);
    EXPECT_EQ(history_.entries.size(), 1u) << "recorded all the same";
}

}  // namespace
