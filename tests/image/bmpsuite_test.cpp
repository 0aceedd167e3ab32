// The BMP Suite's README table as a test: every file of the suite gets the
// outcome its row gives, and every file that must load shows the picture an
// independent decoder sees (bmpsuite_expected.inc, made by
// make_bmpsuite_expected.py with ImageMagick). Files whose row says only
// "loads without error" must load, with planes of the header's size, and stay
// inside their buffers (the sanitizer build checks that part).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "codecs/bmp.h"
#include "tests/image/test_support.h"

namespace {

using test_support::BmpsuiteFile;
using test_support::ScopedImage;

// Filled by position from the included table, so the order of these members has to stay the order
// of the values there. ExpectedFor looks entries up by file, written as "folder/name.bmp", the
// form SuiteFiles gives.
struct Expected {
    const char* file;
    int32_t width;
    int32_t height;
    // Crc32 over the picture as packed R, G, B bytes, top row first and without row padding, as
    // TopDownRgb returns them.
    uint32_t crc;
};

constexpr Expected kExpected[] = {
#include "tests/image/bmpsuite_expected.inc"
};

enum class Outcome {
    kLoads,        // loads, and the planes hold the picture
    kLoadsSafely,  // loads; fields that are wrong may give odd colours
    kRefused,      // refused as unsupported or malformed, without planes
};

// One row of the README table. A name ending in '*' stands for every file of
// that folder whose name starts with what precedes it.
struct SuiteRow {
    // Doubles as the parameter's test name in the instantiation below, so it has to be unique
    // among the rows and made of letters, digits and underscores, as googletest demands.
    const char* why;
    Outcome outcome;
    // Written without ".bmp": Matching appends it to a plain name and compares a starred one as a
    // prefix.
    std::vector<std::string> names;
};

// googletest finds this overload by argument-dependent lookup and prints the row's name in
// messages instead of the bytes of the struct.
void PrintTo(const SuiteRow& row, std::ostream* os) {
    *os << row.why;
}

// The static is built on the first call, so the parameterized suite, which asks for the rows while
// tests are being registered, finds them complete whatever the order of initialization. Later
// calls return the same vector.
const std::vector<SuiteRow>& Rows() {
    static const std::vector<SuiteRow> rows = {
        {"Plain1To32Bit",
         Outcome::kLoads,
         {"g/pal1", "g/pal1bg", "g/pal1wb", "g/pal4", "g/pal4gs", "g/pal8-0", "g/pal8", "g/pal8gs",
          "g/pal8nonsquare", "g/pal8w124", "g/pal8w125", "g/pal8w126", "g/rgb24", "g/rgb24pal",
          "g/rgb32"}},
        {"LongInfoHeaderTableAfterIt", Outcome::kLoads, {"g/pal8v4", "g/pal8v5"}},
        {"PixelsFromOffBitsClrUsedIgnoredFourthByteIgnored",
         Outcome::kLoads,
         {"q/pal8offs", "q/pal8oversizepal", "q/rgb24largepal", "q/rgb32fakealpha", "q/pal1p1",
          "q/pal8os2v2-40sz"}},
        {"Compressed",
         Outcome::kRefused,
         {"g/pal4rle", "g/pal8rle", "q/pal4rle*", "q/pal8rle*", "q/rgb24rle24", "b/badrle*"}},
        {"SixteenBit", Outcome::kRefused, {"g/rgb16*", "q/rgb16*", "q/rgba16*", "b/rgb16-880"}},
        {"BitFieldsOrOtherCompression",
         Outcome::kRefused,
         {"g/rgb32bf", "g/rgb32bfdef", "q/rgb32-*", "q/rgba32*", "q/rgb32h52", "q/pal1huffmsb"}},
        {"UnsupportedDepth",
         Outcome::kRefused,
         {"q/pal2", "q/pal2color", "q/rgba64", "b/badbitcount"}},
        {"Os2Header",
         Outcome::kRefused,
         {"g/pal8os2", "q/pal8os2-hs", "q/pal8os2-sz", "q/pal8os2sp"}},
        {"TopDown", Outcome::kRefused, {"g/pal8topdown", "b/rletopdown"}},
        {"NegativeWidth", Outcome::kRefused, {"b/badwidth"}},
        {"SizesBeyond32Bits", Outcome::kRefused, {"b/reallybig"}},
        {"PixelDataCutShort", Outcome::kRefused, {"b/shortfile"}},
        {"WrongFieldsKeptOrIgnored",
         Outcome::kLoadsSafely,
         {"b/badbitssize", "b/baddens1", "b/baddens2", "b/badfilesize", "b/badplanes",
          "b/badpalettesize", "b/badheadersize", "b/pal8badindex", "q/pal8os2v2", "q/pal8os2v2-sz",
          "q/pal8os2v2-16"}},
    };
    return rows;
}

std::filesystem::path SuitePath(const std::string& name) {
    return BmpsuiteFile(name);
}

// Every "folder/name.bmp" of the suite.
std::set<std::string> SuiteFiles() {
    std::set<std::string> files;
    for (const char* folder : {"g", "q", "b"}) {
        // The iterator does not descend into subfolders, and the extension is compared with its
        // case, so a name ending in ".BMP" would not be listed.
        for (const auto& entry : std::filesystem::directory_iterator(SuitePath(folder))) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && entry.path().extension() == ".bmp")
                files.insert(std::string(folder) + "/" + name);
        }
    }
    return files;
}

