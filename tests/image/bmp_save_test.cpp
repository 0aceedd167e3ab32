// SaveBmp and EncodeBmp24: the 24-bit file byte for byte, the round trip
// through LoadBmp, and saves that fail (missing folder, read-only target, full
// disk, a folder in the way), which must report the failure, keep the
// record's headers, leave any existing file as it was and leave no temporary
// file behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "codecs/bmp.h"
#include "image/bmp_file.h"
#include "tests/image/test_support.h"

namespace {

using test_support::BmpParts;
using test_support::HeaderBytes;
using test_support::ReadBytes;
using test_support::SamePlanes;
using test_support::ScopedImage;
using test_support::TempFolder;
using test_support::WidePath;
using test_support::WriteBytes;

// Reads four bytes, lowest first, as BMP headers store them. Each byte is widened to uint32_t
// before its shift, because a byte promoted to int and shifted by 24 could run into the sign bit.
// The index is not checked, so a test asserts the file's size before it reads a field.
uint32_t Le32(const std::vector<uint8_t>& b, std::size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}
// Both bytes are promoted to int, where a shift by 8 cannot overflow, and the sum is narrowed
// back: 0xEF followed by 0xBE gives 0xBEEF.
uint16_t Le16(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// A 24-bit file of the given size with pseudo-random pixels.
BmpParts Random24(int32_t width, int32_t height, unsigned seed) {
    BmpParts parts(width, height, 24);
    // A fixed seed gives the same bytes on every run and platform, since the standard defines the
    // output of mt19937. A failure can therefore be repeated.
    std::mt19937 random(seed);
    // Three bytes per pixel rounded up to a multiple of 4: width 5 gives 15, then 18 / 4 * 4 = 16.
    const int32_t stride = (width * 3 + 3) / 4 * 4;
    // Fills whole rows, so the padding bytes are random as well. With a zero width or height the
    // product is 0 and no pixel byte is added.
    for (int32_t i = 0; i < stride * height; ++i)
        parts.pixels.push_back(static_cast<uint8_t>(random()));
    return parts;
}

// Writes the fixture to folder/name and loads it from there, as the program would.
void LoadFixture(ImageRecord& image, const TempFolder& folder, const std::string& name,
                 const BmpParts& parts) {
    WriteBytes(folder / name, parts.Build());
    // A failed ASSERT_EQ returns from this helper only, not from the test that called it. A
    // successful load also leaves the path in image.path, which a test can then save to.
    ASSERT_EQ(LoadBmp(image, WidePath(folder / name).c_str()), kBmpDecoded);
}

TEST(EncodeBmp24, WritesTheHeadersAndRowsByteForByte) {
    BmpParts parts(2, 2, 8);
    parts.file.bfReserved1 = 7;
    parts.file.bfReserved2 = 8;
    parts.info.biXPelsPerMeter = 100;
    parts.info.biYPelsPerMeter = 200;
    // The colour count of 2 belongs to the 8-bit source. Loading clears it, so the expected 24-bit
    // header holds 0 there, while the reserved fields and the resolution come through unchanged.
    parts.info.biClrUsed = 2;
    parts.Entry(1, 2, 3).Entry(4, 5, 6);
    // Indices 0 and 1 become (1, 2, 3) and (4, 5, 6), written blue first as 3, 2, 1, 6, 5, 4. The
    // 9s are source padding and must not turn up in the output, whose own padding is zero.
    parts.Row({0, 1, 9, 9}).Row({1, 0, 9, 9});
    ScopedImage image;
    ASSERT_EQ(test_support::Decode(*image, parts.Build()), kBmpDecoded);
    // clang-format off
    const std::vector<uint8_t> expected = {
        'B', 'M', 70, 0, 0, 0, 7, 0, 8, 0, 54, 0, 0, 0,  // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,  // size .. compression
        16, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // size image .. important
        3, 2, 1, 6, 5, 4, 0, 0,  // bottom row: blue, green, red per pixel, 2 bytes of padding
        6, 5, 4, 3, 2, 1, 0, 0,
    };
    // clang-format on
    EXPECT_EQ(EncodeBmp24(*image), expected);
}

TEST(SaveBmp, SavedFileLoadsAsTheSamePlanes) {
    TempFolder folder;
    // Widths 1, 2 and 3 need 1, 2 and 3 bytes of padding per row, and the last two sizes have no
    // pixels at all. The first element names std::pair so that the bare braces after it can take
    // the same type.
    for (const auto& [w, h] :
         {std::pair{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 3}, {5, 3}, {127, 64}, {0, 4}, {4, 0}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        ScopedImage image, again;
        // The seed depends on the size, so the pictures differ between rounds: 5 x 3 uses 5 * 131
        // + 3 = 658.
        ASSERT_EQ(test_support::Decode(*image,
                                       Random24(w, h, static_cast<unsigned>(w * 131 + h)).Build()),
                  kBmpDecoded);
        // The folder outlives the loop, so from the second size on each save replaces the file of
        // the round before, including an image without pixels over the 127 x 64 one.
        const std::wstring path = WidePath(folder / "out.bmp");
        ASSERT_EQ(SaveBmp(*image, path.c_str()), BmpSaveResult::kSaved);
        ASSERT_EQ(LoadBmp(*again, path.c_str()), kBmpDecoded);
        EXPECT_TRUE(SamePlanes(*image, *again));
        EXPECT_EQ(HeaderBytes(*image), HeaderBytes(*again))
            << "the record describes the file it saved";
    }
}

TEST(SaveBmp, EightBitFiveWideIsWrittenWith16ByteRows) {
    TempFolder folder;
    BmpParts parts(5, 3, 8);
    // Entry k is (k, k + 1, k + 2), so exchanged channels show as wrong values. The sums wrap to 0
    // near k = 255, but the pixels use only indices 10 to 34.
    for (int k = 0; k < 256; ++k)
        parts.Entry(static_cast<uint8_t>(k), static_cast<uint8_t>(k + 1),
                    static_cast<uint8_t>(k + 2));
    parts.Row({10, 11, 12, 13, 14, 0, 0, 0}).Row({20, 21, 22, 23, 24, 0, 0, 0});
    parts.Row({30, 31, 32, 33, 34, 0, 0, 0});
    ScopedImage image;
    LoadFixture(*image, folder, "in.bmp", parts);
    ASSERT_EQ(SaveBmp(*image, WidePath(folder / "out.bmp").c_str()), BmpSaveResult::kSaved);

    const std::vector<uint8_t> file = ReadBytes(folder / "out.bmp");
    // Stops the test if the size is wrong, since the reads below go up to byte 101, the last of
    // the 102.
    ASSERT_EQ(file.size(), 54u + 16u * 3u);
    EXPECT_EQ(Le32(file, 2), 16u * 3u + 54u);  // bfSize
    EXPECT_EQ(Le32(file, 10), 54u);            // bfOffBits
    EXPECT_EQ(Le32(file, 14), 40u);            // biSize
    EXPECT_EQ(Le16(file, 28), 24u);            // biBitCount
    EXPECT_EQ(Le32(file, 34), 48u);            // biSizeImage
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 5; ++x) {
            // Recomputes the palette index from the position. For row 2, x 3 it is 33, at offset
            // 54 + 32 + 9 = 95, where blue must be 35, green 34 and red 33.
            const auto k = static_cast<uint8_t>(10 * (row + 1) + x);
            const std::size_t at =
                54 + 16 * static_cast<std::size_t>(row) + 3 * static_cast<std::size_t>(x);
            EXPECT_EQ(file[at], k + 2) << row << "," << x;  // blue
            EXPECT_EQ(file[at + 1], k + 1);                 // green
            EXPECT_EQ(file[at + 2], k);                     // red
        }
        // Five pixels fill bytes 0 to 14 of a row, which leaves byte 15 as the only padding.
        EXPECT_EQ(file[54 + 16 * row + 15], 0) << "padding of row " << row;
    }
    // The record now describes the 24-bit file, as the panel shows it.
    EXPECT_EQ(image->infoHeader.biBitCount, 24);
    EXPECT_EQ(image->fileHeader.bfSize, 102u);
    EXPECT_EQ(image->fileHeader.bfOffBits, 54u);
}

TEST(SaveBmp, LongInfoHeaderIsWrittenAsForty) {
    // A 124-byte info header (as in g/pal8v5): the saved file has a 40-byte
    // one and its pixels at 54, and loads as the same picture.
    TempFolder folder;
    BmpParts parts(3, 2, 8);
    parts.info.biSize = 124;
    // 124 - 40 = 84 further header bytes, which put the colour table at 14 + 124 = 138. The filler
    // is not zero and matches no palette value, so it would show if it were read as colours or
    // copied to the output.
    parts.extraInfo.assign(84, 0xC5);
    parts.Entry(1, 2, 3).Entry(4, 5, 6).Entry(7, 8, 9);
    parts.Row({0, 1, 2, 0}).Row({2, 1, 0, 0});
    ScopedImage image, again;
    LoadFixture(*image, folder, "v5.bmp", parts);
    ASSERT_EQ(SaveBmp(*image, WidePath(folder / "out.bmp").c_str()), BmpSaveResult::kSaved);
    const std::vector<uint8_t> file = ReadBytes(folder / "out.bmp");
    ASSERT_EQ(file.size(), 54u + 12u * 2u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(file[54], 3);  // blue of entry 0, straight after the headers
    // Loading keeps biSize as read, here 124, so the 40 comes from the save updating the record.
    EXPECT_EQ(image->infoHeader.biSize, 40u);
    ASSERT_EQ(LoadBmp(*again, WidePath(folder / "out.bmp").c_str()), kBmpDecoded);
    EXPECT_TRUE(SamePlanes(*image, *again));
}

TEST(SaveBmp, Pal8v5FromTheSuiteIsWrittenWithA40ByteHeader) {
    SKIP_WITHOUT_BMPSUITE();
    TempFolder folder;
    ScopedImage image, again;
    ASSERT_EQ(LoadBmp(*image, test_support::BmpsuiteFile("g/pal8v5.bmp").c_str()), kBmpDecoded);
    // Confirms that the input really has the long header; otherwise the 40 found in the saved file
    // would prove nothing about shortening it.
    ASSERT_EQ(image->infoHeader.biSize, 124u);
    ASSERT_EQ(SaveBmp(*image, WidePath(folder / "out.bmp").c_str()), BmpSaveResult::kSaved);
    const std::vector<uint8_t> file = ReadBytes(folder / "out.bmp");
    EXPECT_EQ(file.size(), 54u + 384u * 64u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 10), 54u);
    ASSERT_EQ(LoadBmp(*again, WidePath(folder / "out.bmp").c_str()), kBmpDecoded);
    EXPECT_TRUE(SamePlanes(*image, *again));
}

TEST(SaveBmp, SignatureReservedFieldsAndTheRestAreWrittenAsHeld) {
    TempFolder folder;
    // The fields are changed before the fixture is built, so they reach the record through a real
    // file and LoadBmp.
    BmpParts parts = Random24(3, 2, 5);
    parts.file.bfType = 0x5958;  // "XY"
    parts.file.bfReserved1 = 0xBEEF;
    parts.file.bfReserved2 = 0x1234;
    parts.info.biPlanes = 3;
    parts.info.biXPelsPerMeter = -5;
    parts.info.biYPelsPerMeter = 77777;
    ScopedImage image;
    LoadFixture(*image, folder, "in.bmp", parts);
    ASSERT_EQ(SaveBmp(*image, WidePath(folder / "out.bmp").c_str()), BmpSaveResult::kSaved);
    const std::vector<uint8_t> file = ReadBytes(folder / "out.bmp");
    // The field checks read no further than byte 45, so a complete 54-byte header is enough for
    // them.
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file[0], 'X');
    EXPECT_EQ(file[1], 'Y');
    EXPECT_EQ(Le16(file, 6), 0xBEEF);
    EXPECT_EQ(Le16(file, 8), 0x1234);
    EXPECT_EQ(Le16(file, 26), 3);
    // The negative resolution lies in the file as 0xFFFFFFFB; the cast to a signed type turns it
    // back into -5.
    EXPECT_EQ(static_cast<int32_t>(Le32(file, 38)), -5);
    EXPECT_EQ(static_cast<int32_t>(Le32(file, 42)), 77777);
}

