// The frequency steps through the command table: against the plain
// reference (step_reference.h) on sizes from 1 x 1 up, odd, even and prime;
// their words read back as written; the usage problems; and the same bytes
// on 1 and many threads and from both instruction-set builds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "commands/command_table.h"
#include "filters/filter_isa.h"
#include "image/wide_text.h"
#include "tests/frequency/step_reference.h"
#include "tests/support/test_images.h"

namespace {

// A picture with a little of everything: smooth waves, a sharp edge and noise.
TestImage Picture(int32_t w, int32_t h, uint32_t seed) {
    TestImage image = RandomImage(w, h, seed);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The waves reach at most 90 either way and the edge adds or takes 40, so wave stays
            // between -130 and 130.
            const double wave =
                90 * std::sin(x * 0.45) * std::cos(y * 0.3) + (x > w / 2 ? 40 : -40);
            for (int c = 0; c < 3; ++c) {
                uint8_t& p = image.record.PictureRow(c, y)[x];
                // p still holds the random value on the right-hand side. The noise has weight
                // 0.25, 0.5 and 0.75 in the three planes, so exchanged planes would show. The
                // clamp has to come before the cast: at p = 255 in plane 2 the noise alone adds
                // 95.25, and the sum can pass 255.
                p = static_cast<uint8_t>(
                    std::clamp(128 + wave + (p - 128) * 0.25 * (c + 1), 0.0, 255.0));
            }
        }
    return image;
}

// The step of word, parsed as lumarin-batch parses it.
const ProcessingCommand& Parsed(const std::string& word, CommandArgs& args) {
    // Without "=" this is npos, and substr(0, npos) is then the whole word.
    const std::size_t equals = word.find('=');
    const ProcessingCommand* command = FindCommandByName(word.substr(0, equals));
    EXPECT_NE(command, nullptr) << word;
    // Everything in args is reset, so whatever a caller wants to set besides the values, such as
    // the region, must be set after this call.
    args = CommandArgs{};
    if (command->parseValues != nullptr) {
        const std::wstring text =
            equals == std::string::npos ? L"" : FromUtf8(word.substr(equals + 1));
        // The flag tells a word without "=" from one with nothing after it, since the text is
        // empty in both cases.
        EXPECT_EQ(command->parseValues(text, equals != std::string::npos, args), "") << word;
    }
    return *command;
}

// The args are new for each call and no region is set; a test that needs one calls Parsed and
// RunCommand itself.
void RunWord(const std::string& word, ImageRecord& image, const WorkContext& work = {}) {
    CommandArgs args;
    const ProcessingCommand& command = Parsed(word, args);
    RunCommand(command, image, args, work);
}

// Between them the words use each filter type, whole and fractional radii, and the type and order
// both given and left to their defaults.
const char* const kWords[] = {
    "spectrum",
    "lowpass=3",
    "lowpass=2.5,ideal",
    "lowpass=4,butterworth,10",
    "highpass=4,butterworth",
    "highpass=1.5,ideal",
    "highpass=1e9",  // nothing passes but the mean
    "bandpass=2,7",
    "bandpass=1,3,ideal",
    "bandpass=0.5,6,butterworth,1",
};

TEST(FrequencySteps, MatchTheReferenceOnEverySize) {
    // At 1 x 1 the only coefficient is the mean, and in 1 x 7 and 7 x 1 one of the two directions
    // has nothing to transform.
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1},   {1, 7},   {7, 1},   {2, 2},
                                                 {13, 11}, {17, 12}, {64, 97}, {100, 37}};
    for (const auto& [w, h] : sizes)
        for (const char* word : kWords) {
            SCOPED_TRACE(testing::Message() << word << " on " << w << " x " << h);
            const TestImage source = Picture(w, h, static_cast<uint32_t>(w * 7 + h));
            TestImage actual(source);
            RunWord(word, actual.record);
            // The reference is computed from the untouched source, not from the copy that the step
            // has changed.
            EXPECT_TRUE(MatchesReference(actual.record, ReferenceValues(source.record, word)));
        }
}

