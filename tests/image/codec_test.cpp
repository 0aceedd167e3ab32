// The codecs of this build (libpng, libjpeg-turbo, libtiff, giflib, libwebp,
// libheif and libjxl natively, WIC in the Windows build under Wine) against the pictures the
// fixture generator meant; truncated, corrupt and mislabelled files; the pixel limit; EXIF
// orientation; and PNG saving.
#include "codecs/codec.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "codecs/declared_size.h"
#include "codecs/decoded_image.h"
#include "codecs/image_file.h"
#include "image/bmp_file.h"
#include "image/file_info.h"
#include "tests/image/format_fixtures.h"
#include "tests/image/test_support.h"
#include "tests/support/test_images.h"

namespace {

using format_fixtures::Bytes;
using format_fixtures::ExpectMatchesPicture;
using format_fixtures::File;
using test_support::ExactCopy;
using test_support::ScopedImage;

#ifdef _WIN32
constexpr bool kWindowsBuild = true;
// ntdll.dll is loaded in every Windows process, so GetModuleHandleW finds it without loading
// anything or taking a reference to release. Wine's copy exports wine_get_version and Windows' own
// does not.
bool RunsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
#else
constexpr bool kWindowsBuild = false;
bool RunsUnderWine() {
    return false;
}
#endif

// The decoder gets a copy made for the call rather than the vector's own buffer: a vector may own
// spare capacity behind its last element (FirstBytes shrinks one with resize), where a read past
// the end would go unnoticed. The copy lives until the decode has returned.
ImageLoadResult DecodeBytes(ImageRecord& record, const std::vector<uint8_t>& bytes) {
    const auto copy = ExactCopy(bytes);
    return DecodeCodecImage(record, copy.get(), bytes.size());
}

// What Wine's WIC cannot read, so that only the native build checks it: Wine
// has no WebP decoder, its TIFF decoder refuses samples stored in planes,
// and it hands the 16-bit samples of a big-endian (MM) TIFF over in the
// file's byte order, where WIC's 48-bit formats are little-endian (so the
// low byte would be taken for the high one; little-endian files are right).
constexpr uint16_t kNativeOnly = 0xFFFF;

struct FixtureCase {
    const char* file;
    bool exact;
    uint16_t nativeBits;   // the depth the native build reports
    uint16_t windowsBits;  // the depth WIC reports; kNativeOnly: not checked there
};

void PrintTo(const FixtureCase& c, std::ostream* out) {
    *out << c.file;
}

std::string Stem(const std::string& file) {
    return file.substr(0, file.rfind('.'));
}

class DecodesFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(DecodesFixture, AsTheGeneratorMeantIt) {
    const FixtureCase& c = GetParam();
    // Both columns are compiled in either build, and the constant picks one. No nativeBits in the
    // table is kNativeOnly, so the skip below can happen in the Windows build alone.
    const uint16_t bits = kWindowsBuild ? c.windowsBits : c.nativeBits;
    if (bits == kNativeOnly) GTEST_SKIP() << "Wine's WIC does not read " << c.file << " right";
    ScopedImage image;
    ASSERT_EQ(DecodeBytes(*image, Bytes(c.file)), kImageDecoded);
    EXPECT_EQ(image->infoHeader.biBitCount, bits);
    ExpectMatchesPicture(*image, Stem(c.file), c.exact);
}

// The depths are those of the stored file, so a 4-bit palette is 4 and sixteen bits in three
// channels are 48. Where both builds are checked they agree except for png-gray-alpha.png, 16
// natively and 32 through WIC. A new fixture needs both columns, with kNativeOnly in the second
// where Wine cannot read it.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DecodesFixture,
    testing::Values(
        FixtureCase{"png-rgb.png", true, 24, 24},
        FixtureCase{"png-rgb-interlaced.png", true, 24, 24},
        FixtureCase{"png-rgba.png", true, 32, 32}, FixtureCase{"png-rgb16.png", true, 48, 48},
        FixtureCase{"png-gray.png", true, 8, 8}, FixtureCase{"png-gray-alpha.png", true, 16, 32},
        FixtureCase{"png-gray16.png", true, 16, 16}, FixtureCase{"png-gray1.png", true, 1, 1},
        FixtureCase{"png-gray2.png", true, 2, 2}, FixtureCase{"png-gray4.png", true, 4, 4},
        FixtureCase{"png-palette1.png", true, 1, 1}, FixtureCase{"png-palette2.png", true, 2, 2},
        FixtureCase{"png-palette4.png", true, 4, 4}, FixtureCase{"png-palette8.png", true, 8, 8},
        FixtureCase{"jpeg-baseline-420.jpg", false, 24, 24},
        FixtureCase{"jpeg-baseline-444.jpg", false, 24, 24},
        FixtureCase{"jpeg-progressive.jpg", false, 24, 24},
        FixtureCase{"jpeg-gray.jpg", false, 8, 8}, FixtureCase{"jpeg-cmyk.jpg", false, 32, 32},
        FixtureCase{"jpeg-orientation-1.jpg", false, 24, 24},
        FixtureCase{"jpeg-orientation-2.jpg", false, 24, 24},
        FixtureCase{"jpeg-orientation-3.jpg", false, 24, 24},
        FixtureCase{"jpeg-orientation-4.jpg", false, 24, 24},
        FixtureCase{"jpeg-orientation-5.jpg", false, 24, 24},
        FixtureCase{"jpeg-orientation-6.jpg", false, 24, 24},
        FixtureCase{"jpeg-orientation-7.jpg", false, 24, 24},
        FixtureCase{"jpeg-orientation-8.jpg", false, 24, 24},
        FixtureCase{"png-itxt.png", true, 24, 24}, FixtureCase{"gif-palette.gif", true, 8, 8},
        FixtureCase{"gif-transparent.gif", true, 8, 8}, FixtureCase{"tiff-rgb.tif", true, 24, 24},
        FixtureCase{"tiff-rgb-lzw.tif", true, 24, 24},
        FixtureCase{"tiff-rgb-deflate.tif", true, 24, 24},
        FixtureCase{"tiff-rgba-lzw.tif", true, 32, 32}, FixtureCase{"tiff-gray.tif", true, 8, 8},
        FixtureCase{"tiff-gray-deflate.tif", true, 8, 8},
        FixtureCase{"tiff-gray-miniswhite.tif", true, 8, 8},
        FixtureCase{"tiff-gray16.tif", true, 16, 16}, FixtureCase{"tiff-palette.tif", true, 8, 8},
        FixtureCase{"tiff-rgb-planar.tif", true, 24, kNativeOnly},
        FixtureCase{"tiff-rgb-tiled.tif", true, 24, 24},
        FixtureCase{"tiff-rgb16-big-endian.tif", true, 48, kNativeOnly},
        FixtureCase{"tiff-cmyk.tif", true, 32, 32}, FixtureCase{"tiff-bilevel.tif", true, 1, 1},
        FixtureCase{"webp-lossless.webp", true, 24, kNativeOnly},
        FixtureCase{"webp-lossless-alpha.webp", true, 32, kNativeOnly},
        FixtureCase{"webp-lossy.webp", false, 24, kNativeOnly},
        // Wine has no HEIF, AV1 or JPEG XL codec; Windows reads them with
        // the Store's extensions.
        FixtureCase{"heif-smooth.heic", false, 24, kNativeOnly},
        FixtureCase{"heif-irot-90.heic", false, 24, kNativeOnly},
        FixtureCase{"heif-two-pictures.heic", false, 24, kNativeOnly},
        FixtureCase{"avif-smooth.avif", false, 24, kNativeOnly},
        FixtureCase{"avif-irot-270-imir.avif", false, 24, kNativeOnly},
        FixtureCase{"avif-sequence.avif", false, 32, kNativeOnly},
        FixtureCase{"jxl-smooth.jxl", false, 24, kNativeOnly},
        FixtureCase{"jxl-lossless.jxl", true, 24, kNativeOnly},
        FixtureCase{"jxl-gray.jxl", true, 8, kNativeOnly},
        FixtureCase{"jxl-orientation-6.jxl", false, 24, kNativeOnly},
        FixtureCase{"jxl-animated.jxl", true, 32, kNativeOnly}));