TEST(SaveBmp, SavingOverTheLoadedFileReplacesIt) {
    TempFolder folder;
    BmpParts parts(4, 2, 4);
    for (int k = 0; k < 16; ++k) parts.Entry(static_cast<uint8_t>(16 * k), 0x10, 0x20);
    // Each nibble is an index, the high one first: the bottom row 0x01, 0x23 has indices 0, 1, 2,
    // 3 and thus red values 0, 16, 32, 48.
    parts.Row({0x01, 0x23, 0, 0}).Row({0x45, 0x67, 0, 0});
    ScopedImage image, again;
    LoadFixture(*image, folder, "same.bmp", parts);
    // 0x99 is 153, not a multiple of 16, so no palette entry has this red. Reloading it proves
    // that the planes were written and the old file was not simply left in place.
    image->red[0] = 0x99;  // a processed image
    // The destination is the record's own path buffer, filled by the load, so the save has to cope
    // with an argument that points into the record it updates.
    ASSERT_EQ(SaveBmp(*image, image->path), BmpSaveResult::kSaved);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"same.bmp"});
    const std::vector<uint8_t> file = ReadBytes(folder / "same.bmp");
    ASSERT_EQ(file.size(), 54u + 12u * 2u);
    EXPECT_EQ(Le16(file, 28), 24u);
    ASSERT_EQ(LoadBmp(*again, image->path), kBmpDecoded);
    EXPECT_TRUE(SamePlanes(*image, *again));
}

