// Resize against Pillow's Image.resize itself: the test writes random
// pictures, pillow_resize.py resizes them with Pillow, and every filter must
// agree (nearest exactly, the others within 1 on every channel value).
// Skipped when no Python with Pillow was found at configure time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/geometry_args.h"
#include "geometry/geometry.h"
#include "tests/geometry/geometry_reference.h"
#include "tests/support/test_images.h"

namespace fs = std::filesystem;

namespace {

// A picture of w x h pixels is resized to ow x oh; both sizes go into cases.txt, because the raw
// pixel files carry no header.
struct Case {
    int32_t w, h, ow, oh;
};

// 1 x 1, one row or column, odd and even, by whole and uneven factors both
// ways, one axis alone, and sizes where the nearest index falls on ties.
const Case kCases[] = {
    {1, 1, 3, 2},     {1, 1, 1, 7},     {1, 40, 1, 13},   {40, 1, 17, 1},   {7, 5, 14, 10},
    {20, 12, 10, 6},  {21, 13, 7, 13},  {17, 13, 5, 29},  {31, 19, 12, 7},  {40, 30, 97, 71},
    {64, 64, 21, 21}, {99, 70, 33, 23}, {10, 10, 30, 30}, {3, 3, 1, 1},     {128, 96, 256, 192},
    {640, 8, 3, 8},   {7, 600, 7, 11},  {49, 49, 50, 48}, {64, 40, 32, 20}, {101, 66, 50, 33},
};

const ResizeFilter kFilters[] = {ResizeFilter::kNearest, ResizeFilter::kBox,
                                 ResizeFilter::kBilinear, ResizeFilter::kBicubic,
                                 ResizeFilter::kLanczos};

#ifdef LUMARIN_PIL_PYTHON
// Writes three bytes per pixel, channels 0, 1 and 2 side by side, row after row with no padding.
// The planes of the record are interleaved here, and the comparison at the end of the test reads
// Pillow's answer in the same layout.
void WritePicture(const fs::path& path, const ImageRecord& image) {
    std::ofstream out(path, std::ios::binary);
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            for (int c = 0; c < 3; ++c) out.put(static_cast<char>(PictureAt(image, c, x, y)));
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

#endif

TEST(PillowMatch, EveryFilterAgreesWithPillowsResize) {
#ifndef LUMARIN_PIL_PYTHON
    GTEST_SKIP() << "no Python with Pillow was found when the build was configured";
#else
    // The folder has a fixed name, so whatever an earlier run left there is removed first;
    // otherwise an old .pil.rgb file could be taken for a fresh answer.
    const fs::path dir = fs::temp_directory_path() / "lumarin_pillow_match";
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Run {
        std::string name;
        Case c;
        ResizeFilter filter;
        TestImage result;
    };
    std::vector<Run> runs;
    {
        // The stream lives in this inner block so that it is closed, and its text flushed, before
        // the script is started.
        std::ofstream cases(dir / "cases.txt");
        int index = 0;
        for (const Case& c : kCases)
            for (ResizeFilter filter : kFilters) {
                // The index is raised here, before it serves as the seed below: case0 is drawn
                // with seed 1, and the 20 sizes by 5 filters end at case99 with seed 100.
                const std::string name = "case" + std::to_string(index++);
                TestImage in = RandomImage(c.w, c.h, static_cast<uint32_t>(index));
                // The source has to be written before Resize, which puts the result into the same
                // record.
                WritePicture(dir / (name + ".rgb"), in.record);
                cases << name << ' ' << c.w << ' ' << c.h << ' ' << c.ow << ' ' << c.oh << ' '
                      << ResizeFilterName(filter) << '\n';
                Resize(in.record, c.ow, c.oh, filter);
                runs.push_back({name, c, filter, TestImage(in)});
            }
    }
    const std::string command = std::string("\"") + LUMARIN_PIL_PYTHON + "\" \"" +
                                LUMARIN_SOURCE_DIR + "/tests/geometry/pillow_resize.py\" \"" +
                                dir.string() + "\"";
    const int rc = std::system(command.c_str());
    // FAIL returns from the test, so the folder is removed before it.
    if (rc != 0) {
        fs::remove_all(dir);
        FAIL() << command << " failed with " << rc;
    }
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name + ": " + std::to_string(run.c.w) + " x " + std::to_string(run.c.h) +
                     " to " + std::to_string(run.c.ow) + " x " + std::to_string(run.c.oh) + " " +
                     ResizeFilterName(run.filter));
        const std::vector<uint8_t> pillow = ReadBytes(dir / (run.name + ".pil.rgb"));
        // A missing file reads as no bytes and stops here, before the loops index into it. For 1 x
        // 1 to 3 x 2 the size must be 3 * 2 * 3 = 18.
        ASSERT_EQ(pillow.size(), static_cast<std::size_t>(run.c.ow) * run.c.oh * 3);
        int largest = 0;
        for (int32_t y = 0; y < run.c.oh; ++y)
            for (int32_t x = 0; x < run.c.ow; ++x)
                for (int c = 0; c < 3; ++c) {
                    // In a result 14 wide, channel 1 of the pixel at x 2, y 1 is byte (1 * 14 + 2)
                    // * 3 + 1 = 49. Held as int so that the difference can be negative.
                    const int p = pillow[(static_cast<std::size_t>(y) * run.c.ow + x) * 3 + c];
                    largest =
                        std::max(largest, std::abs(p - PictureAt(run.result.record, c, x, y)));
                }
        // One check on the largest difference gives one message per case instead of one per pixel.
        EXPECT_LE(largest, run.filter == ResizeFilter::kNearest ? 0 : 1);
    }
    fs::remove_all(dir);
#endif
}

}  // namespace