// Files that every build refuses, without planes: sample formats Lumarin
// does not read, and hostile files whose header or parts claim more than
// the picture or the file holds.
TEST(CodecRefuses, SampleFormatsItDoesNotReadAndHostileFiles) {
    for (const char* name :
         {"refused-tiff-float.tif", "refused-tiff-int32.tif", "refused-tiff-200-samples.tif",
          "hostile-tiff-huge.tif", "hostile-tiff-strip-past-end.tif",
          "hostile-tiff-strip-table-past-end.tif", "hostile-gif-huge.gif",
          "hostile-gif-huge-frame.gif", "hostile-gif-bad-code-size.gif", "hostile-webp-huge.webp",
          "hostile-webp-chunk-past-end.webp", "hostile-png-itxt-1.9gb.png",
          "hostile-heif-huge.heic", "hostile-heif-cut.heic", "hostile-avif-huge.avif",
          "hostile-avif-cut.avif", "hostile-jxl-huge.jxl", "hostile-jxl-cut.jxl"}) {
        ScopedImage image;
        EXPECT_EQ(DecodeBytes(*image, Bytes(name)), kImageRefused) << name;
        EXPECT_EQ(image->red, nullptr) << name;
    }
}

// The files every build reads, cut short or with a damaged header.
const char* const kReadEverywhere[] = {"png-rgb.png",
                                       "png-rgb-interlaced.png",
                                       "png-palette4.png",
                                       "png-rgb16.png",
                                       "jpeg-baseline-420.jpg",
                                       "jpeg-progressive.jpg",
                                       "jpeg-orientation-6.jpg",
                                       "gif-palette.gif",
                                       "gif-transparent.gif",
                                       "tiff-rgb.tif",
                                       "tiff-rgb-lzw.tif",
                                       "tiff-rgba-lzw.tif",
                                       "tiff-gray-deflate.tif",
                                       "tiff-palette.tif"};

// And those only the native build reads.
const char* const kReadNatively[] = {
    "tiff-rgb-planar.tif", "webp-lossless.webp",   "webp-lossless-alpha.webp", "webp-lossy.webp",
    "heif-smooth.heic",    "heif-irot-90.heic",    "avif-smooth.avif",         "jxl-lossless.jxl",
    "jxl-smooth.jxl",      "jxl-orientation-6.jxl"};

std::vector<const char*> FilesThisBuildReads() {
    std::vector<const char*> files(std::begin(kReadEverywhere), std::end(kReadEverywhere));
    if (!kWindowsBuild)
        files.insert(files.end(), std::begin(kReadNatively), std::end(kReadNatively));
    return files;
}

TEST(CodecRefuses, EveryFileCutShort) {
    for (const char* name : FilesThisBuildReads()) {
        const std::vector<uint8_t> whole = Bytes(name);
        // Keeps the cuts inside the file: n - 40 is unsigned and would wrap for a file shorter
        // than 40 bytes, and the fixed cuts go up to 33.
        ASSERT_GT(whole.size(), 100u) << name;
        const std::size_t n = whole.size();
        // For a PNG, 8 ends the file right after its signature and 33 right after IHDR (8 + 4 + 4
        // + 13 + 4). The rest scale with the file: png-rgb.png with its 2444 bytes is cut at 611,
        // 1222, 1833 and 2404. Even with three quarters of the data present the answer has to be a
        // refusal, not a partial picture.
        for (const std::size_t cut :
             {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{8},
              std::size_t{20}, std::size_t{33}, n / 4, n / 2, n * 3 / 4, n - 40}) {
            ScopedImage image;
            const std::vector<uint8_t> cutShort(whole.begin(),
                                                whole.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(DecodeBytes(*image, cutShort), kImageRefused) << name << " cut at " << cut;
            EXPECT_EQ(image->red, nullptr);
        }
    }
}

TEST(CodecRefuses, EveryHeaderByteDamaged) {
    // Each byte of the first 40 (signature, IHDR or SOI, APP0 and the start
    // of the tables) set to a value that breaks it: nothing may crash, and
    // a refusal leaves no planes. Some damage is harmless (a JFIF density),
    // so a decode is allowed, but then it must be a whole image.
    for (const char* name : FilesThisBuildReads()) {
        const std::vector<uint8_t> whole = Bytes(name);
        ASSERT_GE(whole.size(), 40u) << name;
        for (std::size_t at = 0; at < 40; ++at) {
            // 0x00 or 0xFF may be the value already there, and then the file is intact and
            // decodes. The exclusive or changes four bits whatever the byte is: 0x89 becomes 0xDC.
            for (const uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t(whole[at] ^ 0x55)}) {
                std::vector<uint8_t> damaged = whole;
                damaged[at] = value;
                ScopedImage image;
                const ImageLoadResult result = DecodeBytes(*image, damaged);
                if (result == kImageDecoded) {
                    EXPECT_GT(PixelCount(*image), 0u);
                } else {
                    EXPECT_EQ(result, kImageRefused);
                    EXPECT_EQ(image->red, nullptr) << name << " byte " << at;
                }
            }
        }
    }
}

