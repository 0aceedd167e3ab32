// ResetImage, ClearImage, CopyImage, RestoreOriginal and the bounded path copy.
#include "image/image_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/memory.h"

namespace {

// Each plane counts up from its own start, wrapping at 256: seed 11 starts red at 11, green at 33
// and blue at 77, so mixed-up planes show. The caller owns the planes and must release them with
// ClearImage.
ImageRecord MakeImage(int32_t width, int32_t height, uint8_t seed) {
    ImageRecord record;
    ResetImage(record);
    SetImageSize(record, width, height);
    const std::size_t n = PixelCount(record);
    record.red = AllocateBytes(n);
    record.green = AllocateBytes(n);
    record.blue = AllocateBytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        record.red[i] = static_cast<uint8_t>(seed + i);
        record.green[i] = static_cast<uint8_t>(seed * 3 + i);
        record.blue[i] = static_cast<uint8_t>(seed * 7 + i);
    }
    return record;
}

// The counts are compared first, so memcmp never reads past the smaller image. Only the number of
// pixels counts, not the shape: 2 x 3 and 3 x 2 pass as equal, so a test that cares checks the
// width and height itself.
bool PlanesEqual(const ImageRecord& a, const ImageRecord& b) {
    const std::size_t n = PixelCount(a);
    return n == PixelCount(b) && std::memcmp(a.red, b.red, n) == 0 &&
           std::memcmp(a.green, b.green, n) == 0 && std::memcmp(a.blue, b.blue, n) == 0;
}

TEST(ImageRecord, ClearImageOnEmptyRecordLeavesItEmpty) {
    ImageRecord record;
    ResetImage(record);
    ClearImage(record);
    EXPECT_EQ(record.red, nullptr);
    EXPECT_EQ(record.green, nullptr);
    EXPECT_EQ(record.blue, nullptr);
    EXPECT_EQ(record.path[0], L'\0');
    EXPECT_EQ(record.Width(), 0);
}

TEST(ImageRecord, CopyImageIsDeepAndIndependent) {
    ImageRecord source = MakeImage(5, 3, 11);
    CopyPath(source.path, L"C:\\pics\\cat.bmp");
    // A header field set by hand, to show that the copy takes the headers along with the pixels.
    source.fileHeader.bfType = 0x4D42;
    ImageRecord copy;
    ResetImage(copy);
    CopyImage(copy, source);
    EXPECT_NE(copy.red, source.red);
    EXPECT_TRUE(PlanesEqual(copy, source));
    EXPECT_EQ(std::wstring(copy.path), L"C:\\pics\\cat.bmp");
    EXPECT_EQ(copy.fileHeader.bfType, 0x4D42);
    // Five pixels of 3 bytes are 15, rounded up to a multiple of four.
    EXPECT_EQ(copy.rowStride, 16);
    // Flipping all the bits changes the byte whatever it was, so planes shared with the copy would
    // still compare equal.
    source.red[0] ^= 0xFF;
    EXPECT_FALSE(PlanesEqual(copy, source));
    ClearImage(source);
    ClearImage(copy);
}

// No pixels is not the same as no image: the planes of the copy must exist, though they hold
// nothing.
TEST(ImageRecord, CopyImageOfZeroHeightGivesThreeEmptyPlanes) {
    ImageRecord source = MakeImage(4, 0, 1);
    ImageRecord copy;
    ResetImage(copy);
    CopyImage(copy, source);
    EXPECT_NE(copy.red, nullptr);
    EXPECT_NE(copy.green, nullptr);
    EXPECT_NE(copy.blue, nullptr);
    EXPECT_EQ(copy.Width(), 4);
    ClearImage(source);
    ClearImage(copy);
}

TEST(ImageRecord, RestoreOriginalCopiesPlanesAndHeadersInPlace) {
    ImageRecord original = MakeImage(7, 2, 3);
    CopyPath(original.path, L"a.bmp");
    ImageRecord current;
    ResetImage(current);
    CopyImage(current, original);
    // Kept to prove below that planes of the right size are written over, not replaced.
    uint8_t* const redBuffer = current.red;
    // 14 is all of the 7 x 2 plane.
    std::memset(current.red, 0, 14);
    current.fileHeader.bfSize = 999;
    CopyPath(current.path, L"b.bmp");
    RestoreOriginal(current, original);
    EXPECT_EQ(current.red, redBuffer);  // no reallocation
    EXPECT_TRUE(PlanesEqual(current, original));
    EXPECT_EQ(current.fileHeader.bfSize, original.fileHeader.bfSize);
    EXPECT_EQ(std::wstring(current.path), L"a.bmp");
    ClearImage(original);
    ClearImage(current);
}

// A resize leaves current smaller than the original: copying in place would
// write past its planes.
TEST(ImageRecord, RestoreOriginalAfterAChangeOfSizeGivesPlanesOfTheOriginalsSize) {
    // 35 pixels have to go into a record whose planes hold 6.
    ImageRecord original = MakeImage(7, 5, 3);
    ImageRecord current = MakeImage(2, 3, 9);
    RestoreOriginal(current, original);
    EXPECT_EQ(current.Width(), 7);
    EXPECT_EQ(current.Height(), 5);
    EXPECT_TRUE(PlanesEqual(current, original));
    ClearImage(original);
    ClearImage(current);
}

TEST(ImageRecord, RestoreOriginalWithNoImageCopiesNothing) {
    ImageRecord original, current;
    ResetImage(original);
    ResetImage(current);
    // A path is set first so that the check can see it replaced by the empty path of the original.
    CopyPath(current.path, L"x.bmp");
    RestoreOriginal(current, original);
    EXPECT_EQ(current.path[0], L'\0');
    EXPECT_EQ(current.red, nullptr);
}

TEST(CopyPath, KeepsPathsOf259CharactersAndTruncatesLonger) {
    // 259 characters and the terminating zero must fit. A longer path returns false but still
    // leaves its first 259 characters, terminated.
    wchar_t buffer[kPathCapacity + 1];
    const std::wstring fits(259, L'a');
    EXPECT_TRUE(CopyPath(buffer, fits.c_str()));
    EXPECT_EQ(std::wstring(buffer), fits);
    const std::wstring tooLong(260, L'b');
    EXPECT_FALSE(CopyPath(buffer, tooLong.c_str()));
    EXPECT_EQ(std::wstring(buffer), std::wstring(259, L'b'));
}

// Source and destination are the same memory here, so the copy must not clear or cut the text
// before reading it.
TEST(CopyPath, CopyOntoItselfLeavesPathUnchanged) {
    wchar_t buffer[kPathCapacity + 1] = L"C:\\x\\y.bmp";
    EXPECT_TRUE(CopyPath(buffer, buffer));
    EXPECT_EQ(std::wstring(buffer), L"C:\\x\\y.bmp");
}

}  // namespace
