// The information panel's texts: thousands separators, the file name taken
// from a path, and the five lines for an image.
#include "image/file_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "tests/image/test_support.h"

namespace {

struct ThousandsCase {
    int32_t number;
    const wchar_t* text;
};

// GoogleTest finds this overload by argument type and prints the number for a failing case.
// Without it the struct would be shown as raw bytes.
void PrintTo(const ThousandsCase& c, std::ostream* os) {
    *os << c.number;
}

class Thousands : public ::testing::TestWithParam<ThousandsCase> {};

TEST_P(Thousands, GroupsDigitsByThree) {
    wchar_t out[kInfoLineCapacity];
    // No capacity is passed, so the buffer is a whole information line. The longest case,
    // INT32_MIN, needs 14 characters and the terminator; its magnitude does not fit in an int32_t,
    // so plain negation would overflow.
    FormatThousands(GetParam().number, out);
    EXPECT_EQ(std::wstring(out), GetParam().text);
}

// The minus sign never gets a comma of its own ("-123", never "-,123").
INSTANTIATE_TEST_SUITE_P(
    Cases, Thousands,
    ::testing::Values(ThousandsCase{0, L"0"}, ThousandsCase{7, L"7"}, ThousandsCase{999, L"999"},
                      ThousandsCase{1000, L"1,000"}, ThousandsCase{12345, L"12,345"},
                      ThousandsCase{100000, L"100,000"}, ThousandsCase{999999, L"999,999"},
                      ThousandsCase{1234567, L"1,234,567"}, ThousandsCase{-1, L"-1"},
                      ThousandsCase{-123, L"-123"}, ThousandsCase{-1234, L"-1,234"},
                      ThousandsCase{-123456, L"-123,456"},
                      ThousandsCase{INT32_MIN, L"-2,147,483,648"},
                      ThousandsCase{INT32_MAX, L"2,147,483,647"}));

struct NameCase {
    const wchar_t* path;
    const wchar_t* name;
};

class FileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileName, IsTheTextAfterTheLastSeparator) {
    wchar_t out[kInfoLineCapacity];
    FileNameWithExtension(GetParam().path, out, kInfoLineCapacity);
    EXPECT_EQ(std::wstring(out), GetParam().name);
}

// Backslash, slash and the drive colon all end the folder part, and the last of them counts. Dots
// do not: a.b.bmp stays whole. A path that ends in a separator gives an empty name.
INSTANTIATE_TEST_SUITE_P(Cases, FileName,
                         ::testing::Values(NameCase{L"C:\\pics\\cat.bmp", L"cat.bmp"},
                                           NameCase{L"/home/user/cat.bmp", L"cat.bmp"},
                                           NameCase{L"C:\\mixed/sep\\dog.bmp", L"dog.bmp"},
                                           NameCase{L"C:cat.bmp", L"cat.bmp"},
                                           NameCase{L"cat.bmp", L"cat.bmp"},
                                           NameCase{L"\\\\server\\share\\a.b.bmp", L"a.b.bmp"},
                                           NameCase{L"C:\\pics\\", L""}, NameCase{L"", L""}));

// The capacity includes the terminator, so 4 leaves room for three characters, and the extension
// gets no special treatment. The parameterized suite is registered as Cases/FileName, so this
// plain test can share the name.
TEST(FileName, IsCutToTheBuffer) {
    wchar_t out[4];
    FileNameWithExtension(L"C:\\abcdef.bmp", out, 4);
    EXPECT_EQ(std::wstring(out), L"abc");
}

// Sets only the path and the header fields that the tests vary. There are no pixels to match, so
// size, dimensions and depth may contradict each other.
ImageRecord InfoImage(const wchar_t* path, uint32_t bfSize, int32_t width, int32_t height,
                      uint16_t bitCount) {
    ImageRecord image;
    ResetImage(image);
    CopyPath(image.path, path);
    image.fileHeader.bfSize = bfSize;
    image.infoHeader.biWidth = width;
    image.infoHeader.biHeight = height;
    image.infoHeader.biBitCount = bitCount;
    return image;
}