std::vector<uint8_t> PngWithSize(uint32_t width, uint32_t height) {
    return format_fixtures::PngClaiming(width, height);
}

// The strips of 2^29 pixels are twice the limit although one side is 1, so neither side can be
// judged alone. 0x7FFFFFFF squared is 2^62 - 2^32 + 1; kept in 32 bits it would come to 1 and
// pass.
TEST(CodecRefuses, ImagesBeyondThePixelLimitBeforeDecoding) {
    // 16385 x 16384 is one row over 2^28 pixels; 70000 x 1 would pass.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{16385, 16384},
                               {1u << 29, 1},
                               {1, 1u << 29},
                               {0x7FFFFFFF, 0x7FFFFFFF}}) {
        ScopedImage image;
        EXPECT_EQ(DecodeBytes(*image, PngWithSize(w, h)), kImageRefused) << w << " x " << h;
        EXPECT_EQ(image->red, nullptr);
    }
}

TEST(CodecRefuses, GarbageAndOtherFormats) {
    std::mt19937 random(7);
    std::vector<uint8_t> garbage(3000);
    for (uint8_t& b : garbage) b = static_cast<uint8_t>(random());
    // Besides nothing, noise and zeros, two inputs carry a valid start: a PNG signature without
    // chunks, and a JPEG start marker directly followed by its end marker. They get past a look at
    // the signature and must be refused for what is missing.
    const std::vector<std::vector<uint8_t>> inputs = {{},
                                                      garbage,
                                                      std::vector<uint8_t>(5000, 0),
                                                      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
                                                      {0xFF, 0xD8, 0xFF, 0xD9}};
    for (const auto& bytes : inputs) {
        ScopedImage image;
        EXPECT_EQ(DecodeBytes(*image, bytes), kImageRefused) << bytes.size() << " bytes";
        EXPECT_EQ(image->red, nullptr);
    }
}

// The .jpg name only has to lead to the codecs; which decoder reads the bytes must follow from the
// bytes. The exact comparison with png-rgb shows that the file was read as the PNG it is.
TEST(CodecReads, APngNamedJpg) {
    test_support::TempFolder folder;
    test_support::WriteBytes(folder / "really-a-png.jpg", Bytes("png-rgb.png"));
    ScopedImage image;
    ASSERT_EQ(LoadImageFile(*image, test_support::WidePath(folder / "really-a-png.jpg").c_str()),
              kImageDecoded);
    ExpectMatchesPicture(*image, "png-rgb", true);
}

// The panel's five lines for a file of another format.
TEST(LoadImageFile, GivesThePanelLinesOfTheUprightPicture) {
    struct Case {
        const char* file;
        // The check below runs i up to kInfoLineCount over this array, so a change of that count
        // needs the same number of strings here and in each case.
        const char* lines[5];
    };
    // The depth line gives the file's own depth, 48 or 8, and not the 24 bits of the planes.
    // jpeg-orientation-6.jpg is stored 30 wide and 45 high; its lines show 45 x 30, because the
    // size is taken after the turn.
    const Case cases[] = {
        {"png-rgb16.png",
         {"ファイル名： png-rgb16.png", "サイズ： 5,008 バイト", "幅： 37 ピクセル",
          "高さ： 23 ピクセル", "ビットの深さ： 48"}},
        {"jpeg-orientation-6.jpg",
         {"ファイル名： jpeg-orientation-6.jpg", "サイズ： 1,221 バイト", "幅： 45 ピクセル",
          "高さ： 30 ピクセル", "ビットの深さ： 24"}},
        {"jpeg-gray.jpg",
         {"ファイル名： jpeg-gray.jpg", "サイズ： 552 バイト", "幅： 45 ピクセル",
          "高さ： 30 ピクセル", "ビットの深さ： 8"}},
    };
    for (const Case& c : cases) {
        ScopedImage image;
        ASSERT_EQ(LoadImageFile(*image, File(c.file).c_str()), kImageDecoded) << c.file;
        wchar_t lines[kInfoLineCount][kInfoLineCapacity];
        FormatFileInfoLines(*image, lines);
        for (int i = 0; i < kInfoLineCount; ++i) EXPECT_EQ(ToUtf8(lines[i]), c.lines[i]) << c.file;
    }
}

TEST(LoadImageFile, TellsAFileThatCannotBeOpened) {
    test_support::TempFolder folder;
    // A folder with an image extension exists but cannot be read as a file; it has to end in the
    // same result as a missing file.
    std::filesystem::create_directory(folder / "folder.png");
    for (const char* name : {"missing.png", "missing.JPG", "folder.png"}) {
        ScopedImage image;
        EXPECT_EQ(LoadImageFile(*image, test_support::WidePath(folder / name).c_str()),
                  kImageCannotOpen)
            << name;
        EXPECT_EQ(image->red, nullptr);
    }
}

TEST(LoadImageFile, RefusesUnknownExtensionsWithoutReading) {
    test_support::TempFolder folder;
    // The content is a valid PNG that would decode, so the refusal can only come from the
    // extension.
    test_support::WriteBytes(folder / "picture.txt", Bytes("png-rgb.png"));
    ScopedImage image;
    EXPECT_EQ(LoadImageFile(*image, test_support::WidePath(folder / "picture.txt").c_str()),
              kImageRefused);
    EXPECT_EQ(image->red, nullptr);
    // Not even a missing file is looked for.
    EXPECT_EQ(LoadImageFile(*image, test_support::WidePath(folder / "missing.txt").c_str()),
              kImageRefused);
}

