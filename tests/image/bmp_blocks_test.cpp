// Reading and writing by blocks: the decoder through sources that hand out
// small blocks (rows that are not a multiple of the block, a block smaller
// than a row, images much larger than one block), files that end early or
// fail while being read, and SaveBmp's block writer against a plain encoder
// that builds the whole file in memory, as the writer did before it wrote by
// blocks. ReadWholeFile, now built on the same file access, too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codecs/bmp.h"
#include "codecs/bmp_source.h"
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

// A source over a file in memory that copies each block into a heap buffer of
// exactly the requested size, so that under the sanitizers a decoder reading
// past what it asked for fails; it checks each request and can fail the
// read numbered failAt (counted from 0), as a file that shrank would.
class CheckedSource : public BmpSource {
  public:
    CheckedSource(const std::vector<uint8_t>& file, std::size_t blockBytes, int failAt = -1)
        : file_(file), blockBytes_(blockBytes), failAt_(failAt) {}
    uint64_t Size() const override { return file_.size(); }
    std::size_t BlockSize() const override { return blockBytes_; }
    const uint8_t* Read(uint64_t offset, std::size_t size) override {
        EXPECT_LE(size, blockBytes_) << "a read larger than the block";
        EXPECT_LE(offset + size, file_.size()) << "a read past the end of the file";
        if (offset + size > file_.size()) return nullptr;
        ends.push_back(offset + size);
        if (reads++ == failAt_) return nullptr;
        block_.reset(new uint8_t[size == 0 ? 1 : size]);
        if (size > 0) std::memcpy(block_.get(), file_.data() + offset, size);
        return block_.get();
    }

    int reads = 0;
    std::vector<uint64_t> ends;  // where each read ended

  private:
    const std::vector<uint8_t>& file_;
    std::size_t blockBytes_;
    int failAt_;
    std::unique_ptr<uint8_t[]> block_;
};

int64_t FileRowBytes(int32_t width, uint16_t bitCount) {
    if (bitCount == 32) return int64_t{width} * 4;
    return (int64_t{width} * bitCount + 31) / 32 * 4;
}

// A file of the given size and depth with random pixels (padding too) and,
// up to 8 bits, a random full colour table.
BmpParts RandomFile(int32_t width, int32_t height, uint16_t bitCount, unsigned seed) {
    BmpParts parts(width, height, bitCount);
    std::mt19937 random(seed);
    if (bitCount <= 8)
        for (int k = 0; k < (1 << bitCount); ++k)
            parts.Entry(static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                        static_cast<uint8_t>(random()), static_cast<uint8_t>(random()));
    const int64_t bytes = FileRowBytes(width, bitCount) * height;
    for (int64_t i = 0; i < bytes; ++i) parts.pixels.push_back(static_cast<uint8_t>(random()));
    return parts;
}

struct BlockCase {
    int32_t width;
    int32_t height;
    uint16_t bitCount;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << "x" << c.bitCount;
}

// Block sizes around the file's row size (rowBytes - 1 puts every row but the
// first across two blocks; below one row the span path takes over) and far
// from it.
std::vector<std::size_t> BlockSizesFor(int64_t rowBytes) {
    std::vector<std::size_t> sizes = {kBmpMinBlockBytes, 65, 100, 1000, 4096};
    for (const int64_t near :
         {rowBytes - 1, rowBytes, rowBytes + 1, 2 * rowBytes - 1, 3 * rowBytes + 5})
        if (near >= static_cast<int64_t>(kBmpMinBlockBytes))
            sizes.push_back(static_cast<std::size_t>(near));
    return sizes;
}

class DecodeByBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(DecodeByBlocks, GivesWhatOneBlockGivesAndReadsOnlyWhatItAsks) {
    const BlockCase c = GetParam();
    const std::vector<uint8_t> file =
        RandomFile(c.width, c.height, c.bitCount, static_cast<unsigned>(c.width * 7 + c.height))
            .Build();
    ScopedImage whole;
    ASSERT_EQ(test_support::Decode(*whole, file), kBmpDecoded);
    for (const std::size_t block : BlockSizesFor(FileRowBytes(c.width, c.bitCount))) {
        SCOPED_TRACE("block of " + std::to_string(block) + " bytes");
        CheckedSource source(file, block);
        ScopedImage image;
        ASSERT_EQ(DecodeBmp(*image, source), kBmpDecoded);
        EXPECT_TRUE(SamePlanes(*image, *whole));
        EXPECT_EQ(HeaderBytes(*image), HeaderBytes(*whole));
        EXPECT_EQ(image->rowStride, whole->rowStride);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeByBlocks,
    ::testing::Values(BlockCase{1, 1, 24}, BlockCase{7, 5, 24}, BlockCase{21, 9, 24},
                      BlockCase{22, 3, 24}, BlockCase{333, 7, 24}, BlockCase{1000, 3, 24},
                      BlockCase{5, 17, 32}, BlockCase{17, 4, 32}, BlockCase{401, 3, 32},
                      BlockCase{3, 9, 8}, BlockCase{67, 5, 8}, BlockCase{1001, 2, 8},
                      BlockCase{5, 7, 4}, BlockCase{129, 3, 4}, BlockCase{1999, 2, 4},
                      BlockCase{9, 4, 1}, BlockCase{513, 3, 1}, BlockCase{4099, 2, 1}),
    [](const auto& p) {
        return std::to_string(p.param.width) + "x" + std::to_string(p.param.height) + "x" +
               std::to_string(p.param.bitCount);
    });

TEST(DecodeBmp, FileTooShortForItsRowsIsRefusedWithoutReadingAnyPixel) {
    // Cut in the last row, in the first row, at the pixels' start and in the
    // colour table: the size check refuses before the planes exist, so the
    // only reads are of the headers and the table.
    const std::vector<uint8_t> full = RandomFile(50, 20, 8, 3).Build();
    const std::size_t pixelsAt = 54 + 256 * 4;
    for (const std::size_t cut :
         {full.size() - 1, full.size() - 52, pixelsAt + 10, pixelsAt, std::size_t{54 + 100}}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const std::vector<uint8_t> file(full.begin(), full.begin() + static_cast<long>(cut));
        CheckedSource source(file, 100);
        ScopedImage image;
        EXPECT_EQ(DecodeBmp(*image, source), kBmpRefused);
        EXPECT_EQ(image->red, nullptr);
        for (const uint64_t end : source.ends) EXPECT_LE(end, 54u) << "read beyond the headers";
    }
}

TEST(DecodeBmp, SourceThatFailsPartWayGivesCannotOpenAndNoPlanes) {
    // Read 0 is the headers, 1 .. 11 the colour table in blocks of 100
    // bytes, the rest the rows. A leak of the planes fails the sanitizer build.
    const std::vector<uint8_t> file = RandomFile(50, 20, 8, 4).Build();
    CheckedSource count(file, 100);
    ScopedImage decoded;
    ASSERT_EQ(DecodeBmp(*decoded, count), kBmpDecoded);
    ASSERT_GT(count.reads, 13);
    for (const int failAt : {0, 5, 11, 12, count.reads - 1}) {
        SCOPED_TRACE("read " + std::to_string(failAt) + " fails");
        CheckedSource source(file, 100, failAt);
        ScopedImage image;
        EXPECT_EQ(DecodeBmp(*image, source), kBmpCannotOpen);
        EXPECT_EQ(image->red, nullptr);
        EXPECT_EQ(image->green, nullptr);
        EXPECT_EQ(image->blue, nullptr);
    }
}

TEST(LoadBmp, FileMuchLargerThanOneBlockLoadsAsFromMemory) {
    // 700 x 600 x 24 bits is 1.2 MiB: more than one default block, and rows
    // of 2100 bytes that do not divide it.
    TempFolder folder;
    const std::vector<uint8_t> file = RandomFile(700, 600, 24, 11).Build();
    WriteBytes(folder / "big.bmp", file);
    ScopedImage fromMemory;
    ASSERT_EQ(test_support::Decode(*fromMemory, file), kBmpDecoded);
    for (const std::size_t block :
         {kBmpBlockBytes, std::size_t{5000}, std::size_t{2099}, std::size_t{64}}) {
        SCOPED_TRACE("block of " + std::to_string(block) + " bytes");
        ScopedImage image;
        ASSERT_EQ(LoadBmp(*image, WidePath(folder / "big.bmp").c_str(), block), kBmpDecoded);
        EXPECT_TRUE(SamePlanes(*image, *fromMemory));
        EXPECT_EQ(HeaderBytes(*image), HeaderBytes(*fromMemory));
    }
}

TEST(LoadBmp, FileEndingMidRowIsRefused) {
    TempFolder folder;
    const std::vector<uint8_t> full = RandomFile(301, 40, 24, 12).Build();
    for (const std::size_t cut : {full.size() - 1, full.size() - 500, std::size_t{54 + 7}}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        WriteBytes(folder / "cut.bmp",
                   std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
        for (const std::size_t block : {kBmpBlockBytes, std::size_t{100}}) {
            ScopedImage image;
            EXPECT_EQ(LoadBmp(*image, WidePath(folder / "cut.bmp").c_str(), block), kBmpRefused);
            EXPECT_EQ(image->red, nullptr);
        }
    }
}

TEST(LoadBmp, EverySuiteFileGivesTheSameOutcomeInSmallBlocks) {
    // Real files: long info headers, colour tables at odd places, pixel data
    // at odd offsets, truncated and oversized files.
    SKIP_WITHOUT_BMPSUITE();
    int compared = 0;
    int decoded = 0;
    for (const char* dir : {"g", "q", "b"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(test_support::BmpsuiteFile(dir))) {
            const std::string name = std::string(dir) + "/" + entry.path().filename().string();
            SCOPED_TRACE(name);
            const std::wstring path = test_support::BmpsuiteFile(name);
            ScopedImage expected;
            const BmpLoadResult result = test_support::Decode(*expected, ReadBytes(entry.path()));
            for (const std::size_t block : {std::size_t{64}, std::size_t{1000}}) {
                ScopedImage image;
                ASSERT_EQ(LoadBmp(*image, path.c_str(), block), result);
                EXPECT_EQ(HeaderBytes(*image), HeaderBytes(*expected));
                if (result == kBmpDecoded) {
                    EXPECT_TRUE(SamePlanes(*image, *expected));
                }
            }
            ++compared;
            if (result == kBmpDecoded) ++decoded;
        }
    }
    EXPECT_GT(compared, 80);
    EXPECT_GT(decoded, 30);
}

TEST(ReadWholeFile, ReadsEveryByteAndRefusesAFolderOrAMissingFile) {
    TempFolder folder;
    std::vector<uint8_t> bytes(3 * kBmpBlockBytes + 17);
    std::mt19937 random(8);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    WriteBytes(folder / "data.bin", bytes);
    std::vector<uint8_t> read;
    ASSERT_EQ(ReadWholeFile(WidePath(folder / "data.bin").c_str(), read), FileReadResult::kRead);
    EXPECT_EQ(read, bytes);
    std::filesystem::create_directory(folder / "sub");
    EXPECT_EQ(ReadWholeFile(WidePath(folder / "sub").c_str(), read), FileReadResult::kCannotOpen);
    EXPECT_EQ(ReadWholeFile(WidePath(folder / "missing").c_str(), read),
              FileReadResult::kCannotOpen);
}

// The whole 24-bit file built in memory, zero-filled and then filled row by
// row: the form SaveBmp wrote before it wrote by blocks.
std::vector<uint8_t> WholeFileEncoding(const ImageRecord& image) {
    BmpFileHeader fileHeader;
    BmpInfoHeader infoHeader;
    HeadersFor24BitSave(image, fileHeader, infoHeader);
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    const auto stride = static_cast<std::size_t>(image.rowStride);
    std::vector<uint8_t> bytes(54 + stride * static_cast<std::size_t>(h), 0);
    WriteBmpFileHeader(fileHeader, bytes.data());
    WriteBmpInfoHeader(infoHeader, bytes.data() + 14);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                  static_cast<std::size_t>(x);
            uint8_t* out = bytes.data() + 54 + static_cast<std::size_t>(y) * stride +
                           3 * static_cast<std::size_t>(x);
            out[0] = image.blue[i];
            out[1] = image.green[i];
            out[2] = image.red[i];
        }
    }
    return bytes;
}

