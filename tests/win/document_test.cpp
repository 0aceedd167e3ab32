// The document as the one owner of the image: a step's result applied with
// and without a change of size, with the selection that follows it (kept by a
// step inside it, ended by a whole-image step, a crop or a show-original that
// changes the size) and the panel, the title and the view brought up to date;
// undo and redo crossing each; and the planes of an adopted image or a
// result moved in, not copied.
#include "app/document/document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/resources/menu_ids.h"
#include "commands/command_table.h"
#include "commands/crop_command.h"
#include "tests/win/app_test_fixture.h"

namespace {

constexpr PixelRect kSelection{5, 4, 10, 8};
// The depth of the panel's five file lines in ActualInfoLines, which begins 4
// pixels below the canvas's top: the last line's 12-pixel text starts at 100.
constexpr int kFileLinesDepth = 100 + 12 - 4;

class DocumentTest : public MainWindowTest {
  protected:
    void TearDown() override {
        ClearImage(loaded_);
        MainWindowTest::TearDown();
    }

    // The 37 x 23 gradient with kSelection, kept as loaded_.
    void Load() {
        CreateShown();
        Drop({WriteFixture(L"colours.bmp", 37, 23, Gradient)});
        ASSERT_NE(app.document.current.red, nullptr);
        ResetImage(loaded_);
        CopyImage(loaded_, app.document.current);
        SetSelection(window, kSelection);
        ASSERT_EQ(CurrentSelection(), kSelection);
    }

    // What the document shows: the planes, the size in the panel's lines, and
    // with no selection the view pixel for pixel (an outline would differ).
    void ExpectShows(const ImageRecord& image, std::optional<PixelRect> selection,
                     const std::string& what) const {
        EXPECT_TRUE(SamePlanes(app.document.current, image)) << what;
        EXPECT_EQ(app.document.current.Width(), image.Width()) << what;
        EXPECT_EQ(app.document.current.Height(), image.Height()) << what;
        EXPECT_EQ(CurrentSelection(), selection) << what;
        const std::vector<std::wstring> lines = {
            L"ファイル名： colours.bmp",
            L"サイズ： 2,630 バイト",
            L"幅： " + std::to_wstring(image.Width()) + L" ピクセル",
            L"高さ： " + std::to_wstring(image.Height()) + L" ピクセル",
            L"ビットの深さ： 24",
        };
        // The five lines only: the selection's line follows right under them.
        const Pixels actual = ActualInfoLines(app.canvas);
        const Pixels expected = ExpectedInfoLines(app.canvas, lines);
        EXPECT_TRUE(actual.Crop(0, 0, actual.width, kFileLinesDepth).values ==
                    expected.Crop(0, 0, expected.width, kFileLinesDepth).values)
            << what;
        EXPECT_EQ(Title(), L"Lumarin - colours.bmp") << what;
        if (selection.has_value()) return;
        const Pixels canvas = ReadCanvas(app.canvas);
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                ASSERT_EQ(canvas.At(x, y), ImagePixel(image, x, y))
                    << what << " at " << x << "," << y;
    }