TEST(FrequencySteps, AFlatPictureStaysFlatAndItsSpectrumIsOneBrightPoint) {
    const TestImage flat = UniformImage(12, 9, {90, 140, 200});
    // A flat picture has only the coefficient at (0, 0). Its gain is 1 in the highpass and
    // bandpass steps too, so the picture must come back unchanged.
    for (const char* word : {"lowpass=2", "highpass=2", "bandpass=1,3,ideal"}) {
        TestImage image(flat);
        RunWord(word, image.record);
        EXPECT_TRUE(SamePixels(image, flat)) << word;
    }
    TestImage image(flat);
    RunWord("spectrum", image.record);
    // The zero frequency is shown at (w / 2, h / 2), here (6, 4) for 12 x 9. It is the only one
    // with any size, so it is the maximum and becomes 255, while the others round to 0.
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 12; ++x)
            ASSERT_EQ(image.record.PictureRow(1, y)[x], x == 6 && y == 4 ? 255 : 0)
                << x << "," << y;
    // All magnitudes are 0 here, so scaling by the largest one would divide zero by zero; the
    // result has to be black.
    TestImage black = UniformImage(5, 4, {0, 0, 0});
    RunWord("spectrum", black.record);
    EXPECT_TRUE(SamePixels(black, UniformImage(5, 4, {0, 0, 0}))) << "max S is 0";
}

TEST(FrequencySteps, InsideARegionTheRectangleIsAPictureOfItsOwn) {
    const TestImage source = Picture(40, 30, 3);
    const PixelRect rect = {7, 5, 17, 13};
    for (const char* word : {"spectrum", "lowpass=2,ideal", "bandpass=1,4"}) {
        TestImage whole(source);
        CommandArgs args;
        const ProcessingCommand& command = Parsed(word, args);
        // Set after Parsed, which resets args and would discard the region.
        args.region = rect;
        RunCommand(command, whole.record, args);
        // Holds first the source pixels of the rectangle, from which the reference is computed,
        // and then the step's result for the same rectangle. The reference must therefore be taken
        // before the second copy.
        TestImage part(rect.width, rect.height);
        for (int c = 0; c < 3; ++c)
            for (int32_t y = 0; y < rect.height; ++y)
                for (int32_t x = 0; x < rect.width; ++x)
                    part.record.PictureRow(c, y)[x] =
                        source.record.PictureRow(c, rect.y + y)[rect.x + x];
        const auto reference = ReferenceValues(part.record, word);
        for (int c = 0; c < 3; ++c)
            for (int32_t y = 0; y < rect.height; ++y)
                for (int32_t x = 0; x < rect.width; ++x)
                    part.record.PictureRow(c, y)[x] =
                        whole.record.PictureRow(c, rect.y + y)[rect.x + x];
        EXPECT_TRUE(MatchesReference(part.record, reference)) << word;
        // Outside the rectangle nothing changed.
        for (int c = 0; c < 3; ++c)
            for (int32_t y = 0; y < 30; ++y)
                for (int32_t x = 0; x < 40; ++x) {
                    // The right and bottom edges are exclusive: the rectangle covers x from 7 to
                    // 23 and y from 5 to 17.
                    const bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y &&
                                        y < rect.y + rect.height;
                    if (!inside) {
                        ASSERT_EQ(whole.record.PictureRow(c, y)[x],
                                  source.record.PictureRow(c, y)[x]);
                    }
                }
    }
}

// Prime and odd sides (Bluestein's transform in both directions), once at
// a large size: every step on 1 and 7 threads and on both builds.
TEST(FrequencySteps, GiveTheSameBytesOnEveryThreadCountAndBothBuilds) {
    // 1009, 997 and 211 are primes, while 360 is 8 * 9 * 5, so the second size has a mixed length
    // along the rows and a prime one along the columns.
    const std::pair<int32_t, int32_t> sizes[] = {{1009, 997}, {360, 211}};
    std::vector<FilterIsa> paths = {FilterIsa::kBaseline};
    if (FilterIsaRuns(FilterIsa::kAvx2)) paths.push_back(FilterIsa::kAvx2);
    for (const auto& [w, h] : sizes) {
        const TestImage source = Picture(w, h, 11);
        for (const char* word :
             {"spectrum", "lowpass=30", "highpass=20,ideal", "bandpass=5,40,butterworth,4"}) {
            // The large size runs only these two words; 360 x 211 runs all four.
            if (w > 1000 && std::string(word) != "spectrum" && std::string(word) != "lowpass=30")
                continue;
            SCOPED_TRACE(testing::Message() << word << " on " << w << " x " << h);
            ASSERT_TRUE(SetFilterIsaForTesting(FilterIsa::kBaseline));
            TestImage reference(source);
            RunWord(word, reference.record, WorkContext{1});
            for (FilterIsa isa : paths) {
                ASSERT_TRUE(SetFilterIsaForTesting(isa));
                for (unsigned threads : {1u, 7u}) {
                    // This combination made the reference, so running it again would compare it
                    // with itself.
                    if (isa == FilterIsa::kBaseline && threads == 1) continue;
                    TestImage image(source);
                    RunWord(word, image.record, WorkContext{threads});
                    EXPECT_TRUE(SamePixels(image, reference))
                        << "isa " << static_cast<int>(isa) << ", " << threads << " threads";
                }
            }
            // Puts the detected instruction set back before the next word and for later tests.
            SetFilterIsaForTesting(DetectedFilterIsa());
        }
    }
}