// The answer depends on the extension and the build, not on the decoders installed: WebP, HEIC,
// AVIF and JPEG XL count as readable under Wine too, though the fixture table skips them there. Of
// the names tested here, only a.jxr differs between the builds.
TEST(LoadImageFile, TheFormatsOfThisBuildAreTheReadableOnes) {
    EXPECT_TRUE(IsReadableImagePath(L"a.BMP"));
    EXPECT_TRUE(IsReadableImagePath(L"a.dib"));
    EXPECT_TRUE(IsReadableImagePath(L"a.png"));
    EXPECT_TRUE(IsReadableImagePath(L"a.JPEG"));
    EXPECT_TRUE(IsReadableImagePath(L"a.gif"));
    EXPECT_TRUE(IsReadableImagePath(L"a.tiff"));
    EXPECT_TRUE(IsReadableImagePath(L"a.WebP"));
    EXPECT_TRUE(IsReadableImagePath(L"a.heic"));
    EXPECT_TRUE(IsReadableImagePath(L"a.AVIF"));
    EXPECT_TRUE(IsReadableImagePath(L"a.jxl"));
    EXPECT_EQ(IsReadableImagePath(L"a.jxr"), kWindowsBuild);
    EXPECT_FALSE(IsReadableImagePath(L"a.txt"));
    EXPECT_FALSE(IsReadableImagePath(L"a"));
}

TEST(ImageFileKind, ByTheLastExtensionInAnyCase) {
    struct Case {
        const wchar_t* path;
        ImageFileKind kind;
    };
    // kOtherImage is the answer for an image extension this build has no codec for, apart from
    // kUnknown for names that are no image at all: outside Windows, a.jxr gives the first and
    // a.txt the second.
    const ImageFileKind codecOnWindows =
        kWindowsBuild ? ImageFileKind::kCodec : ImageFileKind::kOtherImage;
    // A dot in a folder name does not count, with either separator and in either build: the two
    // names that end in "file" have no extension. A name that is nothing but .png does count,
    // unlike in std::filesystem, which treats such a name as having no extension.
    const Case cases[] = {
        {L"a.bmp", ImageFileKind::kBmp},
        {L"PHOTO.BMP", ImageFileKind::kBmp},
        {L"x.Bmp", ImageFileKind::kBmp},
        {L"old.dib", ImageFileKind::kBmp},
        {L"a.png", ImageFileKind::kCodec},
        {L"A.PNG", ImageFileKind::kCodec},
        {L"a.jpg", ImageFileKind::kCodec},
        {L"a.JPEG", ImageFileKind::kCodec},
        {L"a.jpe", ImageFileKind::kCodec},
        {L"a.jfif", ImageFileKind::kCodec},
        {L"a.gif", ImageFileKind::kCodec},
        {L"a.tif", ImageFileKind::kCodec},
        {L"a.TIFF", ImageFileKind::kCodec},
        {L"a.webp", ImageFileKind::kCodec},
        {L"a.heic", ImageFileKind::kCodec},
        {L"a.HEIF", ImageFileKind::kCodec},
        {L"a.hif", ImageFileKind::kCodec},
        {L"a.avif", ImageFileKind::kCodec},
        {L"a.jxl", ImageFileKind::kCodec},
        {L"a.jxr", codecOnWindows},
        {L"a.wdp", codecOnWindows},
        {L"a.bmpx", ImageFileKind::kUnknown},
        {L"a.txt", ImageFileKind::kUnknown},
        {L"noextension", ImageFileKind::kUnknown},
        {L"dir.png/file", ImageFileKind::kUnknown},
        {L"dir.bmp\\file", ImageFileKind::kUnknown},
        {L"photo.tar.bmp", ImageFileKind::kBmp},
        {L".png", ImageFileKind::kCodec},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageFileKindOfPath(c.path), c.kind) << ToUtf8(c.path);
}

TEST(OutputFormat, IsBmpPngOrJpegInAnyCase) {
    EXPECT_EQ(OutputFormatFromPath(L"out.bmp"), OutputFormat::kBmp);
    EXPECT_EQ(OutputFormatFromPath(L"OUT.BMP"), OutputFormat::kBmp);
    EXPECT_EQ(OutputFormatFromPath(L"out.png"), OutputFormat::kPng);
    EXPECT_EQ(OutputFormatFromPath(L"out.Png"), OutputFormat::kPng);
    EXPECT_EQ(OutputFormatFromPath(L"out.jpg"), OutputFormat::kJpeg);
    EXPECT_EQ(OutputFormatFromPath(L"OUT.JPEG"), OutputFormat::kJpeg);
    // Reading accepts more than saving: .jpe, .jfif, .gif and .dib can be loaded but are no output
    // format. In out.png.txt the last extension decides, and png without a dot is a bare name.
    for (const wchar_t* other :
         {L"out.jpe", L"out.jfif", L"out.gif", L"out.dib", L"out", L"out.png.txt", L"png"})
        EXPECT_EQ(OutputFormatFromPath(other), OutputFormat::kNone) << ToUtf8(other);
}

// 16384 x 16384 is 2^28 = 268,435,456 pixels, which still passes, while one more column fails.
// Both sides are tested as the long one, since the limit is on the product.
TEST(PixelLimit, HoldsAtLeast250Megapixels) {
    EXPECT_TRUE(FitsPixelLimit(16384, 16384));
    EXPECT_TRUE(FitsPixelLimit(kMaxImagePixels, 1));
    EXPECT_TRUE(FitsPixelLimit(1, kMaxImagePixels));
    EXPECT_FALSE(FitsPixelLimit(16385, 16384));
    EXPECT_FALSE(FitsPixelLimit(kMaxImagePixels + 1, 1));
    EXPECT_FALSE(FitsPixelLimit(0, 5));
    EXPECT_FALSE(FitsPixelLimit(5, 0));
    // The true product, 2^64, wraps to 0 in 64 bits, so a plain multiplication would not show how
    // large the picture is. The answer has to be a refusal all the same.
    EXPECT_FALSE(FitsPixelLimit(uint64_t{1} << 32, uint64_t{1} << 32));
    EXPECT_GE(kMaxImagePixels, 250'000'000u);
}