TEST(SaveBmp, EveryBlockSizeWritesTheBytesOfTheWholeFileEncoding) {
    // Sizes whose padding is 0, 1, 2 and 3 bytes; blocks smaller than a row,
    // the size of a row and around it, and more than the file. With blocks
    // of 64 bytes, 42 and 63 pixels make the last span of a row a full one
    // followed by its padding.
    TempFolder folder;
    const std::wstring out = WidePath(folder / "out.bmp");
    const std::vector<std::pair<int32_t, int32_t>> sizes = {{1, 1},   {4, 3},    {5, 2},  {6, 7},
                                                            {7, 5},   {30, 4},   {42, 3}, {63, 2},
                                                            {101, 9}, {1000, 3}, {0, 3},  {3, 0}};
    for (const auto& [w, h] : sizes) {
        ScopedImage image;
        ASSERT_EQ(test_support::Decode(*image,
                                       RandomFile(w, h, 24, static_cast<unsigned>(w + h)).Build()),
                  kBmpDecoded);
        const std::vector<uint8_t> expected = WholeFileEncoding(*image);
        ASSERT_EQ(EncodeBmp24(*image), expected);
        const std::size_t stride = static_cast<std::size_t>(image->rowStride);
        for (const std::size_t block :
             {std::size_t{64}, std::size_t{65}, std::size_t{100}, stride - 1, stride, stride + 1,
              2 * stride + 54, expected.size(), kBmpBlockBytes}) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", block of " +
                         std::to_string(block));
            ScopedImage copy;
            CopyImage(*copy, *image);
            ASSERT_EQ(SaveBmp(*copy, out.c_str(), block), BmpSaveResult::kSaved);
            EXPECT_EQ(ReadBytes(folder / "out.bmp"), expected);
        }
    }
}

