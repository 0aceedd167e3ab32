// The geometry rows of the command table: their words read and written back,
// the usage problems, the aspect rule of "auto" and of percentages, the
// default filter, and the sizes that the rows announce before they run.
#include <gtest/gtest.h>

#include <string>

#include "codecs/decoded_image.h"
#include "commands/command_table.h"
#include "commands/geometry_args.h"
#include "commands/step_syntax.h"
#include "geometry/geometry.h"
#include "image/wide_text.h"
#include "tests/support/test_images.h"

namespace {

// Finds a table row by its batch name for all the tests here. A missing name only records a failed
// expectation and execution goes on to the dereference, so the name must be one that the table
// has.
const ProcessingCommand& Row(const char* name) {
    const ProcessingCommand* command = FindCommandByName(name);
    EXPECT_NE(command, nullptr) << name;
    return *command;
}

// Returns the row's own problem text, empty on success. It passes true for "values were given", so
// an empty text here stands for a word with nothing after its "=", not for a word without "=".
std::string Parse(const char* name, const std::wstring& text, CommandArgs& args) {
    return Row(name).parseValues(text, true, args);
}

struct WordCase {
    const char* name;
    const wchar_t* written;
    const wchar_t* rewritten;  // as formatValues writes it back
};

TEST(GeometryWords, ReadBackAsTheyAreWrittenAgain) {
    // Options may come in either order but are written back in one: "7,keep,bicubic" returns with
    // the filter first. Colours come back in lower case. A filter given to resize is kept even
    // where it equals the choice made without one, as in "200%,bicubic", because that choice
    // depends on the image and is not known while parsing.
    const WordCase cases[] = {
        {"rotate", L"15", L"15"},
        {"rotate", L"-33.25,nearest,keep,102030", L"-33.25,nearest,keep,102030"},
        {"rotate", L"7,keep,bicubic", L"7,bicubic,keep"},
        {"rotate", L"7,bilinear,FFFFFF", L"7"},  // the defaults are left out
        {"rotate", L"360,AbCdEf", L"360,abcdef"},
        {"rotate", L"-360", L"-360"},
        {"resize", L"640,480", L"640,480"},
        {"resize", L"640,auto,box", L"640,auto,box"},
        {"resize", L"auto,480,nearest", L"auto,480,nearest"},
        {"resize", L"50%", L"50%"},
        {"resize", L"33.3%,lanczos", L"33.3%,lanczos"},
        {"resize", L"1,65535,bilinear", L"1,65535,bilinear"},
        {"resize", L"200%,bicubic", L"200%,bicubic"},
    };
    for (const WordCase& c : cases) {
        CommandArgs args = {{0, 0, 0}, 0};
        ASSERT_EQ(Parse(c.name, c.written, args), "") << ToUtf8(c.written);
        EXPECT_EQ(Row(c.name).formatValues(args), c.rewritten) << ToUtf8(c.written);
        CommandArgs again = {{0, 0, 0}, 0};
        ASSERT_EQ(Parse(c.name, c.rewritten, again), "");
        // Equal text alone would not show that the shorter form means the same. Here "7" must give
        // the same extra as "7,bilinear,FFFFFF", so dropping the defaults loses nothing.
        EXPECT_EQ(again.extra, args.extra) << ToUtf8(c.written);
    }
    CommandArgs args = {{0, 0, 0}, 0};
    // FormatStepWord puts the row's name and "=" before what formatValues gives, which makes the
    // whole word.
    ASSERT_EQ(Parse("rotate", L"12.5,bicubic", args), "");
    EXPECT_EQ(FormatStepWord(Row("rotate"), args), L"rotate=12.5,bicubic");
}

// The mentions field is only a part of the expected problem, so the wording around it can change
// without breaking the test.
struct ProblemCase {
    const char* name;
    const wchar_t* written;
    const char* mentions;
};

TEST(GeometryWords, RefuseWhatTheyCannotMake) {
    SetLanguage(Language::kEnglish);  // the problems are read in English
    // Some refusals are easy to miss: five hex digits are no colour but an unknown option, two
    // different filters count as one option given twice, and filter names must be in lower case
    // although colours need not be. In "60000,60000" each side is within 1 to 65535, and it is the
    // product, 3,600,000,000 pixels, that is refused.
    const ProblemCase cases[] = {
        {"rotate", L"abc", "not a number"},
        {"rotate", L"", "not a number"},
        {"rotate", L"360.5", "from -360 to 360"},
        {"rotate", L"-400", "from -360 to 360"},
        {"rotate", L"15,sideways", "unknown option 'sideways'"},
        {"rotate", L"15,12345", "unknown option '12345'"},
        {"rotate", L"15,keep,keep", "twice"},
        {"rotate", L"15,nearest,bicubic", "twice"},
        {"rotate", L"15,000000,ffffff", "twice"},
        {"rotate", L"0x10", "not a number"},
        {"rotate", L"inf", "not a number"},
        {"resize", L"0,5", "from 1 to 65535"},
        {"resize", L"-3,5", "from 1 to 65535"},
        {"resize", L"5,0", "from 1 to 65535"},
        {"resize", L"2.5,5", "from 1 to 65535"},
        {"resize", L"65536,1", "from 1 to 65535"},
        {"resize", L"5", "a width and a height"},
        {"resize", L"auto,auto", "only one side"},
        {"resize", L"60000,60000", "limit"},
        {"resize", L"5,5,foo", "unknown filter 'foo'"},
        {"resize", L"50%,LANCZOS", "unknown filter"},
        {"resize", L"5,5,box,box", "too many"},
        {"resize", L"0%", "above 0"},
        {"resize", L"-5%", "above 0"},
        {"resize", L"%", "above 0"},
        {"resize", L"x%", "above 0"},
    };
    for (const ProblemCase& c : cases) {
        CommandArgs args = {{0, 0, 0}, 0};
        const std::string problem = Parse(c.name, c.written, args);
        // A text that is wrongly accepted fails here as well, since its empty problem contains
        // none of the expected words.
        EXPECT_NE(problem.find(c.mentions), std::string::npos)
            << c.name << "=" << ToUtf8(c.written) << ": " << problem;
    }
    for (const char* name : {"rotate", "resize"}) {
        CommandArgs args = {{0, 0, 0}, 0};
        EXPECT_NE(Row(name).parseValues(L"", false, args), "") << name << " without values";
    }
}

// The first pair of numbers is the image before the resize, the second pair the size expected
// after it.
struct AspectCase {
    const wchar_t* written;
    int32_t w, h;
    int64_t ow, oh;
};

TEST(ResizeWords, AutoAndPercentKeepTheAspectRatioRoundingHalvesUp) {
    // For "auto,100" on 400 x 300 the width is 400 * 100 / 300 = 133.3, so 133. 33.3% of 4096 is
    // 1363.97, so 1364, and 150% of 3 x 5 is 4.5 x 7.5, so 5 x 8. A side that would round to 0
    // becomes 1: 10% of 3 is 0.3. Two given numbers are taken as they are, whatever the ratio.
    const AspectCase cases[] = {
        {L"200,auto", 400, 300, 200, 150},
        {L"auto,100", 400, 300, 133, 100},
        {L"auto,200", 300, 400, 150, 200},
        {L"201,auto", 400, 301, 201, 151},  // 150.75
        {L"50%", 401, 301, 201, 151},       // 200.5 and 150.5 round up
        {L"10%", 3, 1000, 1, 100},          // at least 1
        {L"10,auto", 1000, 3, 10, 1},
        {L"33.3%", 4096, 4096, 1364, 1364},
        {L"150%", 3, 5, 5, 8},
        {L"640,480", 1, 1, 640, 480},
    };
    for (const AspectCase& c : cases) {
        CommandArgs args = {{0, 0, 0}, 0};
        ASSERT_EQ(Parse("resize", c.written, args), "");
        // sizeAfter reads the current size from these two and overwrites them with the new one, so
        // it gets copies and the case keeps its input for the real run below.
        int32_t w = c.w, h = c.h;
        EXPECT_EQ(Row("resize").sizeAfter(args, w, h), "") << ToUtf8(c.written);
        EXPECT_EQ(w, c.ow) << ToUtf8(c.written);
        EXPECT_EQ(h, c.oh) << ToUtf8(c.written);
        TestImage image = RandomImage(c.w, c.h, 1);
        // The announced size and the size of the image actually made are held to the same numbers;
        // a rounding rule changed in only one of the two places would show here.
        RunCommand(Row("resize"), image.record, args);
        EXPECT_EQ(image.record.Width(), c.ow) << ToUtf8(c.written);
        EXPECT_EQ(image.record.Height(), c.oh) << ToUtf8(c.written);
    }
}

TEST(ResizeWords, TheFilterLeftOutIsLanczosWhenTheAreaShrinksElseBicubic) {
    struct Case {
        const wchar_t* written;
        ResizeFilter expected;
    };
    // The area decides, not a single side. The source has 20 * 20 = 400 pixels: "30,10" makes 300
    // and counts as shrinking although it gets wider, "40,10" makes 400 and does not, and "21,20"
    // makes 420.
    const Case cases[] = {
        {L"50%", ResizeFilter::kLanczos},   {L"200%", ResizeFilter::kBicubic},
        {L"40,10", ResizeFilter::kBicubic},  // the same area: 20 x 20
        {L"30,10", ResizeFilter::kLanczos}, {L"21,20", ResizeFilter::kBicubic},
    };
    const TestImage source = RandomImage(20, 20, 2);
    for (const Case& c : cases) {
        CommandArgs args = {{0, 0, 0}, 0};
        ASSERT_EQ(Parse("resize", c.written, args), "");
        TestImage got(source);
        RunCommand(Row("resize"), got.record, args);
        TestImage want(source);
        // The size is taken from the row's own result, so this comparison is about the filter
        // alone; the sizes have their own test above.
        Resize(want.record, got.record.Width(), got.record.Height(), c.expected);
        EXPECT_TRUE(SamePixels(got, want)) << ToUtf8(c.written);
    }
}

TEST(GeometryRows, AnnounceTheSizeOfTheirResultAndRefuseOneOverTheLimit) {
    SetLanguage(Language::kEnglish);  // the problems are read in English
    struct Case {
        const char* name;
        const wchar_t* written;  // null: no values
        int32_t w, h;
        int32_t ow, oh;
    };
    // A free turn grows to the box around the turned image, rounded up: at 15 degrees 400 x 300
    // needs 464.02 x 393.31, so 465 x 394. With "keep" the size stays, and a turn by -90 swaps the
    // sides exactly.
    const Case cases[] = {
        {"rotate90", nullptr, 40, 30, 30, 40},  {"rotate270", nullptr, 40, 30, 30, 40},
        {"rotate", L"15", 400, 300, 465, 394},  {"rotate", L"15,keep", 400, 300, 400, 300},
        {"rotate", L"-90", 400, 300, 300, 400}, {"resize", L"50%", 400, 300, 200, 150},
        {"resize", L"7,9,box", 400, 300, 7, 9},
    };
    for (const Case& c : cases) {
        CommandArgs args = {{0, 0, 0}, 0};
        // The quarter turns take no values, so nothing is parsed for them and the zeroed arguments
        // go in as they are.
        if (c.written != nullptr) {
            ASSERT_EQ(Parse(c.name, c.written, args), "");
        }
        int32_t w = c.w, h = c.h;
        ASSERT_NE(Row(c.name).sizeAfter, nullptr) << c.name;
        EXPECT_EQ(Row(c.name).sizeAfter(args, w, h), "") << c.name;
        EXPECT_EQ(w, c.ow) << c.name;
        EXPECT_EQ(h, c.oh) << c.name;
    }
    // A null sizeAfter marks a row that leaves the size as it was, so callers must test the
    // pointer before calling it.
    EXPECT_EQ(Row("rotate180").sizeAfter, nullptr);

    CommandArgs args = {{0, 0, 0}, 0};
    // Parsing accepts 70000% because a percentage can only be judged against an image. On a side
    // of 100 it gives 70000, over the 65535 that a side may have.
    ASSERT_EQ(Parse("resize", L"70000%", args), "");
    int32_t w = 100, h = 100;
    EXPECT_NE(Row("resize").sizeAfter(args, w, h).find("65535"), std::string::npos);
    EXPECT_EQ(w, 100);  // unchanged when refused
    // The given width is allowed, but the height that follows from the ratio, 9000 * 30000 / 1000
    // = 270000, is not.
    ASSERT_EQ(Parse("resize", L"30000,auto", args), "");
    w = 1000, h = 9000;
    EXPECT_NE(Row("resize").sizeAfter(args, w, h).find("65535"), std::string::npos);
    ASSERT_EQ(Parse("rotate", L"45", args), "");
    // At 45 degrees each side becomes about 16384 * 1.414 = 23171, still below 65535, so it is the
    // limit on the pixel count that must refuse this one.
    w = 16384, h = 16384;  // exactly the limit; turned, it would need twice as many
    EXPECT_NE(Row("rotate").sizeAfter(args, w, h).find("limit"), std::string::npos);
}

TEST(GeometryRows, WorkOnTheWholeImageAndAskThroughTheirOwnDialogs) {
    for (const char* name : {"rotate90", "rotate270", "rotate180", "rotate", "resize"})
        EXPECT_EQ(Row(name).scope, CommandScope::kWholeImage) << name;
    EXPECT_TRUE(Row("rotate").ownDialog);
    EXPECT_TRUE(Row("resize").ownDialog);
    EXPECT_FALSE(Row("rotate90").ownDialog);
    EXPECT_FALSE(Row("rotate90").asksForParams);
}

}  // namespace
