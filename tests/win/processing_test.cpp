// The processing commands as the window runs them from the command table:
// the image view is redrawn, the panel is not; 40012 brings the loaded image
// back; the dialog commands ask first and do nothing on Cancel; the histogram
// command opens its window. And no GDI object outlives its drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "app/settings/app_settings.h"
#include "commands/command_table.h"
#include "image/memory.h"
#include "image/wide_text.h"
#include "ops/histogram.h"
#include "ops/random_source.h"
#include "tests/win/app_test_fixture.h"

namespace {

// Drives commands through the window as menu choices do and checks each result against a second
// computation that bypasses the window. A test creates the window, drops a fixture file, sends
// command ids and answers any dialog through a DialogAnswerer queued beforehand. The expected
// image comes from RunCommand on a copy of the original, or from a copy taken at the right moment,
// and is compared first with app.document.current and then with the canvas. Every such copy
// belongs to the test and is given back with ClearImage.
class ProcessingTest : public MainWindowTest {
  protected:
    // The canvas's image view against image, pixel by pixel.
    void ExpectViewShows(const ImageRecord& image, const char* what) const {
        // Canvas and image coordinates are compared one to one, so this holds just for an
        // unscrolled view at 100 % that has room for the whole image. The ASSERT ends this helper
        // at the first wrong pixel, not the calling test: a shifted 37 x 23 image gives one
        // failure instead of up to 851, and the caller still reaches its ClearImage.
        const Pixels canvas = ReadCanvas(app.canvas);
        const int w = image.Width();
        const int h = image.Height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(canvas.At(x, y), ImagePixel(image, x, y))
                    << what << " at " << x << "," << y;
    }
    // Everything right of the image view: the file lines and the readout.
    std::vector<uint32_t> Panel() const {
        return ReadCanvas(app.canvas)
            .Crop(app.canvas.viewWidth, 0, app.canvas.totalWidth, app.canvas.totalHeight)
            .values;
    }
    // The caller owns the returned planes and must pass the record to ClearImage.
    ImageRecord CopyOfOriginal() const {
        ImageRecord copy;
        ResetImage(copy);
        CopyImage(copy, app.document.original);
        return copy;
    }
};

TEST_F(ProcessingTest, EveryOperationWithoutParametersRedrawsTheViewButNotThePanel) {
    CreateShown();
    Drop({WriteFixture(L"colours.bmp", 37, 23, Gradient)});
    int ran = 0;
    for (const ProcessingCommand& command : ProcessingCommands()) {
        // Rows with their own dialogs, and turns that change the size (which
        // redraws the panel), have tests of their own (geometry_window_test).
        if (command.kind != CommandKind::kOperation || command.asksForParams || command.ownDialog ||
            command.sizeAfter != nullptr)
            continue;
        ++ran;
        // Each row starts from the loaded image again. Without this the operations would pile up
        // in the document while expected is always computed from the original.
        Command(40012);
        MoveMouse(4, 5);
        // Paints what 40012 and the mouse move left invalid, so that the WholeClientInvalid check
        // below can only be met by the command under test. The panel is read after the move, with
        // the readout already in place.
        UpdateWindow(window);
        const std::vector<uint32_t> panel = Panel();

        ImageRecord expected = CopyOfOriginal();
        RunCommand(command, expected, CommandArgs{});
        Command(command.id);
        EXPECT_TRUE(SamePlanes(app.document.current, expected)) << command.batchName;
        ExpectViewShows(expected, command.batchName);
        EXPECT_TRUE(Panel() == panel) << command.batchName << ": the panel was redrawn";
        EXPECT_TRUE(WholeClientInvalid()) << command.batchName;
        EXPECT_EQ(ErasesOnPaint(), 0) << command.batchName;
        ClearImage(expected);
    }
    // Guards the filter above: if it skipped every row, the loop would check nothing and still
    // pass.
    EXPECT_GE(ran, 20) << "the table's plain operations";
}

TEST_F(ProcessingTest, ShowOriginalBringsBackTheLoadedImageAndLeavesThePanel) {
    Create();
    Drop({WriteFixture(L"colours.bmp", 37, 23, Gradient)});
    MoveMouse(1, 1);
    const std::vector<uint32_t> panel = Panel();
    Command(40030);
    Command(40028);
    // If the two commands had left the image as loaded, the comparison after 40012 would hold even
    // if 40012 did nothing.
    ASSERT_FALSE(SamePlanes(app.document.current, app.document.original));
    Command(40012);
    EXPECT_TRUE(SamePlanes(app.document.current, app.document.original));
    EXPECT_STREQ(app.document.current.path, app.document.original.path);
    ExpectViewShows(app.document.original, "after 40012");
    EXPECT_TRUE(Panel() == panel);
}

TEST_F(ProcessingTest, ShowOriginalAfterSaveAsShowsTheSavedImage) {
    Create();
    Drop({WriteFixture(L"before.bmp", 20, 10, Gradient)});
    Command(40030);
    ImageRecord inverted;
    ResetImage(inverted);
    // Taken before the save, so the later comparison does not depend on anything Save As does to
    // the document.
    CopyImage(inverted, app.document.current);
    DialogAnswerer answers;
    answers.Then(ChooseFile(temp.File(L"inverted.bmp")));
    Command(40009);
    ASSERT_EQ(answers.seen().size(), 1u)
        << ToUtf8(answers.seen().back().text) << " " << ToUtf8(app.commandLinePath);
    // Moves the current image away from the saved one; 40012 then has to come back to the inverted
    // image, not to the one loaded from before.bmp.
    Command(40029);
    Command(40012);
    EXPECT_TRUE(SamePlanes(app.document.current, inverted));
    ExpectViewShows(inverted, "the saved image");
    ClearImage(inverted);
}

const ProcessingCommand& Row(int id) {
    const ProcessingCommand* command = FindCommandById(id);
    EXPECT_NE(command, nullptr) << id;
    return *command;
}

TEST_F(ProcessingTest, ThresholdAsksBesideTheHistogramAndRunsWithTheTypedValue) {
    CreateShown();
    Drop({WriteFixture(L"colours.bmp", 37, 23, Gradient)});
    std::wstring label;
    // Starts as true so that the check fails if the action below never runs.
    bool otherRowsShown = true;
    DialogAnswerer answers;
    // Runs while Command(40122) is still inside the dialog, the only time its controls can be
    // read. The results go out through captured locals and are checked once the command has
    // returned.
    answers.Then([&](HWND dialog) {
        wchar_t text[128] = {};
        GetDlgItemTextW(dialog, 1003, text, 128);
        label = text;
        // The threshold's dialog has one row: the others are hidden or absent.
        HWND second = GetDlgItem(dialog, 1002);
        HWND third = GetDlgItem(dialog, 1005);
        otherRowsShown = (second != nullptr && IsWindowVisible(second)) ||
                         (third != nullptr && IsWindowVisible(third));
        // Must come last: FillAndOk builds an action, called here at once, and its OK ends the
        // dialog whose controls were read above.
        FillAndOk({{1001, L"99.7"}})(dialog);
    });
    Command(40122);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"二値化");
    EXPECT_EQ(answers.seen()[0].owner, window);
    EXPECT_EQ(label, L"閾値 (0～255)");
    EXPECT_FALSE(otherRowsShown);
    // The typed fraction has to survive; a field read as a whole number would give 99.
    EXPECT_DOUBLE_EQ(app.params.value[0], 99.7);