// A plain name matches one file at most: "g/pal8" gives "g/pal8.bmp" and not "g/pal8gs.bmp".
// "q/pal4rle*" gives each file that starts with "q/pal4rle". Without a match the result is empty,
// and a loop over it checks nothing; the first test below is what reports such a name.
std::vector<std::string> Matching(const std::string& pattern, const std::set<std::string>& files) {
    std::vector<std::string> matches;
    if (!pattern.empty() && pattern.back() == '*') {
        const std::string prefix = pattern.substr(0, pattern.size() - 1);
        for (const std::string& file : files)
            if (file.compare(0, prefix.size(), prefix) == 0) matches.push_back(file);
    } else if (files.count(pattern + ".bmp") != 0) {
        matches.push_back(pattern + ".bmp");
    }
    return matches;
}

// Points into the static table, so the result outlives the call; null when the table has no entry
// for the file.
const Expected* ExpectedFor(const std::string& file) {
    for (const Expected& e : kExpected)
        if (file == e.file) return &e;
    return nullptr;
}

TEST(BmpSuite, EveryFileHasExactlyOneRowAndEveryRowNamesFilesThatExist) {
    SKIP_WITHOUT_BMPSUITE();
    const std::set<std::string> files = SuiteFiles();
    std::map<std::string, int> rowsPerFile;
    for (const SuiteRow& row : Rows()) {
        for (const std::string& name : row.names) {
            const std::vector<std::string> matches = Matching(name, files);
            EXPECT_FALSE(matches.empty()) << name << " (row " << row.why << ") matches no file";
            for (const std::string& file : matches) ++rowsPerFile[file];
        }
    }
    // Goes over the files on disk rather than over the map, because a file that no row names has
    // no entry there. operator[] then makes one with 0, so a forgotten file fails here just as one
    // counted twice does.
    for (const std::string& file : files)
        EXPECT_EQ(rowsPerFile[file], 1) << file << " must be in exactly one row";
}

TEST(BmpSuite, ExpectedPixelsCoverExactlyTheFilesThatMustLoadIntact) {
    SKIP_WITHOUT_BMPSUITE();
    const std::set<std::string> files = SuiteFiles();
    std::set<std::string> mustLoad;
    for (const SuiteRow& row : Rows())
        if (row.outcome == Outcome::kLoads)
            for (const std::string& name : row.names)
                for (const std::string& file : Matching(name, files)) mustLoad.insert(file);
    std::set<std::string> listed;
    for (const Expected& e : kExpected) listed.insert(e.file);
    // Comparing whole sets catches both directions: a kLoads file without expected pixels, and an
    // expected entry whose file is no longer in a kLoads row.
    EXPECT_EQ(mustLoad, listed) << "run make_bmpsuite_expected.py again";
}

class BmpSuiteRow : public ::testing::TestWithParam<SuiteRow> {};

TEST_P(BmpSuiteRow, EveryFileGetsTheRowsOutcome) {
    SKIP_WITHOUT_BMPSUITE();
    const SuiteRow& row = GetParam();
    const std::set<std::string> files = SuiteFiles();
    for (const std::string& name : row.names) {
        for (const std::string& file : Matching(name, files)) {
            SCOPED_TRACE(file);
            ScopedImage image;
            const BmpLoadResult result = LoadBmp(*image, BmpsuiteFile(file).c_str());
            if (row.outcome == Outcome::kRefused) {
                EXPECT_EQ(result, kBmpRefused);
                EXPECT_EQ(image->red, nullptr);
                EXPECT_EQ(image->green, nullptr);
                EXPECT_EQ(image->blue, nullptr);
                continue;
            }
            // A fatal assertion leaves the whole test, so one file that does not load ends its
            // row. The lines after it read the planes and need them there.
            ASSERT_EQ(result, kBmpDecoded);
            const BmpInfoHeader& info = image->infoHeader;
            ASSERT_NE(image->red, nullptr);
            ASSERT_NE(image->green, nullptr);
            ASSERT_NE(image->blue, nullptr);
            // Rows of three bytes a pixel, rounded up to a multiple of 4: 125 pixels take 375
            // bytes, and (375 + 3) / 4 * 4 = 376.
            EXPECT_EQ(image->rowStride, (info.biWidth * 3 + 3) / 4 * 4);
            EXPECT_EQ(info.biSizeImage, static_cast<uint32_t>(image->rowStride * info.biHeight));
            EXPECT_EQ(info.biClrUsed, 0u);
            EXPECT_EQ(info.biClrImportant, 0u);
            // Built before the kLoadsSafely exit, so files with wrong fields have their picture
            // read out and its size checked too; only the comparison with expected pixels is left
            // out for them.
            const std::vector<uint8_t> rgb = test_support::TopDownRgb(*image);
            ASSERT_EQ(rgb.size(), PixelCount(*image) * 3);
            if (row.outcome == Outcome::kLoadsSafely) continue;

            const Expected* expected = ExpectedFor(file);
            ASSERT_NE(expected, nullptr) << "no expected pixels; run make_bmpsuite_expected.py";
            EXPECT_EQ(info.biWidth, expected->width);
            EXPECT_EQ(info.biHeight, expected->height);
            EXPECT_EQ(test_support::Crc32(rgb.data(), rgb.size()), expected->crc)
                << "the planes differ from the independent decoder's pixels";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReadmeTable, BmpSuiteRow, ::testing::ValuesIn(Rows()),
                         [](const auto& p) { return std::string(p.param.why); });

}  // namespace