TEST(SaveBmp, EveryLoadableSuiteFileSurvivesTheRoundTrip) {
    SKIP_WITHOUT_BMPSUITE();
    TempFolder folder;
    const std::wstring out = WidePath(folder / "out.bmp");
    // Counts the files that were really tested. Without the check after the loop, a decoder that
    // refused everything would pass, because refused files are skipped.
    int loaded = 0;
    for (const char* dir : {"g", "q", "b"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(test_support::BmpsuiteFile(dir))) {
            const std::string name = std::string(dir) + "/" + entry.path().filename().string();
            ScopedImage image, again;
            // A file that does not load is no failure here; this test covers only what a save does
            // with an image that was decoded.
            if (LoadBmp(*image, test_support::BmpsuiteFile(name).c_str()) != kBmpDecoded) continue;
            SCOPED_TRACE(name);
            ++loaded;
            ASSERT_EQ(SaveBmp(*image, out.c_str()), BmpSaveResult::kSaved);
            ASSERT_EQ(LoadBmp(*again, out.c_str()), kBmpDecoded);
            EXPECT_TRUE(SamePlanes(*image, *again));
        }
    }
    EXPECT_GT(loaded, 30);
}

// Saves that fail. Each case prepares the folder and names the target; the
// save must report the failure and change nothing.
class WriteLimit {
  public:
    // The limit is state shared by the whole program, not by one record, so it is tied to the
    // lifetime of this object.
    explicit WriteLimit(std::size_t bytes) { SetWriteLimitForTesting(bytes); }
    // Lifts the limit even when a failed ASSERT leaves the test early; otherwise later saves in
    // the same run would fail too.
    ~WriteLimit() { SetWriteLimitForTesting(SIZE_MAX); }
};