// Stored 3 x 2 gray picture, rows 1 2 3 / 4 5 6 from the top, placed under
// each orientation; the upright rows as EXIF defines them, top row first.
TEST(StoreRow, PlacesStoredPixelsUprightForEveryOrientation) {
    struct Case {
        int orientation;
        // The upright size: 2 x 3 for orientations 5 to 8, which swap the sides of the stored 3 x
        // 2.
        int32_t width, height;
        std::vector<uint8_t> rows;
    };
    // Orientation 6 turns the stored picture a quarter clockwise: the top row 1 2 3 becomes the
    // right column, read downwards, and 4 5 6 the left one, which gives the rows 4 1, 5 2, 6 3.
    // The values 0 and 9 lie outside the defined 1 to 8 and are placed like 1.
    const Case cases[] = {
        {1, 3, 2, {1, 2, 3, 4, 5, 6}}, {2, 3, 2, {3, 2, 1, 6, 5, 4}}, {3, 3, 2, {6, 5, 4, 3, 2, 1}},
        {4, 3, 2, {4, 5, 6, 1, 2, 3}}, {5, 2, 3, {1, 4, 2, 5, 3, 6}}, {6, 2, 3, {4, 1, 5, 2, 6, 3}},
        {7, 2, 3, {6, 3, 5, 2, 4, 1}}, {8, 2, 3, {3, 6, 2, 5, 1, 4}}, {0, 3, 2, {1, 2, 3, 4, 5, 6}},
        {9, 3, 2, {1, 2, 3, 4, 5, 6}},
    };
    const uint8_t stored[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (const Case& c : cases) {
        ScopedImage image;
        RowSink sink;
        // StartDecodedImage comes first: it takes the stored size, sets up the record for the
        // upright one and fills in the sink that StoreRow needs. The 8 and 100 become the reported
        // depth and file size.
        ASSERT_TRUE(StartDecodedImage(*image, 3, 2, c.orientation, 8, 100, sink));
        for (int32_t y = 0; y < 2; ++y) StoreRow(sink, y, stored[y], 3, 1, RowLayout::kGray);
        EXPECT_EQ(image->Width(), c.width) << c.orientation;
        ASSERT_EQ(image->Height(), c.height) << c.orientation;
        const std::vector<uint8_t> topDown = test_support::TopDownRgb(*image);
        std::vector<uint8_t> reds;
        for (std::size_t i = 0; i < topDown.size(); i += 3) reds.push_back(topDown[i]);
        EXPECT_EQ(reds, c.rows) << "orientation " << c.orientation;
    }
}

TEST(StartDecodedImage, WritesTheHeadersOfThe24BitForm) {
    ScopedImage image;
    RowSink sink;
    // The size passed is the stored 5 x 3, which orientation 6 turns into 3 x 5. A row then has 3
    // * 3 = 9 bytes, padded to 12, and five rows make the 60 of biSizeImage. biBitCount keeps the
    // source's 32 although the stride is that of 24-bit rows.
    ASSERT_TRUE(StartDecodedImage(*image, 5, 3, 6, 32, 12345, sink));
    EXPECT_EQ(image->Width(), 3);
    EXPECT_EQ(image->Height(), 5);
    EXPECT_EQ(image->infoHeader.biBitCount, 32);
    EXPECT_EQ(image->rowStride, 12);
    EXPECT_EQ(image->infoHeader.biSizeImage, 60u);
    EXPECT_EQ(image->fileHeader.bfSize, 12345u);
    EXPECT_EQ(image->fileHeader.bfType, 0x4D42);
    EXPECT_EQ(image->infoHeader.biCompression, 0u);
}

// The widths cover rows with and without padding in the record: 37 pixels are 111 bytes, one short
// of the stride 112, while 256 are 768 and need none. Each size has its own fixed seed, such as 37
// * 100 + 23 = 3723, so a failing picture can be made again.
TEST(SavePng, ReadsBackIdenticalForOddSizes) {
    for (const auto& [w, h] :
         {std::pair<int32_t, int32_t>{1, 1}, {1, 9}, {9, 1}, {37, 23}, {256, 3}}) {
        TestImage image = RandomImage(w, h, static_cast<uint32_t>(w * 100 + h));
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePng24(image.record, png));
        ScopedImage back;
        ASSERT_EQ(DecodeBytes(*back, png), kImageDecoded) << w << " x " << h;
        EXPECT_EQ(back->infoHeader.biBitCount, 24);
        EXPECT_TRUE(test_support::SamePlanes(*back, image.record)) << w << " x " << h;
    }
}

TEST(SavePng, ThroughTheFileShowsTheNewFileInTheHeaders) {
    test_support::TempFolder folder;
    ScopedImage image;
    ASSERT_EQ(LoadImageFile(*image, File("jpeg-orientation-6.jpg").c_str()), kImageDecoded);
    const std::wstring out = test_support::WidePath(folder / "out.PNG");
    ASSERT_EQ(SaveImageFile(*image, out.c_str(), OutputFormatFromPath(out.c_str())),
              ImageSaveResult::kSaved);
    const std::vector<uint8_t> written = test_support::ReadBytes(folder / "out.PNG");
    EXPECT_EQ(image->fileHeader.bfSize, written.size());
    EXPECT_EQ(image->infoHeader.biBitCount, 24);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.PNG"});  // no temporary left
    ScopedImage back;
    ASSERT_EQ(LoadImageFile(*back, out.c_str()), kImageDecoded);
    EXPECT_TRUE(test_support::SamePlanes(*back, *image));
}

TEST(SavePng, AFailedWriteKeepsTheOldFileAndTheRecord) {
    test_support::TempFolder folder;
    ScopedImage image;
    ASSERT_EQ(LoadImageFile(*image, File("png-rgb.png").c_str()), kImageDecoded);
    const std::vector<uint8_t> old = {1, 2, 3};
    test_support::WriteBytes(folder / "out.png", old);
    const std::wstring out = test_support::WidePath(folder / "out.png");
    // Makes the write fail at 100 bytes, well short of the whole PNG. The result is kept and the
    // limit lifted before anything is checked, so that neither a failing check nor a later save
    // runs under it.
    SetWriteLimitForTesting(100);
    const ImageSaveResult result = SaveImageFile(*image, out.c_str(), OutputFormat::kPng);
    SetWriteLimitForTesting(SIZE_MAX);
    EXPECT_EQ(result, ImageSaveResult::kWriteFailed);
    EXPECT_EQ(test_support::ReadBytes(folder / "out.png"), old);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.png"});
    EXPECT_EQ(image->fileHeader.bfSize, 2444u);  // still the loaded file's
    EXPECT_EQ(SaveImageFile(*image, test_support::WidePath(folder / "no/such/out.png").c_str(),
                            OutputFormat::kPng),
              ImageSaveResult::kCannotCreate);
}

}  // namespace