    ImageRecord loaded_{};
};

TEST_F(DocumentTest, AStepsResultIsMovedInWithTheSelectionThatFollowsItAndUndoCrossesIt) {
    struct Case {
        const char* name;
        bool insideSelection;                     // the step's region is the selection
        std::optional<PixelRect> selectionAfter;  // as the document keeps it
        int width, height;                        // of the result
    };
    const Case cases[] = {
        {"invert", true, kSelection, 37, 23},
        {"rotate90", false, std::nullopt, 23, 37},
        {"resize", false, std::nullopt, 74, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        const ProcessingCommand& command = *FindCommandByName(c.name);
        CommandArgs args{};
        if (std::string(c.name) == "resize") {
            EXPECT_EQ(command.parseValues(L"200%", true, args), "");
        }
        if (c.insideSelection) args.region = kSelection;
        ImageRecord result;
        ResetImage(result);
        CopyImage(result, app.document.current);
        RunCommand(command, result, args);
        ImageRecord expected;
        ResetImage(expected);
        CopyImage(expected, result);
        const uint8_t* const planes = result.red;

        ApplyCommandResult(window, command, args, result);
        EXPECT_EQ(result.red, nullptr) << "the result was not emptied";
        EXPECT_EQ(app.document.current.red, planes) << "the result was copied, not moved";
        ASSERT_EQ(expected.Width(), c.width);
        ASSERT_EQ(expected.Height(), c.height);
        ExpectShows(expected, c.selectionAfter, "after the step");
        EXPECT_TRUE(DocumentHasUnsavedSteps());

        Command(IDM_EDIT_UNDO);
        ExpectShows(loaded_, kSelection, "after undo");
        Command(IDM_EDIT_REDO);
        ExpectShows(expected, c.selectionAfter, "after redo");
        ClearImage(expected);
        DropDocument();
        SendMessageW(window, WM_CLOSE, 0, 0);
        window = nullptr;
    }
}

TEST_F(DocumentTest, CropEndsTheSelectionAndShowOriginalOfAnotherSizeDoesTooUndoBringsItBack) {
    Load();
    CropToSelection(window);
    ImageRecord cropped;
    ResetImage(cropped);
    CopyImage(cropped, loaded_);
    RunCommand(CropCommand(), cropped, CropArgs(kSelection));
    ExpectShows(cropped, std::nullopt, "after the crop");

    SetSelection(window, PixelRect{1, 1, 3, 3});
    ShowOriginalImage(window);
    ExpectShows(loaded_, std::nullopt, "after show-original");
    Command(IDM_EDIT_UNDO);
    ExpectShows(cropped, PixelRect{1, 1, 3, 3}, "show-original undone");
    Command(IDM_EDIT_UNDO);
    ExpectShows(loaded_, kSelection, "crop undone");
    ClearImage(cropped);
}

TEST_F(DocumentTest, ShowOriginalOfTheSameSizeKeepsTheSelection) {
    Load();
    Command(FindCommandByName("invert")->id);
    ASSERT_FALSE(SamePlanes(app.document.current, loaded_));
    ShowOriginalImage(window);
    ExpectShows(loaded_, kSelection, "after show-original");
}

// The menu's step inside the selection runs on the pixels it reads alone: the
// picture's planes stay in place, the history keeps the selection's pixels
// only, and the result, undo and redo are the plain run's bytes.
TEST_F(DocumentTest, AStepInsideTheSelectionChangesThePlanesInPlaceAndKeepsOnlyTheSelection) {
    Load();
    const ProcessingCommand& median = *FindCommandByName("median");
    CommandArgs args{};
    args.region = kSelection;
    ImageRecord expected;
    ResetImage(expected);
    CopyImage(expected, loaded_);
    RunCommand(median, expected, args);
    const uint8_t* const planes = app.document.current.red;

    Command(median.id);
    EXPECT_EQ(app.document.current.red, planes) << "the picture was replaced by a copy";
    ExpectShows(expected, kSelection, "after the step");
    const HistoryEntry& entry = app.document.history.entries.back();
    EXPECT_EQ(entry.area, kSelection);
    EXPECT_EQ(entry.bytes, 3u * kSelection.width * kSelection.height);
    Command(IDM_EDIT_UNDO);
    ExpectShows(loaded_, kSelection, "after undo");
    Command(IDM_EDIT_REDO);
    ExpectShows(expected, kSelection, "after redo");
    ClearImage(expected);
}

TEST_F(DocumentTest, AnAdoptedImageIsMovedInAndItsOriginalIsACopy) {
    CreateShown();
    ImageRecord record = MakeImage(9, 7, Gradient);
    CopyPath(record.path, temp.File(L"made.bmp").c_str());
    const uint8_t* const planes = record.red;
    AdoptImage(window, record, DocumentSource::kFile, false);
    EXPECT_EQ(record.red, nullptr);
    EXPECT_EQ(app.document.current.red, planes);
    EXPECT_NE(app.document.original.red, planes);
    EXPECT_TRUE(SamePlanes(app.document.original, app.document.current));
    EXPECT_EQ(CurrentSelection(), std::nullopt);
    EXPECT_FALSE(DocumentHasUnsavedSteps());
    EXPECT_TRUE(DocumentHasFile());
}

}  // namespace
