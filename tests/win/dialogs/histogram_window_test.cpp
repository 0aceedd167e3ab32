// The histogram window opened for real over an owner window: the three charts
// read back from its client area, and the ways it ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>

#include "app/dialogs/dialogs.h"
#include "tests/win/dialogs/chart_checks.h"
#include "tests/win/dialogs/dialog_test_support.h"

namespace {

// The y of each chart's base line in client pixels, from the top chart to the bottom one. The
// charts stand 101 pixels apart, which is what lets a test compare them by shifting one onto
// another.
constexpr int kBaseLines[3] = {90, 191, 292};
// In the same order as kBaseLines, so one chart index picks both the place and the colour: red on
// top, then green, then blue.
constexpr uint32_t kChannelColours[3] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)};

// Each test fills tables and calls Show or ShowAndCapture, which return once the window has ended.
// Whatever a test wants to know about the live window must therefore be read inside the answer.
class HistogramWindowTest : public testing::Test {
  protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs without an owner
    // window.
    void SetUp() override {
        owner = CreateOwnerWindow();
        ASSERT_NE(owner, nullptr);
        tables = {};
    }
    void TearDown() override { DestroyWindow(owner); }

    // Opens the window with answer running inside it, once it has painted.
    void Show(std::function<void(HWND)> answer) {
        // The answer is handed over before the window opens, because ShowHistogramWindow returns
        // only after the window has ended. Each answer passed to Show therefore has to end the
        // window itself.
        AnswerNextDialog([answer](HWND dialog) {
            // Sends the pending WM_PAINT at once, so an answer that captures the client area finds
            // the charts drawn.
            UpdateWindow(dialog);
            answer(dialog);
        });
        ShowHistogramWindow(GetModuleHandleW(nullptr), owner, tables);
        // Without this check a window that never opened would let a test pass, since the
        // expectations inside the answer would not have run.
        EXPECT_TRUE(FinishAnswering()) << "the window was not answered";
        EXPECT_TRUE(IsWindowEnabled(owner));
    }

    // The client area as painted, with the OK button's pixels marked.
    PixelImage ShowAndCapture() {
        PixelImage image;
        Show([&](HWND dialog) {
            image = CaptureClientArea(dialog);
            // Done while the dialog still exists, because the marks are taken from where its child
            // windows stand.
            MarkChildWindows(image, dialog);
            ClickButton(dialog, IDOK);
        });
        return image;
    }

    HWND owner = nullptr;
    HistogramTables tables;
};

// The three values put the only bar in the first bin, near the middle and in the last bin, so an
// error at either edge of the 256 bins shows.
TEST_F(HistogramWindowTest, AOneColourImageGivesOneFullBarPerChannel) {
    // A 2 x 3 image of the colour (0, 128, 255).
    tables.redCount[0] = 6;
    tables.greenCount[128] = 6;
    tables.blueCount[255] = 6;
    tables.pixelCount = 6;
    const PixelImage image = ShowAndCapture();
    const int bins[3] = {0, 128, 255};
    for (int chart = 0; chart < 3; ++chart) {
        SCOPED_TRACE(testing::Message() << "chart " << chart);
        ExpectSingleBinChart(image, kBaseLines[chart], bins[chart], kChannelColours[chart]);
        ExpectChartLabels(image, kBaseLines[chart]);
    }
}

TEST_F(HistogramWindowTest, AGrayImageGivesThreeChartsOfTheSameShape) {
    for (int i = 0; i < 256; ++i) {
        // An irregular pattern with one tall peak, so that bars shifted sideways or scaled
        // differently do not match by chance: bin 1 holds 37 % 23 = 14, bin 77 holds 20 + 400 =
        // 420, and bin 201 holds 8 + 30 = 38.
        const int32_t count = (i * 37) % 23 + (i == 77 ? 400 : 0) + (i > 200 ? 30 : 0);
        tables.redCount[i] = tables.greenCount[i] = tables.blueCount[i] = count;
        // Adds the count once, not three times, because a pixel has one value in each of the three
        // channels.
        tables.pixelCount += count;
    }
    const PixelImage image = ShowAndCapture();
    // The comparison below reads down to y = 90 + 16 + 202 = 308 in the bottom chart, so the image
    // needs at least 309 rows.
    ASSERT_GE(image.height, 309);
    for (int chart = 0; chart < 3; ++chart) ExpectChartFrame(image, kBaseLines[chart]);
    int barPixels = 0;
    int differences = 0;
    for (int chart = 1; chart < 3; ++chart) {
        const int dy = kBaseLines[chart] - kBaseLines[0];
        // From the top border down to below the labels.
        for (int y = kBaseLines[0] - 81; y <= kBaseLines[0] + 16; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t top = image.At(x, y);
                const uint32_t other = image.At(x, y + dy);
                // Leaves out places where the OK button covers either of the two charts.
                if ((top | other) & kCovered) continue;
                // A bar pixel must be a bar pixel in the other chart too, in that chart's own
                // colour. Any other pixel, such as frame, label or background, must be the same in
                // both.
                if (top == kChannelColours[0]) {
                    ++barPixels;
                    differences += other != kChannelColours[chart];
                } else {
                    differences += other != top;
                }
            }
        }
    }
    EXPECT_GT(barPixels, 1000) << "the charts have bars to compare";
    EXPECT_EQ(differences, 0);
}