namespace {

TEST(ResolveSaveFormat, ATypedBmpPngOrJpegDecidesElseTheChosenTypeIsAdded) {
    struct Case {
        const wchar_t* typed;
        OutputFormat chosen;
        const wchar_t* path;
        OutputFormat format;
    };
    // A typed extension wins over the chosen type and keeps its case: x.BMP with kPng chosen stays
    // x.BMP and is saved as BMP. Anything else gets the chosen one appended, not replaced, so
    // x.gif becomes x.gif.bmp. The .png in the folder name a.png is no extension of the file x.
    const Case cases[] = {
        {L"C:\\a\\x.png", OutputFormat::kBmp, L"C:\\a\\x.png", OutputFormat::kPng},
        {L"C:\\a\\x.BMP", OutputFormat::kPng, L"C:\\a\\x.BMP", OutputFormat::kBmp},
        {L"C:\\a\\x", OutputFormat::kPng, L"C:\\a\\x.png", OutputFormat::kPng},
        {L"C:\\a\\x", OutputFormat::kBmp, L"C:\\a\\x.bmp", OutputFormat::kBmp},
        {L"C:\\a\\x.jpg", OutputFormat::kBmp, L"C:\\a\\x.jpg", OutputFormat::kJpeg},
        {L"C:\\a\\x.Jpeg", OutputFormat::kPng, L"C:\\a\\x.Jpeg", OutputFormat::kJpeg},
        {L"C:\\a\\x", OutputFormat::kJpeg, L"C:\\a\\x.jpg", OutputFormat::kJpeg},
        {L"C:\\a\\x.gif", OutputFormat::kBmp, L"C:\\a\\x.gif.bmp", OutputFormat::kBmp},
        {L"C:\\a.png\\x", OutputFormat::kPng, L"C:\\a.png\\x.png", OutputFormat::kPng},
    };
    for (const Case& c : cases) {
        // The buffer is input and output at once: it holds the typed name on the way in and the
        // final path afterwards, and needs kPathCapacity elements for an added extension and the
        // terminating null.
        wchar_t path[kPathCapacity];
        CopyPath(path, c.typed);
        OutputFormat format = OutputFormat::kNone;
        ASSERT_TRUE(ResolveSaveFormat(path, c.chosen, format)) << ToUtf8(c.typed);
        EXPECT_EQ(ToUtf8(path), ToUtf8(c.path));
        EXPECT_EQ(format, c.format) << ToUtf8(c.typed);
    }
}

TEST(ResolveSaveFormat, RefusesANameThatWouldNotFitWithItsExtension) {
    const std::wstring fits(kPathCapacity - 5, L'n');  // 255 + ".png" = 259 characters
    wchar_t path[kPathCapacity];
    CopyPath(path, fits.c_str());
    OutputFormat format = OutputFormat::kNone;
    EXPECT_TRUE(ResolveSaveFormat(path, OutputFormat::kPng, format));
    EXPECT_EQ(std::wstring(path), fits + L".png");
    // One character more: 256 + 4 = 260, and the terminating null would need a 261st element.
    const std::wstring tooLong(kPathCapacity - 4, L'n');
    CopyPath(path, tooLong.c_str());
    EXPECT_FALSE(ResolveSaveFormat(path, OutputFormat::kPng, format));
    // A refusal leaves the typed name as it was, with no part of an extension added.
    EXPECT_EQ(std::wstring(path), tooLong);
}

}  // namespace

namespace {

// JPEG numbers are big-endian, and the height comes before the width: 65535 x 4096 is written 10
// 00 FF FF. Each takes 16 bits, so larger arguments lose their high part. The frame's length 0x11
// is 17 = 8 + 3 * 3, for three components. The data ends at the scan marker, so there is a
// declared size but no picture to decode.
std::vector<uint8_t> JpegWithSize(uint32_t width, uint32_t height) {
    // SOI, a frame header (SOF0) of three components, then the scan.
    return {0xFF,
            0xD8,
            0xFF,
            0xE0,
            0x00,
            0x04,
            0x00,
            0x00,
            0xFF,
            0xC0,
            0x00,
            0x11,
            0x08,
            static_cast<uint8_t>(height >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(width),
            0x03,
            1,
            0x22,
            0,
            2,
            0x11,
            0,
            3,
            0x11,
            0,
            0xFF,
            0xDA};
}

// GIF puts the width first and the low byte first: 16384 becomes 00 40. These 13 bytes are the
// signature and the logical screen descriptor, without a colour table or a frame.
std::vector<uint8_t> GifWithSize(uint32_t width, uint32_t height) {
    return {'G',
            'I',
            'F',
            '8',
            '9',
            'a',
            static_cast<uint8_t>(width),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(height >> 8),
            0,
            0,
            0};
}

TEST(DeclaredSize, ReadsTheHeadersOfEveryFormatAgainstThePixelLimit) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool fits;
    };
    // 65535 x 4096 is 268,431,360, just inside the limit of 268,435,456; one row more makes
    // 268,496,895. A height of 0 means that a later DNL marker gives it, so nothing can be refused
    // yet. Data whose size cannot be read, down to an empty input, also fits: the check only turns
    // away what declares too much, and the decoder judges the rest.
    const Case cases[] = {
        {"PNG within", PngWithSize(16384, 16384), true},
        {"PNG over", PngWithSize(16385, 16384), false},
        {"PNG long strip", PngWithSize(1u << 29, 1), false},
        {"JPEG within", JpegWithSize(65535, 4096), true},
        {"JPEG over", JpegWithSize(65535, 4097), false},
        {"JPEG with its height in a DNL", JpegWithSize(65535, 0), true},
        {"GIF within", GifWithSize(16384, 16384), true},
        {"GIF over", GifWithSize(65535, 65535), false},
        {"a fixture", Bytes("jpeg-orientation-6.jpg"), true},
        {"GIF frame over", Bytes("hostile-gif-huge-frame.gif"), false},
        {"TIFF over", Bytes("hostile-tiff-huge.tif"), false},
        {"TIFF within", Bytes("tiff-rgb.tif"), true},
        {"WebP canvas over", Bytes("hostile-webp-huge.webp"), false},
        {"WebP within", Bytes("webp-lossless.webp"), true},
        {"HEIF within", Bytes("heif-two-pictures.heic"), true},
        {"HEIF ispe over", Bytes("hostile-heif-huge.heic"), false},
        {"AVIF within", Bytes("avif-irot-270-imir.avif"), true},
        {"AVIF ispe over", Bytes("hostile-avif-huge.avif"), false},
        {"JPEG XL within", Bytes("jxl-lossless.jxl"), true},
        {"JPEG XL recompressed JPEG within", Bytes("jxl-orientation-6.jxl"), true},
        {"JPEG XL SizeHeader over", Bytes("hostile-jxl-huge.jxl"), false},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}, true},
        {"empty", {}, true},
    };
    for (const Case& c : cases) {
        const auto copy = ExactCopy(c.bytes);
        EXPECT_EQ(DeclaredSizeFitsLimit(copy.get(), c.bytes.size()), c.fits) << c.what;
    }
}