TEST(SaveBmp, FullDiskInALaterBlockChangesNothing) {
    // With blocks of 100 bytes the failing write is one of many: what was
    // written before it must go with the temporary file.
    TempFolder folder;
    ScopedImage image;
    ASSERT_EQ(test_support::Decode(*image, RandomFile(40, 10, 24, 5).Build()), kBmpDecoded);
    const std::vector<uint8_t> old = RandomFile(2, 2, 24, 6).Build();
    const std::filesystem::path target = folder / "target.bmp";
    const std::vector<uint8_t> headers = HeaderBytes(*image);
    const std::size_t size = WholeFileEncoding(*image).size();
    for (const std::size_t limit :
         {std::size_t{54}, std::size_t{99}, std::size_t{100}, std::size_t{777}, size - 1}) {
        SCOPED_TRACE("disk full after " + std::to_string(limit) + " bytes");
        WriteBytes(target, old);
        SetWriteLimitForTesting(limit);
        const BmpSaveResult result = SaveBmp(*image, WidePath(target).c_str(), 100);
        SetWriteLimitForTesting(SIZE_MAX);
        EXPECT_EQ(result, BmpSaveResult::kWriteFailed);
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"target.bmp"});
        EXPECT_EQ(HeaderBytes(*image), headers);
    }
}

}  // namespace
