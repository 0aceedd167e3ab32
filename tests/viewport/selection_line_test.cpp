// The line selection: the snap of Shift to the nearest of horizontal,
// vertical and 45 degrees (kept inside the image), the length, and the
// panel's line in both languages.
#include "viewport/selection_line.h"

#include <gtest/gtest.h>

#include "text/text.h"

// Checks how a drag becomes a line and how that line is measured and written out. The operator
// prints a PixelLine as its two ends when a comparison fails. DragLine is tested on pixel
// coordinates alone, while FormatLineSelection also depends on the current language, which has to
// be set before each call that expects another language.
static std::ostream& operator<<(std::ostream& out, const PixelLine& l) {
    return out << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2;
}

namespace {

TEST(DragLine, RunsFromThePressToTheCurrentPixelAndSnapsToTheNearestOfEightDirections) {
    struct Case {
        const char* what;
        ImagePoint press, current;
        bool snap;
        // A snapped diagonal takes the longer span: 30 across and 25 down from (10, 10) ends at
        // (40, 40). At an edge both spans shrink together: from (10, 60) just 19 rows remain,
        // which gives (29, 79).
        PixelLine expected;
    };
    // In a 100 x 80 image.
    const Case cases[] = {
        {"free", {10, 20}, {73, 41}, false, {10, 20, 73, 41}},
        {"free, backwards", {73, 41}, {10, 20}, false, {73, 41, 10, 20}},
        {"a point", {5, 5}, {5, 5}, true, {5, 5, 5, 5}},
        {"nearly horizontal", {10, 20}, {60, 30}, true, {10, 20, 60, 20}},
        {"nearly vertical, upwards", {50, 70}, {45, 10}, true, {50, 70, 50, 10}},
        {"nearly diagonal", {10, 10}, {40, 35}, true, {10, 10, 40, 40}},
        {"diagonal up and left", {60, 50}, {35, 30}, true, {60, 50, 35, 25}},
        {"diagonal cut by the bottom edge", {10, 60}, {50, 79}, true, {10, 60, 29, 79}},
        {"diagonal cut by the right edge", {80, 10}, {99, 35}, true, {80, 10, 99, 29}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragLine(c.press, c.current, c.snap, 100, 80), c.expected) << c.what;
}

TEST(FormatLineSelection, GivesBothEndsAndTheLengthToOneDecimal) {
    const PixelLine line{3, 4, 13, 9};  // length sqrt(125) = 11.18...
    EXPECT_DOUBLE_EQ(LineLength(PixelLine{0, 0, 3, 4}), 5.0);
    SetLanguage(Language::kJapanese);
    EXPECT_EQ(FormatLineSelection(line), L"線： 3, 4 - 13, 9 (長さ 11.2)");
    SetLanguage(Language::kEnglish);
    EXPECT_EQ(FormatLineSelection(line), L"Line: 3, 4 - 13, 9 (length 11.2)");
    EXPECT_EQ(FormatLineSelection(PixelLine{7, 7, 7, 7}), L"Line: 7, 7 - 7, 7 (length 0.0)");
    // The language outlasts this test, so later tests in the same process would otherwise start in
    // English.
    SetLanguage(Language::kJapanese);
}

}  // namespace