// n has to be smaller than the file: resize would fill up a shorter one with zeros instead of
// cutting.
std::vector<uint8_t> FirstBytes(const std::string& name, std::size_t n) {
    std::vector<uint8_t> bytes = Bytes(name);
    bytes.resize(n);
    return bytes;
}

TEST(PartsFitFile, RefusesAPartLongerThanTheBytesLeft) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool fits;
    };
    // A chunk, box, strip or segment with a stated length can be refused when that length runs
    // past the end, as in the JPEG cut inside its EXIF segment. JPEG scan data states no length,
    // so a JPEG cut there still fits; EveryFileCutShort checks that the decoder refuses such
    // files.
    const Case cases[] = {
        {"whole PNG", Bytes("png-rgb.png"), true},
        {"PNG with a whole iTXt", Bytes("png-itxt.png"), true},
        {"PNG whose iTXt claims 1.9 GB", Bytes("hostile-png-itxt-1.9gb.png"), false},
        {"PNG cut inside IDAT", FirstBytes("png-rgb.png", 100), false},
        {"whole JPEG", Bytes("jpeg-orientation-6.jpg"), true},
        {"JPEG cut inside its EXIF segment", FirstBytes("jpeg-orientation-6.jpg", 30), false},
        {"JPEG cut inside its scan", FirstBytes("jpeg-baseline-420.jpg", 700), true},
        {"whole TIFF", Bytes("tiff-rgb-lzw.tif"), true},
        {"tiled TIFF", Bytes("tiff-rgb-tiled.tif"), true},
        {"TIFF strip past the end", Bytes("hostile-tiff-strip-past-end.tif"), false},
        {"TIFF strip table past the end", Bytes("hostile-tiff-strip-table-past-end.tif"), false},
        {"TIFF cut before its strips end", FirstBytes("tiff-rgb.tif", 1000), false},
        {"whole WebP", Bytes("webp-lossy.webp"), true},
        {"WebP chunk past the end", Bytes("hostile-webp-chunk-past-end.webp"), false},
        {"WebP cut short", FirstBytes("webp-lossy.webp", 100), false},
        {"whole HEIF", Bytes("heif-irot-90.heic"), true},
        {"HEIF cut inside mdat", Bytes("hostile-heif-cut.heic"), false},
        {"HEIF cut inside meta", FirstBytes("heif-smooth.heic", 100), false},
        {"whole AVIF", Bytes("avif-smooth.avif"), true},
        {"AVIF cut short", Bytes("hostile-avif-cut.avif"), false},
        {"JPEG XL container", Bytes("jxl-orientation-6.jxl"), true},
        {"JPEG XL container cut short", FirstBytes("jxl-orientation-6.jxl", 600), false},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}, true},
    };
    for (const Case& c : cases) {
        const auto copy = ExactCopy(c.bytes);
        EXPECT_EQ(PartsFitFile(copy.get(), c.bytes.size()), c.fits) << c.what;
    }
}

// 65535 x 65535, the largest size both headers can hold, is 4,294,836,225 pixels, about sixteen
// times the limit.
TEST(CodecRefuses, AJpegOrGifThatDeclaresTooManyPixels) {
    for (const auto& bytes : {JpegWithSize(65535, 65535), GifWithSize(65535, 65535)}) {
        ScopedImage image;
        EXPECT_EQ(DecodeBytes(*image, bytes), kImageRefused);
        EXPECT_EQ(image->red, nullptr);
    }
}

}  // namespace