    ImageRecord expected = CopyOfOriginal();
    RunCommand(Row(40122), expected, CommandArgs{{99.7, 0, 0}, 0});
    EXPECT_TRUE(SamePlanes(app.document.current, expected));
    ExpectViewShows(expected, "binarized");
    EXPECT_TRUE(WholeClientInvalid());
    ClearImage(expected);
}

// With the preview off; the preview's own test shows Cancel giving its view back.
TEST_F(ProcessingTest, CancelledParameterDialogChangesNothing) {
    AppSettings().preview = false;
    CreateShown();
    Drop({WriteFixture(L"colours.bmp", 37, 23, Gradient)});
    for (int id : {40108, 40112, 40114, 40122, 40123, 40133, 40200, 40201, 40202, 40203, 40204,
                   40230, 40205, 40206, 40207, 40208}) {
        const std::vector<uint32_t> canvas = ReadCanvas(app.canvas).values;
        // Leaves nothing waiting to be painted, so anything invalid after Cancel comes from this
        // command.
        UpdateWindow(window);
        DialogAnswerer answers;
        answers.Then(PressButton(IDCANCEL));
        Command(id);
        EXPECT_EQ(answers.seen().size(), 1u) << id;
        EXPECT_TRUE(SamePlanes(app.document.current, app.document.original)) << id;
        EXPECT_TRUE(ReadCanvas(app.canvas).values == canvas) << id;
        EXPECT_FALSE(AnythingInvalid()) << id;
    }
    // The loop uses EXPECT only, so a failed check does not return before the setting is put back.
    AppSettings().preview = true;
}

