// The block-wise class of every row, checked against what the row does: a
// row called pointwise gives, inside a rectangle, the very pixels that it
// gives there on the whole picture (so blocks may run apart), and a row called
// histogram-global or a flip does not; a neighbourhood row reads a reach.
#include "commands/step_class.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/test_images.h"

namespace {

bool IsOperation(const ProcessingCommand& command) {
    return command.kind == CommandKind::kOperation && command.run != nullptr;
}

// Slot values inside their ranges, not at their ends.
CommandArgs SlotArgs(const ProcessingCommand& command) {
    CommandArgs args{};
    args.seed = 12345;
    for (int i = 0; i < kParamSlotCount; ++i) {
        const ParamSlotSpec& slot = command.slots[i];
        args.values[i] = slot.enabled ? slot.minValue + (slot.maxValue - slot.minValue) * 0.37 : 0;
    }
    return args;
}

// A picture whose left half is darker than its right, so that the left
// half's histogram is not the whole picture's.
TestImage TwoHalves() {
    TestImage image = RandomImage(61, 37, 9);
    for (int32_t y = 0; y < 37; ++y)
        for (int32_t x = 0; x < 30; ++x)
            for (int c = 0; c < 3; ++c) {
                uint8_t& v = image.record.PictureRow(c, y)[x];
                v = static_cast<uint8_t>(v / 3);
            }
    return image;
}

// True when the row run on the top left quarter alone gives the pixels that it gives
// there on the whole picture.
bool QuarterAlikeAlone(const ProcessingCommand& command) {
    const CommandArgs whole = SlotArgs(command);
    TestImage all = TwoHalves();
    RunCommand(command, all.record, whole);
    TestImage part = TwoHalves();
    CommandArgs left = whole;
    left.region = PixelRect{0, 0, 30, 18};
    RunCommand(command, part.record, left);
    for (int32_t y = 0; y < 18; ++y)
        for (int c = 0; c < 3; ++c)
            if (std::memcmp(all.record.PictureRow(c, y), part.record.PictureRow(c, y), 30) != 0)
                return false;
    return true;
}

TEST(StepClass, EveryRowHasTheClassThatItsResultsShow) {
    int pointwise = 0, histogramGlobal = 0;
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (!IsOperation(command)) continue;
        SCOPED_TRACE(command.batchName);
        const StepClass stepClass = ClassifyStep(command, SlotArgs(command));
        switch (stepClass) {
            case StepClass::kPointwise:
                ++pointwise;
                EXPECT_TRUE(QuarterAlikeAlone(command));
                EXPECT_EQ(StepReach(command, SlotArgs(command)), 0);
                break;
            case StepClass::kHistogramGlobal:
                ++histogramGlobal;
                EXPECT_FALSE(QuarterAlikeAlone(command));
                break;
            case StepClass::kNeighbourhood:
                EXPECT_EQ(command.scope, CommandScope::kNeighbourhood);
                // A row with a syntax of its own (a kernel) reads as far as its values say.
                if (command.parseValues == nullptr) {
                    EXPECT_GE(StepReach(command, SlotArgs(command)), 1);
                }
                break;
            case StepClass::kGeometry:
                if (command.scope != CommandScope::kWholeImage) {
                    EXPECT_FALSE(QuarterAlikeAlone(command));
                }
                break;
            case StepClass::kSequenceBound:
                EXPECT_TRUE(command.usesSeed);
                break;
            case StepClass::kWholePicture:
                EXPECT_FALSE(command.usesSeed);  // its own test below shows the rest
                break;
        }
        EXPECT_FALSE(StepClassName(stepClass).empty());
    }
    EXPECT_GT(pointwise, 0);
    EXPECT_GT(histogramGlobal, 0);
}

TEST(StepClass, TheNamedRowsFallWhereBlockWiseCallersExpectThem) {
    const struct {
        const char* name;
        StepClass expected;
    } cases[] = {
        {"invert", StepClass::kPointwise},         {"gamma", StepClass::kPointwise},
        {"median", StepClass::kNeighbourhood},     {"gauss", StepClass::kNeighbourhood},
        {"equalize", StepClass::kHistogramGlobal}, {"otsu", StepClass::kHistogramGlobal},
        {"triangle", StepClass::kHistogramGlobal}, {"rotate90", StepClass::kGeometry},
        {"flip-horizontal", StepClass::kGeometry}, {"crop", StepClass::kGeometry},
        {"resize", StepClass::kGeometry},          {"noise-gaussian", StepClass::kSequenceBound},
        {"levels", StepClass::kHistogramGlobal},   {"label", StepClass::kWholePicture},
    };
    for (const auto& c : cases) {
        const ProcessingCommand* command = FindCommandByName(c.name);
        ASSERT_NE(command, nullptr) << c.name;
        EXPECT_EQ(ClassifyStep(*command), c.expected) << c.name;
    }
}

// Labelling numbers the objects in one scan of the whole picture: an object
// met first outside a block takes number 1, so a block alone colours its own
// object otherwise.
TEST(StepClass, LabelDependsOnTheWholePicture) {
    const ProcessingCommand* label = FindCommandByName("label");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(ClassifyStep(*label), StepClass::kWholePicture);
    auto picture = [] {
        TestImage image(61, 37);
        for (int32_t y = 0; y < 37; ++y)
            for (int c = 0; c < 3; ++c) {
                uint8_t* row = image.record.PictureRow(c, y);
                for (int32_t x = 0; x < 61; ++x) {
                    const bool outside = x >= 40 && x < 46 && y < 3;  // met first in the scan
                    const bool inside = x >= 5 && x < 11 && y >= 5 && y < 11;
                    row[x] = outside || inside ? 255 : 0;
                }
            }
        return image;
    };
    TestImage whole = picture(), part = picture();
    RunCommand(*label, whole.record, CommandArgs{});
    CommandArgs quarter{};
    quarter.region = PixelRect{0, 0, 30, 18};
    RunCommand(*label, part.record, quarter);
    EXPECT_NE(whole.record.PictureRow(0, 7)[7], part.record.PictureRow(0, 7)[7]);
}

TEST(StepClass, LevelsIsPointwiseWithItsOwnRangeAndHistogramGlobalWhenAutomatic) {
    const ProcessingCommand* levels = FindCommandByName("levels");
    ASSERT_NE(levels, nullptr);
    CommandArgs manual{}, automatic{};
    ASSERT_EQ(levels->parseValues(L"20,200", true, manual), "");
    ASSERT_EQ(levels->parseValues(L"auto", true, automatic), "");
    EXPECT_EQ(ClassifyStep(*levels, manual), StepClass::kPointwise);
    EXPECT_EQ(ClassifyStep(*levels, automatic), StepClass::kHistogramGlobal);
}

}  // namespace
