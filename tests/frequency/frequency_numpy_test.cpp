// The frequency steps against numpy's FFT (numpy_steps.py), natively, where
// a Python with numpy was found when the build was configured; and the
// usage problems through lumarin-batch itself: exit code 3, nothing written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "image/wide_text.h"
#include "tests/frequency/step_reference.h"
#include "tests/support/test_images.h"

namespace fs = std::filesystem;

namespace {

// The directory has a fixed name and may exist already, which create_directories accepts. Files
// from an earlier case or run can still be in it, so the tests must not take an old output for a
// new one.
fs::path Scratch() {
    const fs::path dir = fs::temp_directory_path() / "lumarin_frequency_numpy";
    fs::create_directories(dir);
    return dir;
}

// The exit code can be read from the status only if the process ended by itself. Anything else,
// such as a signal, gives -1, which equals neither of the codes expected here.
int ExitCodeOf(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FrequencyNumpy, TheStepsMatchNumpysTransformIncludingALargePrimeSize) {
#ifndef LUMARIN_NUMPY_PYTHON
    // Without the interpreter the test reports itself as skipped, not passed, and the body below
    // is not compiled.
    GTEST_SKIP() << "no Python with numpy was found when the build was configured";
#else
    struct Case {
        int32_t w, h;
        const char* word;
    };
    // 1009, 997 and 97 are primes. The words cover the three filter types, and both spelled-out
    // and default values.
    const Case cases[] = {
        {1009, 997, "spectrum"},
        {1009, 997, "lowpass=30"},
        {64, 97, "bandpass=3,20,butterworth,5"},
        {5, 3, "highpass=1,ideal"},
        {128, 100, "highpass=9"},
    };
    const fs::path dir = Scratch();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.word << " on " << c.w << " x " << c.h);
        TestImage image = RandomImage(c.w, c.h, static_cast<uint32_t>(c.w + c.h));
        // Smooth it a little, so that the filters' results spread over the range.
        for (int ch = 0; ch < 3; ++ch)
            for (int32_t y = 0; y < c.h; ++y)
                for (int32_t x = 0; x < c.w; ++x) {
                    uint8_t& p = image.record.PictureRow(ch, y)[x];
                    // p / 4 is at most 63 and the ramp at most 191, so the sum stays at or below
                    // 254 and cannot wrap. For p = 200 at x = 10, y = 20 in plane 1 it is 50 + 120
                    // = 170.
                    p = static_cast<uint8_t>(p / 4 + (x * 3 + y * 2 + ch * 50) % 192);
                }
        {
            // The inner block closes the stream, so the bytes are all on disk before Python opens
            // the file. They are written pixel by pixel, top row first, without a header.
            std::ofstream out(dir / "in.rgb", std::ios::binary);
            for (int32_t y = 0; y < c.h; ++y)
                for (int32_t x = 0; x < c.w; ++x)
                    for (int ch = 0; ch < 3; ++ch)
                        out.put(static_cast<char>(image.record.PictureRow(ch, y)[x]));
        }
        // The paths are quoted for the shell, but the word is not, so a new case must not contain
        // spaces or shell characters.
        const std::string command = std::string(LUMARIN_NUMPY_PYTHON) + " \"" + LUMARIN_SOURCE_DIR +
                                    "/tests/frequency/numpy_steps.py\" \"" +
                                    (dir / "in.rgb").string() + "\" " + std::to_string(c.w) + " " +
                                    std::to_string(c.h) + " " + c.word + " \"" +
                                    (dir / "out.f64").string() + "\"";
        // Stopping here matters: out.f64 may still hold the previous case's values.
        ASSERT_EQ(ExitCodeOf(command), 0) << command;
        std::ifstream in(dir / "out.f64", std::ios::binary);
        const std::size_t n = static_cast<std::size_t>(c.w) * c.h;
        std::vector<std::vector<double> > reference(3, std::vector<double>(n));
        for (auto& plane : reference)
            in.read(reinterpret_cast<char*>(plane.data()), n * sizeof(double));
        // Reading exactly the bytes that are there leaves the stream good; a file that is too
        // short sets the end and fail bits.
        ASSERT_TRUE(in.good());

        const std::string word = c.word;
        const std::size_t equals = word.find('=');
        const ProcessingCommand& row = *FindCommandByName(word.substr(0, equals));
        CommandArgs args;
        // A command with a null parser takes no values and runs on the default args.
        if (row.parseValues != nullptr) {
            ASSERT_EQ(row.parseValues(FromUtf8(word.substr(equals + 1)), true, args), "");
        }
        RunCommand(row, image.record, args, WorkContext{4});
        EXPECT_TRUE(MatchesReference(image.record, reference));
    }
#endif
}

TEST(FrequencyBatch, UsageProblemsEndWithExitCodeThreeAndWriteNothing) {
    const fs::path dir = Scratch();
    const fs::path in = fs::path(LUMARIN_SOURCE_DIR) / "samples" / "sample.bmp";
    const fs::path out = dir / "refused.bmp";
    for (const char* word : {"spectrum=1", "lowpass", "lowpass=0", "lowpass=3,box",
                             "lowpass=3,gauss,2", "highpass=3,butterworth,11", "bandpass=5,2",
                             "bandpass=4", "bandpass=1,2,ideal,3", "lowpass=3,ideal,1,2"}) {
        // A file left by an earlier run would otherwise look like output of the refused command.
        fs::remove(out);
        const std::string command = std::string("\"") + LUMARIN_BATCH_EXE + "\" apply \"" +
                                    in.string() + "\" \"" + out.string() + "\" " + word +
                                    " 2>/dev/null";
        EXPECT_EQ(ExitCodeOf(command), 3) << word;
        EXPECT_FALSE(fs::exists(out)) << word;
    }
    // The same input and output paths with a valid word succeed, which shows that the refusals
    // above come from the words and not from the files.
    const std::string good = std::string("\"") + LUMARIN_BATCH_EXE + "\" apply \"" + in.string() +
                             "\" \"" + out.string() + "\" bandpass=2,30,butterworth,4";
    EXPECT_EQ(ExitCodeOf(good), 0);
    EXPECT_TRUE(fs::exists(out));
}

}  // namespace
