// The label row of the command table: its word label[=T[,dark][,4]] read
// and written back, the values it refuses, and inside a rectangle: only the
// rectangle is labelled, in its own scan, and the pixels outside stay.
#include <gtest/gtest.h>

#include <string>

#include "analysis/label_colours.h"
#include "commands/command_table.h"
#include "commands/step_syntax.h"
#include "image/wide_text.h"
#include "tests/analysis/objects_reference.h"
#include "tests/support/test_images.h"

namespace {

// The label command is fetched from the command table by name, with a check that its id leads to
// the same row, and then used as a step would use it. parseValues turns the text into CommandArgs,
// and only after that can FormatStepWord write the word back or RunCommand paint the picture. The
// painted pixels are compared with PaintObjects under the expected rule, or with the flood fill
// inside a rectangle.
const ProcessingCommand& LabelRow() {
    const ProcessingCommand* row = FindCommandByName("label");
    EXPECT_NE(row, nullptr);
    EXPECT_EQ(row, FindCommandById(40220));
    return *row;
}

TEST(LabelStep, ReadsItsValuesAndWritesThemBack) {
    struct Case {
        const wchar_t* text;  // nullptr: no "="
        const wchar_t* word;
        ObjectRule rule;
    };
    // Values equal to the defaults vanish from the word, so 128,8 comes back as plain label.
    // Options are read in either order but written with dark before 4.
    const Case cases[] = {
        {nullptr, L"label", {}},
        {L"128", L"label", {}},
        {L"128,8", L"label", {}},
        {L"100", L"label=100", {100, false, 8, 1}},
        {L"0,dark", L"label=0,dark", {0, true, 8, 1}},
        {L"255,4", L"label=255,4", {255, false, 4, 1}},
        {L"90,4,dark", L"label=90,dark,4", {90, true, 4, 1}},
    };
    const TestImage source = RandomImage(41, 29, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? ToUtf8(c.text) : "none");
        CommandArgs args{{0, 0, 0}, 0};
        // The flag tells a word without "=" from one with nothing after it: empty text is accepted
        // here with false, and refused in the next test with true.
        ASSERT_EQ(LabelRow().parseValues(c.text != nullptr ? c.text : L"", c.text != nullptr, args),
                  "");
        EXPECT_EQ(FormatStepWord(LabelRow(), args), c.word);
        TestImage ran(source), expected(source);
        RunCommand(LabelRow(), ran.record, args);
        PaintObjects(expected.record, c.rule);
        EXPECT_TRUE(SamePixels(ran, expected));
    }
}

TEST(LabelStep, RefusesValuesOutsideItsSyntax) {
    // Repeating dark or naming both connectivities is refused too, as are an empty item after a
    // comma and a missing threshold before one.
    for (const wchar_t* text : {L"", L"256", L"-1", L"12.5", L"x", L"128,dark,dark", L"128,4,8",
                                L"128,6", L"128,light", L"128,", L",dark"}) {
        CommandArgs args{{0, 0, 0}, 0};
        EXPECT_NE(LabelRow().parseValues(text, true, args), "") << ToUtf8(text);
    }
}

TEST(LabelStep, InsideARectangleLabelsOnlyTheRectangleInItsOwnScan) {
    TestImage source = RandomImage(60, 40, 11);
    // The ground is {0, 0, 9} and not pure black, because label 0 paints black: a ground pixel
    // outside the rectangle that was painted by mistake would otherwise look untouched.
    for (std::size_t i = 0; i < source.size(); ++i)
        source.Set(i, source.At(i).r < 120 ? Rgb{255, 255, 255} : Rgb{0, 0, 9});
    CommandArgs args{{0, 0, 0}, 0};
    ASSERT_EQ(LabelRow().parseValues(L"128,4", true, args), "");
    const PixelRect rect{13, 7, 30, 21};
    args.region = rect;
    TestImage ran(source);
    RunCommand(LabelRow(), ran.record, args);
    const ReferenceObjects expected = FloodFillObjects(source.record, {128, false, 4, 1}, rect);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            const std::size_t i = ran.record.PictureRowStart(y) + x;
            const bool inside =
                x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            if (!inside) {
                ASSERT_EQ(ran.At(i), source.At(i)) << x << ", " << y;
                continue;
            }
            // The reference numbers are stored per pixel of the rectangle, so picture coordinates
            // are shifted first: (14, 8) becomes 1 * 30 + 1 = 31.
            const LabelRgb c =
                LabelColour(expected.numbers[(y - rect.y) * rect.width + (x - rect.x)]);
            ASSERT_EQ(ran.At(i), (Rgb{c.r, c.g, c.b})) << x << ", " << y;
        }
}

}  // namespace
