// The point operations' rows of the command table: their shape, and the
// arguments their calls pass on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "commands/command_table.h"
#include "ops/binarize_gamma.h"
#include "ops/noise.h"
#include "tests/support/test_images.h"

namespace {

const ProcessingCommand& Command(const char* name) {
    const ProcessingCommand* command = FindCommandByName(name);
    EXPECT_NE(command, nullptr) << name;
    return *command;
}

// Works on a copy, so the caller's source stays unchanged and can feed a direct call or a second
// run for comparison. In the calls below, args is written as {{slot 0, slot 1, slot 2}, seed}.
TestImage RunNamed(const char* name, const TestImage& source, CommandArgs args) {
    TestImage image(source);
    RunCommand(Command(name), image.record, args);
    return image;
}

TEST(PointCommands, IdsAndBatchNamesAreUniqueAndFindable) {
    std::set<int> ids;
    std::set<std::string> names;
    for (const ProcessingCommand& command : ProcessingCommands()) {
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
        EXPECT_TRUE(names.insert(command.batchName).second) << command.batchName;
        // Comparing addresses shows that a lookup returns the table's own row, not an equal one
        // elsewhere.
        EXPECT_EQ(FindCommandById(command.id), &command);
        EXPECT_EQ(FindCommandByName(command.batchName), &command);
    }
    // An exact count: adding or removing a point row means changing this number too.
    EXPECT_EQ(PointCommands().size(), 28U);
    EXPECT_EQ(FindCommandById(40012), nullptr);  // show original is a window command
    EXPECT_EQ(FindCommandByName("no-such-op"), nullptr);
}

TEST(PointCommands, RowsAreConsistent) {
    for (const ProcessingCommand& command : PointCommands()) {
        SCOPED_TRACE(command.batchName);
        EXPECT_EQ(command.asksForParams, EnabledSlotCount(command) > 0);
        EXPECT_EQ(command.run == nullptr, command.kind == CommandKind::kHistogram);
        // The menu label ends in its mnemonic, "(&X)", followed by "..." when
        // the command opens a dialog.
        const std::wstring label = MenuLabel(command);
        const std::wstring tail =
            command.asksForParams || command.kind == CommandKind::kHistogram ? L")..." : L")";
        // The sizes are unsigned, so a label too short would wrap the subtractions below; the
        // ASSERT stops first. For a label ending in "(&X)..." the tail has 4 characters, and the 2
        // characters starting 7 from the end are "(&".
        ASSERT_GE(label.size(), tail.size() + 3);
        EXPECT_EQ(label.substr(label.size() - tail.size()), tail);
        EXPECT_EQ(label.substr(label.size() - tail.size() - 3, 2), L"(&");
        // Holds whether the previous slot was enabled, and starts true so that slot 0 may be. An
        // enabled slot after an unused one then fails.
        bool enabledSoFar = true;
        for (const ParamSlotSpec& slot : command.slots) {
            // Enabled slots come first; unused ones are the fixed placeholder.
            if (!slot.enabled) {
                EXPECT_STREQ(SlotLabel(slot), L"使用しません");
                EXPECT_EQ(slot.minValue, 0);
                EXPECT_EQ(slot.maxValue, 0);
            } else {
                EXPECT_TRUE(enabledSoFar);
                EXPECT_LT(slot.minValue, slot.maxValue);
            }
            enabledSoFar = slot.enabled;
        }
    }
    // The loop would also pass with no histogram row in the table, so that row is pinned by name
    // here.
    EXPECT_EQ(Command("histogram").id, 40129);
    EXPECT_EQ(Command("histogram").kind, CommandKind::kHistogram);
}

TEST(PointCommands, ThresholdTruncatesTheValue) {
    TestImage image(256, 1);
    // A ramp in one row: the pixel at index v has gray level v, so result.At(v) is the output for
    // input v.
    for (int v = 0; v < 256; ++v) image.Set(v, {uint8_t(v), uint8_t(v), uint8_t(v)});
    // 127.9 must act as 127: level 127 turns white, whereas rounding to 128 or comparing with the
    // fraction would leave it black.
    const TestImage result = RunNamed("binarize", image, {{127.9, 0, 0}, 0});
    for (int v = 0; v < 256; ++v) ASSERT_EQ(result.At(v).r, v >= 127 ? 255 : 0) << v;
}

TEST(PointCommands, RangeTakesMinimumFromSlotZeroAndMaximumFromSlotOne) {
    TestImage image(256, 1);
    for (int v = 0; v < 256; ++v) image.Set(v, {uint8_t(v), uint8_t(v), uint8_t(v)});
    // 100.7 acts as 100 and 200.2 as 200, and both bounds belong to the range.
    const TestImage kept = RunNamed("binarize-range", image, {{100.7, 200.2, 0}, 0});
    for (int v = 0; v < 256; ++v) ASSERT_EQ(kept.At(v).g, v >= 100 && v <= 200 ? 255 : 0) << v;
    // No level is both at least 200 and at most 100, so all pixels turn black; swapping the bounds
    // into order would leave white ones.
    const TestImage black = RunNamed("binarize-range", image, {{200, 100, 0}, 0});
    EXPECT_TRUE(SamePixels(black, UniformImage(256, 1, {0, 0, 0})));
}

TEST(PointCommands, GaussianPassesTheSquareRootOfTheVariance) {
    const TestImage source = RandomImage(40, 25, 6);
    // Slot 0 is the variance, 900, whose root 30 reaches the operation; slot 1 passes on as 60.
    // Equal pixels also need the same seed, 77.
    const TestImage viaCommand = RunNamed("noise-gaussian", source, {{900, 60, 0}, 77});
    TestImage direct(source);
    AddGaussianNoise(direct.record, 30.0, 60.0, 77);
    EXPECT_TRUE(SamePixels(viaCommand, direct));
}

TEST(PointCommands, NoiseCommandsUseTheSeedOfTheirArguments) {
    const TestImage source = RandomImage(40, 25, 7);
    TestImage impulse(source), saltPepper(source);
    AddImpulseNoise(impulse.record, 25.0, 5);
    AddSaltPepperNoise(saltPepper.record, 25.0, 5);
    EXPECT_TRUE(SamePixels(RunNamed("noise-impulse", source, {{25, 0, 0}, 5}), impulse));
    EXPECT_TRUE(SamePixels(RunNamed("noise-salt-pepper", source, {{25, 0, 0}, 5}), saltPepper));
    // Another seed must give other pixels, which a row ignoring its seed argument would not.
    EXPECT_FALSE(SamePixels(RunNamed("noise-impulse", source, {{25, 0, 0}, 6}), impulse));
}

TEST(PointCommands, GammaPassesTheValueUnconverted) {
    const TestImage source = RandomImage(16, 16, 8);
    TestImage direct(source);
    // The fraction matters: a value truncated to 2, as the threshold row would do, would not match
    // this direct call.
    GammaCorrect(direct.record, 2.5);
    EXPECT_TRUE(SamePixels(RunNamed("gamma", source, {{2.5, 0, 0}, 0}), direct));
}

}  // namespace