// The text as a user may write it, and the form that formatValues must give for it.
struct WordCase {
    const char* name;
    const wchar_t* written;
    const wchar_t* rewritten;
};

TEST(FrequencyWords, ReadBackAsTheyAreWrittenAgain) {
    const WordCase cases[] = {
        {"lowpass", L"30", L"30"},
        {"lowpass", L"30,gauss", L"30"},
        {"lowpass", L"2.5,ideal", L"2.5,ideal"},
        {"highpass", L"7,butterworth", L"7,butterworth"},
        {"highpass", L"7,butterworth,2", L"7,butterworth"},
        {"highpass", L"1e3,butterworth,10", L"1000,butterworth,10"},
        {"bandpass", L"0.5,80", L"0.5,80"},
        {"bandpass", L"3,4,butterworth,1", L"3,4,butterworth,1"},
    };
    for (const WordCase& c : cases) {
        const ProcessingCommand& row = *FindCommandByName(c.name);
        CommandArgs args;
        ASSERT_EQ(row.parseValues(c.written, true, args), "") << ToUtf8(c.written);
        // Defaults are left out of the written form: the type gauss, and order 2 for butterworth.
        // Numbers take their plain form, so 1e3 comes back as 1000.
        EXPECT_EQ(row.formatValues(args), c.rewritten) << ToUtf8(c.written);
        CommandArgs again;
        ASSERT_EQ(row.parseValues(c.rewritten, true, again), "");
        // The shorter text must mean the same as the longer one: "7,butterworth" has to parse to
        // the same values as "7,butterworth,2".
        EXPECT_EQ(again.extra, args.extra);
    }
}

TEST(FrequencyWords, RefuseWhatTheSyntaxDoesNotAllow) {
    struct Refusal {
        const char* name;
        const wchar_t* text;  // null: no "=" at all
    };
    // The entries mark the limits of the syntax: radii must be finite and above 0, the second
    // bandpass radius must be larger than the first (5,5 is refused), and only butterworth takes
    // an order, a whole number from 1 to 10. Type names are case-sensitive, and a trailing comma
    // is refused.
    const Refusal refusals[] = {
        {"lowpass", nullptr},
        {"lowpass", L""},
        {"lowpass", L"0"},
        {"lowpass", L"-3"},
        {"lowpass", L"abc"},
        {"lowpass", L"3,box"},
        {"lowpass", L"3,gauss,2"},
        {"lowpass", L"3,ideal,1"},
        {"lowpass", L"3,butterworth,0"},
        {"lowpass", L"3,butterworth,11"},
        {"lowpass", L"3,butterworth,2.5"},
        {"lowpass", L"3,butterworth,2,1"},
        {"lowpass", L"3,"},
        {"highpass", L"nan"},
        {"highpass", L"inf"},
        {"highpass", L"3,Gauss"},
        {"bandpass", L"3"},
        {"bandpass", L"5,5"},
        {"bandpass", L"6,5"},
        {"bandpass", L"0,5"},
        {"bandpass", L"1,5,ideal,2"},
        {"bandpass", L"1,5,butterworth,3,3"},
    };
    for (const Refusal& r : refusals) {
        const ProcessingCommand& row = *FindCommandByName(r.name);
        CommandArgs args;
        // A null text becomes an empty one with the flag false, so "lowpass" and "lowpass=" are
        // two separate cases.
        const std::string problem =
            row.parseValues(r.text != nullptr ? r.text : L"", r.text != nullptr, args);
        EXPECT_NE(problem, "") << r.name << "=" << (r.text ? ToUtf8(r.text) : "(none)");
    }
}

}  // namespace
