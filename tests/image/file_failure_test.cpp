// Why a file could not be opened or saved: the reason that LoadImageFile and
// SaveImageFile give for each kind of failure, as a table of files, and the
// words that FailureReason makes of it.
#include "codecs/file_failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codecs/decoded_image.h"
#include "codecs/failure_text.h"
#include "codecs/image_file.h"
#include "image/bmp_file.h"
#include "tests/image/format_fixtures.h"
#include "tests/image/test_support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using test_support::ScopedImage;
using test_support::TempFolder;
using test_support::WidePath;
using test_support::WriteBytes;

#ifdef _WIN32
// A constant rather than more #ifdef blocks, so the test below can branch on the platform with a
// plain if and both branches are compiled everywhere.
constexpr bool kWindowsBuild = true;
#else
constexpr bool kWindowsBuild = false;
#endif

// The first size / 2 bytes, rounded down: 5 bytes give 2. The start of the file stays as it was,
// so what is lost is the end, as in a broken-off download.
std::vector<uint8_t> Half(const std::vector<uint8_t>& bytes) {
    return std::vector<uint8_t>(bytes.begin(),
                                bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
}

// The characters alone, without the terminating zero of a C string.
std::vector<uint8_t> Text(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One row of the refusal table: the file to write, and the problem and format that LoadImageFile
// must report for it.
struct LoadCase {
    const char* name;  // the file written in the test folder
    std::vector<uint8_t> bytes;
    FileProblem problem;
    // kNone here means that the reported format is not checked, not that kNone is expected.
    ImageFormat format;
    bool nativeOnly;  // the Windows build says its codec is missing instead
};

TEST(LoadImageFile, SaysWhyItRefusesAFile) {
    // Two pixels of 2 bytes make a 4-byte row with no padding, so the 8 bytes are the whole 2 x 2
    // picture. Nothing is cut, and the bit depth is left as the reason to refuse it.
    test_support::BmpParts sixteen(2, 2, 16);
    sixteen.pixels.assign(8, 0x55);
    // Four rows of 12 bytes need 48, and only 16 are given, so the pixels are short even before
    // Half cuts the built file.
    test_support::BmpParts tall(4, 4, 24);
    tall.pixels.assign(16, 7);
    const std::vector<uint8_t> shortBmp = Half(tall.Build());
    // The text rows hold nothing of a PNG or BMP, so the format expected for them can come only
    // from the file's name. Neighbouring reasons are kept apart: sixteen.bmp is an unsupported
    // kind, float.tif counts as damaged, and a file of no bytes is kEmpty rather than cut short.
    const LoadCase cases[] = {
        {"cut.jpg", Half(format_fixtures::Bytes("jpeg-baseline-420.jpg")), FileProblem::kCutShort,
         ImageFormat::kJpeg, false},
        {"cut.png", Half(format_fixtures::Bytes("png-rgb.png")), FileProblem::kCutShort,
         ImageFormat::kPng, false},
        {"cut.gif", Half(format_fixtures::Bytes("gif-palette.gif")), FileProblem::kCutShort,
         ImageFormat::kGif, false},
        {"cut.bmp", shortBmp, FileProblem::kCutShort, ImageFormat::kBmp, false},
        {"text.png", Text("just some words, not a picture\n"), FileProblem::kNotItsFormat,
         ImageFormat::kPng, false},
        {"text.bmp", Text("just some words, not a picture, long enough for two headers ....\n"),
         FileProblem::kNotItsFormat, ImageFormat::kBmp, false},
        {"empty.jpg", {}, FileProblem::kEmpty, ImageFormat::kJpeg, false},
        {"sixteen.bmp", sixteen.Build(), FileProblem::kUnsupportedKind, ImageFormat::kBmp, false},
        {"float.tif", format_fixtures::Bytes("refused-tiff-float.tif"), FileProblem::kDamaged,
         ImageFormat::kTiff, false},
        {"huge.png", format_fixtures::PngClaiming(20000, 20000), FileProblem::kTooLarge,
         ImageFormat::kNone, false},
        {"huge.heic", format_fixtures::Bytes("hostile-heif-huge.heic"), FileProblem::kTooLarge,
         ImageFormat::kNone, false},
        {"huge.avif", format_fixtures::Bytes("hostile-avif-huge.avif"), FileProblem::kTooLarge,
         ImageFormat::kNone, false},
        {"huge.jxl", format_fixtures::Bytes("hostile-jxl-huge.jxl"), FileProblem::kTooLarge,
         ImageFormat::kNone, false},
        {"cut.heic", format_fixtures::Bytes("hostile-heif-cut.heic"), FileProblem::kCutShort,
         ImageFormat::kHeif, false},
        {"cut.avif", format_fixtures::Bytes("hostile-avif-cut.avif"), FileProblem::kCutShort,
         ImageFormat::kAvif, false},
        {"cut.jxl", format_fixtures::Bytes("hostile-jxl-cut.jxl"), FileProblem::kCutShort,
         ImageFormat::kJpegXl, true},
        {"photo.heic", format_fixtures::Bytes("heif-smooth.heic"), FileProblem::kCodecMissing,
         ImageFormat::kHeif, false},
        {"notes.txt", Text("hello\n"), FileProblem::kUnsupportedFormat, ImageFormat::kNone, false},
    };
    TempFolder folder;
    for (const LoadCase& c : cases) {
        // The two skips run opposite ways: the photo.heic row is checked only on Windows, where
        // the codec is what is missing, and the cut.jxl row only elsewhere.
        if (c.problem == FileProblem::kCodecMissing && !kWindowsBuild) continue;  // read natively
        if (c.nativeOnly && kWindowsBuild) continue;
        WriteBytes(folder / c.name, c.bytes);
        // A new image and a new failure for each row, so nothing left by an earlier row can
        // satisfy the checks.
        ScopedImage image;
        FileFailure failure;
        EXPECT_EQ(LoadImageFile(*image, WidePath(folder / c.name).c_str(), &failure), kImageRefused)
            << c.name;
        // A refused file must leave the record without planes, even where decoding had begun.
        EXPECT_EQ(image->red, nullptr) << c.name;
        EXPECT_EQ(failure.problem, c.problem) << c.name;
        // IsUnreadable divides the reasons as the result code does: false for content that was
        // refused, true for a path that could not be opened, which SaysWhyItCannotReadAFile
        // checks.
        EXPECT_FALSE(IsUnreadable(failure.problem)) << c.name;
        if (c.format != ImageFormat::kNone) {
            EXPECT_EQ(failure.format, c.format) << c.name;
        }
    }
}

TEST(LoadImageFile, GivesBothSizesOfAPictureOverTheLimit) {
    TempFolder folder;
    // 20,000 x 15,000 is 300,000,000 pixels, over the limit of 268,435,456. The sides differ, so a
    // swapped width and height would be noticed.
    WriteBytes(folder / "huge.png", format_fixtures::PngClaiming(20000, 15000));
    WriteBytes(folder / "huge.jxl", format_fixtures::Bytes("hostile-jxl-huge.jxl"));
    // A side of 0 marks the PNG row, whose two sizes are written out in the checks; the other row
    // is a square of 1,048,576 on each side. Only the first pair names its type, and the second is
    // converted to it.
    for (const auto& [name, side] :
         {std::pair<const char*, uint64_t>{"huge.png", 0}, {"huge.jxl", uint64_t{1} << 20}}) {
        ScopedImage image;
        FileFailure failure;
        ASSERT_EQ(LoadImageFile(*image, WidePath(folder / name).c_str(), &failure), kImageRefused);
        // The sizes are compared only for a file refused as too large, so any other problem ends
        // the test here.
        ASSERT_EQ(failure.problem, FileProblem::kTooLarge) << name;
        EXPECT_EQ(failure.width, side == 0 ? 20000u : side) << name;
        EXPECT_EQ(failure.height, side == 0 ? 15000u : side) << name;
        EXPECT_EQ(failure.limit, kMaxImagePixels);
    }
}

TEST(LoadImageFile, SaysWhyItCannotReadAFile) {
    TempFolder folder;
    // Folders with the names of pictures: the extension looks loadable, so the reason has to come
    // from what lies at the path.
    std::filesystem::create_directory(folder / "folder.png");
    std::filesystem::create_directory(folder / "folder.bmp");
    struct Case {
        std::filesystem::path path;
        FileProblem problem;
    };
    // For a load, a missing parent folder is plain kMissing, the same as a missing file. A save
    // tells the two apart with kMissingFolder.
    const Case cases[] = {
        {folder / "missing.png", FileProblem::kMissing},
        {folder / "missing.bmp", FileProblem::kMissing},
        {folder / "no-such-folder" / "a.jpg", FileProblem::kMissing},
        {folder / "folder.png", FileProblem::kFolder},
        {folder / "folder.bmp", FileProblem::kFolder},
    };
    for (const Case& c : cases) {
        ScopedImage image;
        FileFailure failure;
        EXPECT_EQ(LoadImageFile(*image, WidePath(c.path).c_str(), &failure), kImageCannotOpen)
            << c.path;
        EXPECT_EQ(failure.problem, c.problem) << c.path;
        EXPECT_TRUE(IsUnreadable(failure.problem)) << c.path;
    }
    // The name alone is 304 characters, beyond the 255 that common file systems allow. No such
    // file exists either, but the length must be the reason given, not kMissing.
    const std::wstring tooLong = WidePath(folder / (std::string(300, 'x') + ".png"));
    ScopedImage image;
    FileFailure failure;
    EXPECT_EQ(LoadImageFile(*image, tooLong.c_str(), &failure), kImageCannotOpen);
    EXPECT_EQ(failure.problem, FileProblem::kPathTooLong);
}

#ifndef _WIN32
TEST(LoadImageFile, SaysAFileMayNotBeRead) {
    // Permission bits do not stop root from reading, so the load would succeed and the test would
    // fail for no fault of the loader.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempFolder folder;
    WriteBytes(folder / "locked.png", format_fixtures::Bytes("png-rgb.png"));
    // The bits go only after the file is written. Its content is a whole PNG, which leaves the
    // permission as the one reason to fail.
    std::filesystem::permissions(folder / "locked.png", std::filesystem::perms::none);
    ScopedImage image;
    FileFailure failure;
    EXPECT_EQ(LoadImageFile(*image, WidePath(folder / "locked.png").c_str(), &failure),
              kImageCannotOpen);
    EXPECT_EQ(failure.problem, FileProblem::kNoPermission);
}
#endif

TEST(SaveImageFile, SaysWhyASaveFailed) {
    TempFolder folder;
    ScopedImage image;
    // Every save below needs a real picture, so the test stops if this load fails. The failure
    // argument may be left out, as here.
    ASSERT_EQ(LoadImageFile(*image, format_fixtures::File("png-rgb.png").c_str()), kImageDecoded);
    std::filesystem::create_directory(folder / "folder.png");
    // The content does not matter; the file only has to exist before its write bits are taken
    // away.
    WriteBytes(folder / "locked.bmp", {1, 2, 3});
    // The remove option clears just these three bits and keeps the others, so the file can still
    // be read but not written.
    std::filesystem::permissions(folder / "locked.bmp",
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    struct Case {
        const char* name;
        OutputFormat format;
        FileProblem problem;
    };
    // The nowhere folder is never created. In all three rows the destination itself is at fault,
    // so the result is kCannotCreate and the reason tells them apart.
    for (const Case& c : {Case{"nowhere/out.png", OutputFormat::kPng, FileProblem::kMissingFolder},
                          Case{"folder.png", OutputFormat::kPng, FileProblem::kFolder},
                          Case{"locked.bmp", OutputFormat::kBmp, FileProblem::kReadOnly}}) {
        FileFailure failure;
        EXPECT_EQ(SaveImageFile(*image, WidePath(folder / c.name).c_str(), c.format,
                                kDefaultJpegQuality, &failure),
                  ImageSaveResult::kCannotCreate)
            << c.name;
        EXPECT_EQ(failure.problem, c.problem) << c.name;
    }
    for (const OutputFormat format :
         {OutputFormat::kBmp, OutputFormat::kPng, OutputFormat::kJpeg}) {
        // The limit plays the part of a full disk: the file can be created but not written to its
        // end, hence kWriteFailed and not kCannotCreate. Each format is tried in turn.
        SetWriteLimitForTesting(100);
        FileFailure failure;
        const ImageSaveResult result = SaveImageFile(*image, WidePath(folder / "full").c_str(),
                                                     format, kDefaultJpegQuality, &failure);
        // The limit outlasts the call, so it is lifted before the checks and cannot spoil later
        // saves.
        SetWriteLimitForTesting(SIZE_MAX);
        EXPECT_EQ(result, ImageSaveResult::kWriteFailed);
        EXPECT_EQ(failure.problem, FileProblem::kDiskFull);
    }
}

TEST(FailureReason, NamesTheFormatTheExtensionAndTheSizes) {
    struct Case {
        FileFailure failure;
        const char* text;
    };
    // Builds a failure from the parts its wording needs; the sizes and the limit keep their
    // defaults.
    const auto with = [](FileProblem problem, ImageFormat format, const wchar_t* extension = L"") {
        FileFailure failure;
        failure.problem = problem;
        failure.format = format;
        failure.extension = extension;
        return failure;
    };
    // The wording for a too large picture also needs both sizes and the limit, which the helper
    // does not set.
    FileFailure large = with(FileProblem::kTooLarge, ImageFormat::kNone);
    large.width = 20000;
    large.height = 15000;
    large.limit = kMaxImagePixels;
    // kUnsupportedFormat has three wordings: the extension alone, the format's name with the
    // extension, and a text of its own when there is no extension. Sizes are written with a comma
    // between thousands.
    const Case cases[] = {
        {with(FileProblem::kCutShort, ImageFormat::kJpeg), "JPEG ファイルが途中で切れています。"},
        {with(FileProblem::kNotItsFormat, ImageFormat::kPng), "PNG ファイルではありません。"},
        {with(FileProblem::kMissing, ImageFormat::kNone), "ファイルが見つかりません。"},
        {with(FileProblem::kFolder, ImageFormat::kNone), "ファイルではなくフォルダーです。"},
        {with(FileProblem::kUnsupportedFormat, ImageFormat::kNone, L".txt"),
         "「.txt」は Lumarin が読めない形式です。"},
        {with(FileProblem::kUnsupportedFormat, ImageFormat::kJpegXr, L".jxr"),
         "JPEG XR（.jxr）は Lumarin が読めない形式です。"},
        {with(FileProblem::kUnsupportedFormat, ImageFormat::kNone, L""),
         "名前に拡張子がないため、形式がわかりません。"},
        {large,
         "画像が大きすぎます: 20,000 × 15,000 ピクセル（Lumarin が開けるのは 268,435,456 "
         "ピクセルまで）。"},
        {with(FileProblem::kDiskFull, ImageFormat::kNone), "ディスクがいっぱいです。"},
        {with(FileProblem::kCodecMissing, ImageFormat::kAvif),
         "AVIF ファイルを開くには、Microsoft Store の「AV1 Video Extension」が必要です。"},
    };
    // The reason is wide text, so it is turned into UTF-8 to compare with the narrow literals.
    for (const Case& c : cases) EXPECT_EQ(ToUtf8(FailureReason(c.failure)), c.text);
    // FailureLine puts the file's name and a colon before the same sentence that FailureReason
    // gives.
    EXPECT_EQ(
        ToUtf8(FailureLine(with(FileProblem::kCutShort, ImageFormat::kHeif), L"IMG_0001.HEIC")),
        "IMG_0001.HEIC: HEIF ファイルが途中で切れています。");
}

}  // namespace
