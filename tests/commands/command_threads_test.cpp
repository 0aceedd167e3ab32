// Every operation of the command table on 1 and on N threads: byte for byte
// the same result, on images large enough for several bands and of odd
// sizes; the progress that the window and lumarin-batch turn into a percent;
// and the cancel flag. Rows that other families add to the table are
// covered by iterating it.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "tests/support/test_images.h"

namespace {

bool IsOperation(const ProcessingCommand& command) {
    return command.kind == CommandKind::kOperation && command.run != nullptr;
}

// Texts for the words with a syntax of their own; the first that a row's
// parseValues takes gives its arguments.
const wchar_t* const kOwnSyntaxSamples[] = {
    L"",
    L"3x3:1,2,1,2,4,2,1,2,1,div=16",
    L"5x5:1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
    L"3",
    L"2.5",
    L"2,1.5",
    L"50%",
    L"30",
    L"10,10,200,100",
    L"20,200,0.7",
    L"3,9",
};

// Arguments inside every slot's range (not at its ends), or from the own
// syntax; false when no sample fits the row.
bool ArgumentsFor(const ProcessingCommand& command, CommandArgs& args) {
    args = CommandArgs{};
    args.seed = 12345;
    if (command.parseValues == nullptr) {
        for (int i = 0; i < kParamSlotCount; ++i) {
            const ParamSlotSpec& slot = command.slots[i];
            args.values[i] =
                slot.enabled ? slot.minValue + (slot.maxValue - slot.minValue) * 0.37 : 0;
        }
        return true;
    }
    for (const wchar_t* text : kOwnSyntaxSamples) {
        CommandArgs tried{};
        tried.seed = args.seed;
        const bool hasValues = *text != L'\0';
        if (command.parseValues(text, hasValues, tried).empty()) {
            args = tried;
            return true;
        }
    }
    return false;
}

bool InFamily(const ProcessingCommand& command, std::span<const ProcessingCommand> family) {
    for (const ProcessingCommand& row : family)
        if (row.id == command.id) return true;
    return false;
}

// The families whose operations count progress as work_context.h says (3
// units per row in all, whatever their passes) and stop at once when
// cancelled before they start.
bool CountsExactly(const ProcessingCommand& command) {
    return InFamily(command, PointCommands()) || InFamily(command, FilterCommands()) ||
           InFamily(command, GeometryCommands());
}

// Odd sizes that make several bands: wide and short (blocks of one row),
// square-ish, and tall and narrow. The noise draws from one sequence and
// runs on one thread, so a smaller picture is enough for it; so it is for the
// frequency steps, whose transform splits rows and columns over the threads
// at any size (tests/frequency runs them at 1009 x 997) and whose prime sizes
// here would cost minutes under the sanitizers.
const std::pair<int32_t, int32_t> kLargeSizes[] = {{70001, 37}, {1531, 1373}, {97, 20011}};
const std::pair<int32_t, int32_t> kSeededSizes[] = {{301, 211}, {1, 37}};
const std::pair<int32_t, int32_t> kTransformSizes[] = {{301, 211}, {1, 37}, {257, 3}};
const unsigned kThreadCounts[] = {2, 3, 7, 16};

// One random picture per size, made once: making them costs more than the operations.
const TestImage& SourceOfSize(int32_t width, int32_t height) {
    static std::map<std::pair<int32_t, int32_t>, TestImage> made;
    const auto key = std::pair{width, height};
    auto it = made.find(key);
    if (it == made.end())
        it = made.emplace(key,
                          RandomImage(width, height, static_cast<uint32_t>(width * 31 + height)))
                 .first;
    return it->second;
}

TEST(CommandThreads, EveryOperationGivesTheSameBytesOnOneAndOnManyThreads) {
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (!IsOperation(command)) continue;
        SCOPED_TRACE(command.batchName);
        CommandArgs args;
        ASSERT_TRUE(ArgumentsFor(command, args))
            << "no sample of kOwnSyntaxSamples fits this row: add one";
        using Sizes = std::span<const std::pair<int32_t, int32_t>>;
        const Sizes sizes = command.usesSeed                         ? Sizes(kSeededSizes)
                            : InFamily(command, FrequencyCommands()) ? Sizes(kTransformSizes)
                                                                     : Sizes(kLargeSizes);
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            const TestImage& source = SourceOfSize(width, height);
            TestImage single(source);
            RunCommand(command, single.record, args, WorkContext{1});
            for (unsigned threads : kThreadCounts) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                TestImage many(source);
                RunCommand(command, many.record, args, WorkContext{threads});
                ASSERT_TRUE(SamePixels(many, single));
            }
        }
    }
}

TEST(CommandThreads, ProgressReachesThreeUnitsPerRow) {
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (!IsOperation(command) || !CountsExactly(command)) continue;
        SCOPED_TRACE(command.batchName);
        CommandArgs args;
        ASSERT_TRUE(ArgumentsFor(command, args));
        for (const auto& [width, height] :
             {std::pair{1531, 1373}, std::pair{2, 2}, std::pair{1, 37}, std::pair{37, 1}}) {
            if (command.usesSeed && width * height > 100000) continue;
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            TestImage image = RandomImage(width, height, 7);
            std::atomic<uint64_t> progress{0};
            RunCommand(command, image.record, args, WorkContext{7, nullptr, &progress});
            EXPECT_EQ(progress.load(), 3 * static_cast<uint64_t>(height));
        }
    }
}

TEST(CommandThreads, ACancelledRunStopsBeforeItsWork) {
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (!IsOperation(command) || !CountsExactly(command)) continue;
        SCOPED_TRACE(command.batchName);
        CommandArgs args;
        ASSERT_TRUE(ArgumentsFor(command, args));
        TestImage image = RandomImage(1531, command.usesSeed ? 61 : 1373, 9);
        const uint64_t height = static_cast<uint64_t>(image.record.Height());
        const std::atomic<bool> cancel{true};
        std::atomic<uint64_t> progress{0};
        RunCommand(command, image.record, args, WorkContext{3, &cancel, &progress});
        // The outermost rows of a filter may still count; the bulk of the work may not.
        EXPECT_LT(progress.load(), 3u * height / 2);
    }
}

}  // namespace