TEST_F(HistogramWindowTest, OkButtonCoversNoChartWhateverTheDialogFont) {
    RECT button{}, client{};
    Show([&](HWND dialog) {
        GetWindowRect(GetDlgItem(dialog, IDOK), &button);
        // GetWindowRect answers in screen coordinates. The rectangle is mapped as two points into
        // the dialog's client area, where the charts are measured.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&button), 2);
        GetClientRect(dialog, &client);
        ClickButton(dialog, IDOK);
    });
    // The bottom chart's frame ends at 294 and its labels at 292 + 4 + 12.
    EXPECT_GE(button.top, 308);
    EXPECT_LE(button.bottom, client.bottom);
    EXPECT_GT(button.right - button.left, 0);
}

// The tables stay as SetUp cleared them, so each count and the pixel total are 0. The frames and
// labels must still appear, with no bar between them.
TEST_F(HistogramWindowTest, AnImageWithoutPixelsShowsEmptyFrames) {
    const PixelImage image = ShowAndCapture();
    for (int chart = 0; chart < 3; ++chart) {
        SCOPED_TRACE(testing::Message() << "chart " << chart);
        ExpectChartFrame(image, kBaseLines[chart]);
        ExpectEmptyChartArea(image, kBaseLines[chart]);
        ExpectChartLabels(image, kBaseLines[chart]);
    }
}

TEST_F(HistogramWindowTest, RepaintsTheSameChartsWhenUncovered) {
    tables.redCount[10] = 5;
    tables.greenCount[20] = 3;
    tables.greenCount[200] = 2;
    tables.blueCount[250] = 5;
    tables.pixelCount = 5;
    PixelImage first;
    PixelImage again;
    Show([&](HWND dialog) {
        first = CaptureClientArea(dialog);
        // As after another window covered it: everything must be painted anew.
        InvalidateRect(dialog, nullptr, TRUE);
        UpdateWindow(dialog);
        again = CaptureClientArea(dialog);
        ClickButton(dialog, IDOK);
    });
    // Compared with == inside EXPECT_TRUE, so a failure does not print both pixel lists.
    EXPECT_TRUE(first.pixels == again.pixels);
    ExpectSingleBinChart(again, kBaseLines[0], 10, kChannelColours[0]);
}

TEST_F(HistogramWindowTest, OkEnterEscapeAndTheCloseBoxEndIt) {
    struct Ending {
        const char* name;
        void (*end)(HWND dialog);
    };
    const Ending endings[] = {
        {"OK button", [](HWND dialog) { ClickButton(dialog, IDOK); }},
        {"Enter", [](HWND dialog) { PressKey(dialog, VK_RETURN); }},
        {"Escape", [](HWND dialog) { PressKey(dialog, VK_ESCAPE); }},
        {"close box", [](HWND dialog) { PressCloseBox(dialog); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        bool ownerDisabled = false;
        wchar_t caption[32] = {};
        // The caption and the owner's state are read before ending.end runs, since afterwards the
        // window is closing and the owner is enabled again.
        Show([&](HWND dialog) {
            GetWindowTextW(dialog, caption, 32);
            ownerDisabled = !IsWindowEnabled(owner);
            ending.end(dialog);
        });
        EXPECT_STREQ(caption, L"ヒストグラム");
        EXPECT_TRUE(ownerDisabled) << "the window is not modal over its owner";
    }
}

}  // namespace
