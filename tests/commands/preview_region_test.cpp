// The preview of every row of the command table, at view rectangles that
// touch each edge of the picture, lie inside it, reach beyond it or cover
// it, with and without a selection: the pixels it gives are those of the
// whole run there, byte for byte. Then the kept whole results (a later
// preview with other values is not served the old one) and the cancel flag.
#include "commands/preview_region.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "commands/step_class.h"
#include "tests/support/test_images.h"

namespace {

constexpr int32_t kWidth = 23;
constexpr int32_t kHeight = 19;

// Texts for the words with a syntax of their own; a row gets every one that
// its parseValues takes (levels both with its own values and auto).
const wchar_t* const kOwnSyntaxSamples[] = {
    L"3x3:1,2,1,2,4,2,1,2,1,div=16",
    L"5x5:1,1,1,1,1,1,1,1,1,1,1,1,1,-24,1,1,1,1,1,1,1,1,1,1,1",
    L"3",
    L"2.5",
    L"2,1.5",
    L"50%",
    L"30",
    L"4,3,12,10",
    L"20,200,0.7",
    L"auto",
    L"3,9",
};

std::vector<CommandArgs> ArgumentsFor(const ProcessingCommand& command) {
    std::vector<CommandArgs> found;
    if (command.parseValues == nullptr) {
        CommandArgs args{};
        args.seed = 4321;
        for (int i = 0; i < kParamSlotCount; ++i) {
            const ParamSlotSpec& slot = command.slots[i];
            args.values[i] =
                slot.enabled ? slot.minValue + (slot.maxValue - slot.minValue) * 0.37 : 0;
        }
        found.push_back(args);
        return found;
    }
    CommandArgs bare{};
    bare.seed = 4321;
    if (command.parseValues(L"", false, bare).empty()) found.push_back(bare);
    for (const wchar_t* text : kOwnSyntaxSamples) {
        CommandArgs tried{};
        tried.seed = 4321;
        if (command.parseValues(text, true, tried).empty()) found.push_back(tried);
    }
    return found;
}

// A record of rect's pixels of image (rect inside it).
TestImage PartOf(const ImageRecord& image, const PixelRect& rect) {
    TestImage part(rect.width, rect.height);
    for (int c = 0; c < 3; ++c)
        for (int32_t y = 0; y < rect.height; ++y)
            for (int32_t x = 0; x < rect.width; ++x)
                part.record.PictureRow(c, y)[x] = image.PictureRow(c, rect.y + y)[rect.x + x];
    return part;
}

TestImage Held(const PreviewPixels& preview) {
    return PartOf(preview.pixels.record(),
                  {0, 0, preview.pixels.record().Width(), preview.pixels.record().Height()});
}

// Touching the left and top edges from outside, the right edge, the bottom
// and left edges, the bottom-right corner from outside, inside, one pixel,
// larger than the picture on every side, exactly the picture.
const PixelRect kViews[] = {
    {-5, -3, 10, 8}, {15, 0, 8, 6}, {0, 13, 7, 6},      {20, 15, 10, 10},
    {6, 5, 9, 7},    {11, 9, 1, 1}, {-10, -10, 50, 50}, {0, 0, kWidth, kHeight},
};

// No selection; one inside; one along the left edge, top to bottom.
const std::optional<PixelRect> kSelections[] = {std::nullopt, PixelRect{4, 3, 12, 10},
                                                PixelRect{0, 0, 8, kHeight}};

std::string Describe(const PixelRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

TEST(PreviewRegion, EveryRowGivesTheWholeRunsPixelsInEveryView) {
    const TestImage source = RandomImage(kWidth, kHeight, 25);
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (command.kind != CommandKind::kOperation || command.run == nullptr) continue;
        SCOPED_TRACE(command.batchName);
        const std::vector<CommandArgs> samples = ArgumentsFor(command);
        ASSERT_FALSE(samples.empty()) << "no sample of kOwnSyntaxSamples fits this row: add one";
        for (CommandArgs args : samples) {
            for (const std::optional<PixelRect>& selection : kSelections) {
                SCOPED_TRACE(selection ? "selection " + Describe(*selection) : "no selection");
                args.region = selection;
                TestImage whole(source);
                RunCommand(command, whole.record, args, WorkContext{3});
                PreviewCache cache;
                for (const PixelRect& view : kViews) {
                    SCOPED_TRACE("view " + Describe(view));
                    PreviewPixels preview;
                    ASSERT_TRUE(
                        PreviewRegion(command, args, source.record, view, {3}, preview, &cache));
                    EXPECT_EQ(preview.resultWidth, whole.record.Width());
                    EXPECT_EQ(preview.resultHeight, whole.record.Height());
                    const bool sizeMayChange =
                        command.scope == CommandScope::kWholeImage || command.sizeAfter != nullptr;
                    const PixelRect expectedRect =
                        sizeMayChange ? PixelRect{0, 0, whole.record.Width(), whole.record.Height()}
                                      : ClipToImage(view, kWidth, kHeight);
                    ASSERT_EQ(preview.rect, expectedRect);
                    if (expectedRect.width == 0) continue;
                    EXPECT_TRUE(SamePixels(Held(preview), PartOf(whole.record, expectedRect)));
                }
            }
        }
    }
}

// A view wholly outside the picture holds no pixels; one that covers it is whole.
TEST(PreviewRegion, TheViewIsClippedToThePicture) {
    const TestImage source = RandomImage(kWidth, kHeight, 26);
    const ProcessingCommand* invert = FindCommandByName("invert");
    ASSERT_NE(invert, nullptr);
    const struct {
        PixelRect view;
        PixelRect shown;
        bool whole;
    } cases[] = {
        {{30, 2, 5, 5}, {}, false},
        {{-8, 0, 8, 19}, {}, false},
        {{-1, -1, kWidth + 2, kHeight + 2}, {0, 0, kWidth, kHeight}, true},
        {{22, 18, 4, 4}, {22, 18, 1, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.view));
        PreviewPixels preview;
        ASSERT_TRUE(PreviewRegion(*invert, {}, source.record, c.view, {}, preview));
        EXPECT_EQ(preview.rect, c.shown);
        EXPECT_EQ(preview.whole, c.whole);
        EXPECT_EQ(preview.pixels.empty(), c.shown.width == 0);
    }
}

// The kept result of a whole-picture step serves the same values only: the
// next value's preview is that value's result, and another image of the same
// size is not served the old one once the cache is cleared.
TEST(PreviewRegion, AKeptResultServesOnlyItsOwnValues) {
    const TestImage source = RandomImage(kWidth, kHeight, 27);
    const ProcessingCommand* noise = FindCommandByName("noise-gaussian");
    ASSERT_NE(noise, nullptr);
    ASSERT_EQ(ClassifyStep(*noise), StepClass::kSequenceBound);
    CommandArgs args = ArgumentsFor(*noise).front();
    PreviewCache cache;
    const PixelRect view{2, 3, 10, 9};
    for (uint32_t seed : {1u, 2u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        args.seed = seed;
        TestImage whole(source);
        RunCommand(*noise, whole.record, args);
        PreviewPixels preview;
        ASSERT_TRUE(PreviewRegion(*noise, args, source.record, view, {}, preview, &cache));
        EXPECT_TRUE(SamePixels(Held(preview), PartOf(whole.record, view)));
    }
    const TestImage other = RandomImage(kWidth, kHeight, 28);
    cache.Clear();
    TestImage whole(other);
    RunCommand(*noise, whole.record, args);
    PreviewPixels preview;
    ASSERT_TRUE(PreviewRegion(*noise, args, other.record, view, {}, preview, &cache));
    EXPECT_TRUE(SamePixels(Held(preview), PartOf(whole.record, view)));
}

// A cancelled preview says so, for each way of computing it, and keeps no
// half-made whole result for the next one.
TEST(PreviewRegion, ACancelledPreviewIsNotTakenAsDone) {
    const TestImage source = RandomImage(kWidth, kHeight, 29);
    const std::atomic<bool> cancel{true};
    for (const char* name : {"invert", "median", "equalize", "rotate"}) {
        SCOPED_TRACE(name);
        const ProcessingCommand* command = FindCommandByName(name);
        ASSERT_NE(command, nullptr);
        const CommandArgs args = ArgumentsFor(*command).front();
        PreviewCache cache;
        PreviewPixels preview;
        EXPECT_FALSE(PreviewRegion(*command, args, source.record, {0, 0, 9, 9},
                                   WorkContext{2, &cancel}, preview, &cache));
        PixelRect kept{};
        EXPECT_EQ(cache.Find(*command, args, kWidth, kHeight, kept), nullptr);
    }
}

TEST(PreviewRegion, AFieldsTextIsTakenWhenItStartsAsANumber) {
    const struct {
        const wchar_t* text;
        bool taken;
    } cases[] = {
        {L"", true},        {L"   ", true},      {L"2.5", true},     {L" \t-1", true},
        {L"+3", true},      {L".5", true},       {L"\u30002", true}, {L"7abc", true},
        {L"abc", false},    {L" x1", false},     {L",5", false},     {L"e3", false},
        {L"\uFF12", false}, {L"\u3000a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.text[0]));
        EXPECT_EQ(PreviewableText(c.text), c.taken);
    }
}

}  // namespace