TEST_F(ProcessingTest, EveryDialogCommandRunsWithTheDialogsValues) {
    Create();
    Drop({WriteFixture(L"colours.bmp", 37, 23, Gradient)});
    int ran = 0;
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (command.kind != CommandKind::kOperation || !command.asksForParams) continue;
        ++ran;
        Command(40012);
        DialogAnswerer answers;
        answers.Then(FillAndOk({{1001, L"40"}, {1002, L"200"}, {1005, L"7"}}));
        // The seed the command reads is not visible here, so the clock is read on both sides. One
        // of the two readings matches as long as the seed changes at most once in between.
        const uint32_t seedBefore = SeedFromClock();
        Command(command.id);
        const uint32_t seedAfter = SeedFromClock();
        ASSERT_EQ(answers.seen().size(), 1u) << command.batchName;
        CommandArgs args{};
        // The values are taken from what the dialog stored, not from the typed text, so expected
        // is computed with the same limits applied.
        for (int i = 0; i < 3; ++i) args.values[i] = app.params.value[i];
        // 40, or the end of the slot's range where it ends below (sigma 30).
        EXPECT_DOUBLE_EQ(args.values[0], std::min(40.0, command.slots[0].maxValue))
            << command.batchName;
        // The third field is read-only for rows that do not use it; levels takes 7 as its gamma.
        EXPECT_DOUBLE_EQ(args.values[2], command.slots[2].enabled ? 7 : 0) << command.batchName;
        // The noise commands draw from the clock's seed, which may have
        // ticked while the command ran.
        bool same = false;
        // Each seed needs a fresh copy, since RunCommand changes the record it is given. One match
        // is enough.
        for (uint32_t seed : {seedBefore, seedAfter}) {
            ImageRecord expected = CopyOfOriginal();
            args.seed = seed;
            RunCommand(command, expected, args);
            same = same || SamePlanes(app.document.current, expected);
            ClearImage(expected);
        }
        EXPECT_TRUE(same) << command.batchName;
        // Compared with the document itself, because the expected images are already released.
        ExpectViewShows(app.document.current, command.batchName);
    }
    // An exact count: adding or removing a row that asks for parameters means changing this number
    // too.
    EXPECT_EQ(ran, 15);
}

TEST_F(ProcessingTest, HistogramCommandFillsTheTablesAndOpensTheWindowOverTheMainWindow) {
    CreateShown();
    Drop({WriteFixture(L"colours.bmp", 37, 23, Gradient)});
    // Makes the current image differ from the loaded one, so the tables have to be computed from
    // what is on screen.
    Command(40030);
    UpdateWindow(window);
    const std::vector<uint32_t> canvas = ReadCanvas(app.canvas).values;
    DialogAnswerer answers;
    answers.Then(PressButton(IDOK));
    Command(40129);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"ヒストグラム");
    EXPECT_EQ(answers.seen()[0].owner, window);
    HistogramTables expected{};
    ComputeHistogram(app.document.current, expected);
    EXPECT_EQ(app.histogram.pixelCount, 37 * 23);
    EXPECT_EQ(std::memcmp(app.histogram.redCount, expected.redCount, sizeof expected.redCount), 0);
    EXPECT_EQ(std::memcmp(app.histogram.blueCount, expected.blueCount, sizeof expected.blueCount),
              0);
    EXPECT_TRUE(ReadCanvas(app.canvas).values == canvas);
    EXPECT_FALSE(AnythingInvalid());
}

TEST_F(ProcessingTest, NoGdiObjectOutlivesMouseMovesCommandsAndLoads) {
    std::vector<std::wstring> files;
    // Sizes grow from 50 x 40 to 923 x 679, so no two loads can share a bitmap size.
    for (int i = 0; i < 10; ++i)
        files.push_back(WriteFixture(L"load" + std::to_wstring(i) + L".bmp", 50 + 97 * i,
                                     40 + 71 * i, Gradient));
    // Unlike the first test, this keeps the rows that change the image size, so their redrawing is
    // counted too.
    std::vector<int> plain;
    for (const ProcessingCommand& command : ProcessingCommands())
        if (command.kind == CommandKind::kOperation && !command.asksForParams && !command.ownDialog)
            plain.push_back(command.id);
    // Both plain[0] and the remainder by plain.size() below need at least one entry.
    ASSERT_FALSE(plain.empty());

    CreateShown();
    // Everything once, so that what the system creates on first use (the
    // window's device context, stock objects) is there before counting.
    Drop({files[0]});
    MoveMouse(5, 5);
    UpdateWindow(window);
    Command(plain[0]);
    UpdateWindow(window);
    const int before = LiveGdiObjects();
    // Shows that the counter reacts at all; one that always gave the same number would pass the
    // final check. The pen is deleted before the loops, which brings the count back to before.
    HPEN probe = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    ASSERT_EQ(LiveGdiObjects(), before + 1) << "the count must see a new object";
    DeleteObject(probe);

    for (int i = 0; i < 1000; ++i) {
        // The steps wrap at 1200 and 900, so the mouse lands both on the 50 x 40 image, as at (13,
        // 7) for i = 1, and far off it, as at (100, 700) for i = 100.
        MoveMouse((i * 13) % 1200, (i * 7) % 900);
        if (i % 50 == 0) UpdateWindow(window);
    }
    for (int i = 0; i < 100; ++i) {
        // Cycles through the list without going back to the original, so operations stack up on
        // one another.
        Command(plain[static_cast<std::size_t>(i) % plain.size()]);
        UpdateWindow(window);
    }
    for (const std::wstring& file : files) {
        // The first drop asks about the commands' steps.
        if (DocumentHasUnsavedSteps())
            DropDiscarding({file});
        else
            Drop({file});
        MoveMouse(20, 20);
        UpdateWindow(window);
    }
    // Equality leaves no slack: a single object lost per load would already put the count 10 too
    // high.
    EXPECT_EQ(LiveGdiObjects(), before);
}

}  // namespace