namespace {

// Both pictures must have the same nonzero size: n is taken from a and used to index b as well.
// The squared differences are averaged over all 3 * n samples; a mean of 65.025 gives 10 *
// log10(65025 / 65.025) = 30 dB. Higher is closer.
double Psnr(const ImageRecord& a, const ImageRecord& b) {
    const std::size_t n = PixelCount(a);
    double squares = 0;
    for (const auto plane : {&ImageRecord::red, &ImageRecord::green, &ImageRecord::blue})
        for (std::size_t i = 0; i < n; ++i) {
            const double d =
                static_cast<double>((a.*plane)[i]) - static_cast<double>((b.*plane)[i]);
            squares += d * d;
        }
    const double mean = squares / static_cast<double>(3 * n);
    // Equal planes have a mean of 0 and an infinite PSNR; 99 stands in as a finite value above the
    // floors used here.
    return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

// What a JPEG's first frame header says: its marker and the first
// component's sampling factors.
struct FrameHeader {
    int marker = 0;
    int lumaH = 0, lumaV = 0;
    bool exif = false;
};

// Walks the segments from behind the two bytes of SOI. The stated length counts its own two bytes
// but not the marker, so the next segment is 2 + length on: an APP0 of length 16 at 2 leads to 20.
// The walk ends at the first frame header, at a byte other than 0xFF or at the end of the data.
FrameHeader ReadFrameHeader(const std::vector<uint8_t>& jpeg) {
    FrameHeader frame;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const int marker = jpeg[at + 1];
        const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
        if (marker == 0xE1) frame.exif = true;
        // 0xC4 is the Huffman table marker and not a frame, so the range stops at 0xC3. The
        // sampling byte lies 11 behind the marker's start, after marker, length, precision,
        // height, width, component count and the first component's id (2 + 2 + 1 + 2 + 2 + 1 + 1),
        // hence the test for at + 12. A byte of 0x22 gives 2 and 2.
        if (marker >= 0xC0 && marker <= 0xC3 && at + 12 <= jpeg.size()) {
            frame.marker = marker;
            frame.lumaH = jpeg[at + 11] >> 4;
            frame.lumaV = jpeg[at + 11] & 15;
            return frame;
        }
        at += 2 + length;
    }
    return frame;
}

// The PSNR (over the three planes) of Lumarin's own JPEG output of
// samples/sample.bmp (gradients, hard coloured edges, single-pixel lines,
// a checkerboard) against the planes it was made from, at least. Measured
// with libjpeg-turbo, decoded by itself: 24.9 dB at quality 10, 29.6 at 50,
// 32.2 at 89 (4:2:0: the coloured edges lose most), 41.9 at 90 (4:4:4),
// 53.5 at 100. The floors leave 1.5 dB; a wrong colour order, turn or
// subsampling costs far more.
//
// Wine's WIC JPEG encoder ignores the ImageQuality and JpegYCrCbSubsampling
// options (Windows' own honours them): whatever is asked, it writes the
// same file, libjpeg's quality 75 at 4:2:0, 31.1 dB. Under Wine only what
// does not depend on the quality is checked, with the floor of that file.
struct QualityCase {
    int quality;
    double floor;
    int lumaSampling;  // 2: 4:2:0, 1: 4:4:4
};
constexpr double kWineJpegFloor = 29.6;

TEST(SaveJpeg, DecodesBackCloseToThePlanesAtEveryQuality) {
    ScopedImage photo;
    const std::wstring sample =
        test_support::HostPath(std::string(LUMARIN_SOURCE_DIR) + "/samples/sample.bmp");
    ASSERT_EQ(LoadImageFile(*photo, sample.c_str()), kImageDecoded);
    const bool qualityIgnored = RunsUnderWine();
    std::size_t previousSize = 0;
    // The cases have to stay in order of rising quality, because each file must be larger than the
    // one before it. 89 and 90 sit on either side of the switch from 4:2:0 to 4:4:4.
    for (const QualityCase& c :
         {QualityCase{10, 23.4, 2}, QualityCase{50, 28.1, 2}, QualityCase{89, 30.7, 2},
          QualityCase{90, 40.4, 1}, QualityCase{100, 52.0, 1}}) {
        std::vector<uint8_t> jpeg;
        ASSERT_TRUE(EncodeJpeg(*photo, c.quality, jpeg)) << c.quality;
        const FrameHeader frame = ReadFrameHeader(jpeg);
        EXPECT_EQ(frame.marker, 0xC0) << "baseline at quality " << c.quality;
        EXPECT_FALSE(frame.exif) << c.quality;
        ScopedImage back;
        ASSERT_EQ(DecodeBytes(*back, jpeg), kImageDecoded) << c.quality;
        // Psnr walks both pictures with one pixel count, so sizes that differ must stop the test
        // before it is called.
        ASSERT_EQ(back->Width(), photo->Width());
        ASSERT_EQ(back->Height(), photo->Height());
        const double psnr = Psnr(*back, *photo);
        std::printf("quality %d: %zu bytes, PSNR %.2f dB\n", c.quality, jpeg.size(), psnr);
        // Leaves before the sampling and file size checks, which depend on the quality; the frame
        // type, the missing EXIF and the size of the picture have been checked by now.
        if (qualityIgnored) {
            EXPECT_GE(psnr, kWineJpegFloor) << "quality " << c.quality;
            continue;
        }
        EXPECT_EQ(frame.lumaH, c.lumaSampling) << c.quality;
        EXPECT_EQ(frame.lumaV, c.lumaSampling) << c.quality;
        EXPECT_GT(jpeg.size(), previousSize) << "a higher quality keeps more: " << c.quality;
        previousSize = jpeg.size();
        EXPECT_GE(psnr, c.floor) << "quality " << c.quality;
    }
}

TEST(SaveJpeg, KeepsOddSizesAndTheRowOrder) {
    for (const auto& [w, h] : {std::pair<int32_t, int32_t>{1, 1}, {1, 9}, {9, 1}, {37, 23}}) {
        // A picture whose top half is white and bottom half black: upside
        // down, every pixel would be wrong.
        TestImage image(w, h);
        for (std::size_t i = 0; i < image.size(); ++i) {
            // Planes start with the bottom row, so the high row numbers are the top of the
            // picture. With h = 23 the half is 11: rows 11 to 22 are white and 0 to 10 black. With
            // h = 1 it is 0 and the whole picture is white, so only the two taller sizes test the
            // row order.
            const bool top = static_cast<int32_t>(i / static_cast<std::size_t>(w)) >= h / 2;
            const uint8_t v = top ? 255 : 0;
            image.Set(i, {v, v, v});
        }
        std::vector<uint8_t> jpeg;
        ASSERT_TRUE(EncodeJpeg(image.record, kDefaultJpegQuality, jpeg));
        ScopedImage back;
        ASSERT_EQ(DecodeBytes(*back, jpeg), kImageDecoded) << w << " x " << h;
        EXPECT_EQ(back->Width(), w);
        EXPECT_EQ(back->Height(), h);
        EXPECT_LE(format_fixtures::Compare(*back, image.record).mean, 8.0) << w << " x " << h;
    }
}

TEST(SaveJpeg, ThroughTheFileAtAQuality) {
    test_support::TempFolder folder;
    ScopedImage image;
    ASSERT_EQ(LoadImageFile(*image, File("png-rgb.png").c_str()), kImageDecoded);
    const std::wstring out = test_support::WidePath(folder / "out.JPEG");
    ASSERT_EQ(OutputFormatFromPath(out.c_str()), OutputFormat::kJpeg);
    ASSERT_EQ(SaveImageFile(*image, out.c_str(), OutputFormat::kJpeg, 75), ImageSaveResult::kSaved);
    const std::vector<uint8_t> written = test_support::ReadBytes(folder / "out.JPEG");
    EXPECT_EQ(image->fileHeader.bfSize, written.size());
    EXPECT_EQ(ReadFrameHeader(written).lumaH, 2);  // 75 is below 90: 4:2:0 (Wine's too)
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.JPEG"});
    std::vector<uint8_t> direct;
    // Encoding the record again must give the file's bytes exactly, so the file holds the
    // encoder's output and nothing else, and saving left the planes as they were.
    ASSERT_TRUE(EncodeJpeg(*image, 75, direct));
    EXPECT_EQ(written, direct);
}

}  // namespace