// Each row is read up to its terminator into a string, so comparisons look at the text and not at
// array addresses.
std::vector<std::wstring> Lines(const ImageRecord& image) {
    wchar_t lines[kInfoLineCount][kInfoLineCapacity];
    FormatFileInfoLines(image, lines);
    return std::vector<std::wstring>(std::begin(lines), std::end(lines));
}

TEST(FileInfoLines, ShowNameSizeWidthHeightAndDepth) {
    const ImageRecord image = InfoImage(L"C:\\pics\\cat.bmp", 1234567, 640, 480, 8);
    const std::vector<std::wstring> expected = {L"ファイル名： cat.bmp",
                                                L"サイズ： 1,234,567 バイト", L"幅： 640 ピクセル",
                                                L"高さ： 480 ピクセル", L"ビットの深さ： 8"};
    EXPECT_EQ(Lines(image), expected);
}

TEST(FileInfoLines, SizeIsSignedAndDepthUnsigned) {
    // 0x80000000 is 2147483648 unsigned but -2147483648 as a signed 32-bit number, which is what
    // the size line shows. 0xFFFF would be -1 if the depth were read as signed.
    const ImageRecord image = InfoImage(L"x.bmp", 0x80000000u, 0, 0, 0xFFFF);
    const std::vector<std::wstring> lines = Lines(image);
    EXPECT_EQ(lines[1], L"サイズ： -2,147,483,648 バイト");
    EXPECT_EQ(lines[2], L"幅： 0 ピクセル");
    EXPECT_EQ(lines[4], L"ビットの深さ： 65535");
}

TEST(FileInfoLines, ThreeDigitSizeHasNoComma) {
    EXPECT_EQ(Lines(InfoImage(L"a.bmp", 102, 5, 3, 24))[1], L"サイズ： 102 バイト");
}

TEST(FileInfoLines, LongFileNameIsCutToTheLine) {
    // The label takes 7 characters, so the whole text has 207 and the name keeps kInfoLineCapacity
    // - 8 of them. The test needs a capacity of at most 208; with a larger one nothing would be
    // cut.
    const std::wstring name(200, L'n');
    const ImageRecord image = InfoImage((L"C:\\" + name).c_str(), 1, 1, 1, 24);
    const std::wstring line = Lines(image)[0];
    EXPECT_EQ(line.size(), static_cast<std::size_t>(kInfoLineCapacity - 1));
    EXPECT_EQ(line, (L"ファイル名： " + name).substr(0, kInfoLineCapacity - 1));
}

TEST(FileInfoLines, LoadedThenSavedImageShowsTheSavedSizeAndDepth) {
    // After a save the panel shows the 24-bit file: biSizeImage + 54 and 24.
    test_support::BmpParts parts(5, 3, 8);
    // Rows are padded to a multiple of 4 bytes, so five 8-bit pixels take 8 bytes, and there are
    // three rows.
    parts.pixels.assign(8 * 3, 0);
    test_support::ScopedImage image;
    ASSERT_EQ(test_support::Decode(*image, parts.Build()), kBmpDecoded);
    CopyPath(image->path, L"C:\\in\\five.bmp");
    EXPECT_EQ(Lines(*image)[1], L"サイズ： " + std::to_wstring(54 + 24) + L" バイト");
    EXPECT_EQ(Lines(*image)[4], L"ビットの深さ： 8");
    // The image is the source and its own headers are the destination, so the panel's next lines
    // come from the headers of the saved file.
    HeadersFor24BitSave(*image, image->fileHeader, image->infoHeader);
    // Five 24-bit pixels take 15 bytes, padded to 16. Three rows make 48, and 48 + 54 = 102.
    EXPECT_EQ(Lines(*image)[1], L"サイズ： 102 バイト");
    EXPECT_EQ(Lines(*image)[4], L"ビットの深さ： 24");
}

}  // namespace