struct FailureCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool existingTarget;     // an older file lies at the target's path
    // Needs existingTarget as well: changing the permissions of a file that is not there throws.
    bool readOnly;           // ... and it is read-only
    bool targetIsFolder;     // a folder lies at the target's path
    bool missingFolder;      // the target's folder does not exist
    std::size_t writeLimit;  // SIZE_MAX: no simulated full disk
    BmpSaveResult expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase. Without it, a failure message would print the struct as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedSave : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedSave, ReportsAndChangesNothing) {
    const FailureCase c = GetParam();
    TempFolder folder;
    const std::vector<uint8_t> old = Random24(3, 3, 1).Build();
    std::filesystem::path target = folder / "target.bmp";
    if (c.missingFolder) target = folder / "missing" / "target.bmp";
    if (c.existingTarget) WriteBytes(target, old);
    // Comes after the old file is written, since it could not be written once the permission is
    // gone.
    if (c.readOnly) {
        std::filesystem::permissions(target,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    if (c.targetIsFolder) std::filesystem::create_directory(target);
    // Taken after the folder is prepared and before the save, so any difference later is the
    // save's doing.
    const std::vector<std::string> before = folder.Names();

    ScopedImage image;
    // Decoded from memory, so no source file appears in the folder. Rows of 600 bytes times 100
    // plus 54 make a 60054-byte output, far above each simulated limit: 20 ends inside the headers
    // and 1000 inside the pixels.
    ASSERT_EQ(test_support::Decode(*image, Random24(200, 100, 2).Build()), kBmpDecoded);
    const std::vector<uint8_t> headers = HeaderBytes(*image);
    const int32_t rowStride = image->rowStride;
    BmpSaveResult result;
    {
        // The block ends the limit right after the save, before the checks below. Cases without a
        // simulated full disk pass SIZE_MAX, which changes nothing.
        WriteLimit limit(c.writeLimit);
        result = SaveBmp(*image, WidePath(target).c_str());
    }
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(HeaderBytes(*image), headers) << "a failed save must not touch the record";
    EXPECT_EQ(image->rowStride, rowStride);
    EXPECT_EQ(folder.Names(), before) << "no temporary file may be left behind";
    // Three outcomes are possible: an old file must keep its bytes, a folder in the way is covered
    // by the comparison of names, and otherwise nothing may exist at the target.
    if (c.existingTarget) {
        EXPECT_EQ(ReadBytes(target), old) << "the old file must stay as it was";
    } else if (!c.targetIsFolder) {
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSave,
                         ::testing::Values(FailureCase{"MissingFolder", false, false, false, true,
                                                       SIZE_MAX, BmpSaveResult::kCannotCreate},
                                           FailureCase{"ReadOnlyTarget", true, true, false, false,
                                                       SIZE_MAX, BmpSaveResult::kCannotCreate},
                                           FailureCase{"FolderInTheWay", false, false, true, false,
                                                       SIZE_MAX, BmpSaveResult::kCannotCreate},
                                           FailureCase{"DiskFullOverAnOldFile", true, false, false,
                                                       false, 1000, BmpSaveResult::kWriteFailed},
                                           FailureCase{"DiskFullInTheHeaders", true, false, false,
                                                       false, 20, BmpSaveResult::kWriteFailed},
                                           FailureCase{"DiskFullAtOnce", true, false, false, false,
                                                       0, BmpSaveResult::kWriteFailed},
                                           FailureCase{"DiskFullNewFile", false, false, false,
                                                       false, 1000, BmpSaveResult::kWriteFailed}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SaveBmp, WriteLimitOfExactlyTheFileSizeStillSaves) {
    // The boundary of the simulated full disk: the last byte fits.
    TempFolder folder;
    ScopedImage image;
    ASSERT_EQ(test_support::Decode(*image, Random24(3, 3, 9).Build()), kBmpDecoded);
    // Three pixels take 9 bytes, padded to 12, so the size is 54 + 12 * 3 = 90. Asking the encoder
    // keeps the limit exact if the fixture's dimensions change.
    const std::size_t size = EncodeBmp24(*image).size();
    WriteLimit limit(size);
    EXPECT_EQ(SaveBmp(*image, WidePath(folder / "out.bmp").c_str()), BmpSaveResult::kSaved);
    EXPECT_EQ(ReadBytes(folder / "out.bmp").size(), size);
}

}  // namespace
