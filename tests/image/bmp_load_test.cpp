// LoadBmp: the file access around the decoder. Files that cannot be opened,
// an empty file, and paths at the length limit of the record's path buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codecs/bmp.h"
#include "tests/image/test_support.h"

namespace {

using test_support::ScopedImage;
using test_support::TempFolder;
using test_support::WidePath;
using test_support::WriteBytes;

TEST(LoadBmp, EmptyFileIsRefused) {
    TempFolder folder;
    WriteBytes(folder / "empty.bmp", {});
    ScopedImage image;
    EXPECT_EQ(LoadBmp(*image, WidePath(folder / "empty.bmp").c_str()), kBmpRefused);
    EXPECT_EQ(image->red, nullptr);
}

TEST(LoadBmp, MissingFileOrFolderCannotBeOpened) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub.bmp");
    for (const char* name : {"missing.bmp", "sub.bmp"}) {
        ScopedImage image;
        EXPECT_EQ(LoadBmp(*image, WidePath(folder / name).c_str()), kBmpCannotOpen) << name;
        EXPECT_EQ(image->red, nullptr);
        EXPECT_EQ(std::wstring(image->path), WidePath(folder / name)) << "the path is kept";
    }
}

// The path of a file in folder whose whole path is `length` characters long.
std::filesystem::path PathOfLength(const TempFolder& folder, std::size_t length) {
    const std::size_t base = WidePath(folder.path() / "").size();
    return folder / (std::string(length - base - 4, 'n') + ".bmp");
}

TEST(LoadBmp, PathOf259CharactersIsStoredWhole) {
    TempFolder folder;
    const std::filesystem::path file = PathOfLength(folder, 259);
    test_support::BmpParts parts(1, 1, 24);
    parts.Row({1, 2, 3, 0});
    WriteBytes(file, parts.Build());
    ScopedImage image;
    ASSERT_EQ(LoadBmp(*image, WidePath(file).c_str()), kBmpDecoded);
    EXPECT_EQ(std::wstring(image->path), WidePath(file));
    EXPECT_EQ(std::wstring(image->path).size(), 259u);
}

TEST(LoadBmp, PathTooLongIsNotCutToAnotherFile) {
    // The first 259 characters of the long path name a file that exists; the
    // path the caller gave does not.
    TempFolder folder;
    const std::filesystem::path file = PathOfLength(folder, 259);
    test_support::BmpParts parts(1, 1, 24);
    parts.Row({1, 2, 3, 0});
    WriteBytes(file, parts.Build());
    const std::wstring longer = WidePath(file) + L"x";
    ScopedImage image;
    EXPECT_EQ(LoadBmp(*image, longer.c_str()), kBmpCannotOpen);
    EXPECT_EQ(image->red, nullptr);
}

TEST(LoadBmp, RecordsOwnPathBufferCanBeThePath) {
    TempFolder folder;
    test_support::BmpParts parts(1, 1, 24);
    parts.Row({1, 2, 3, 0});
    WriteBytes(folder / "self.bmp", parts.Build());
    ScopedImage image;
    CopyPath(image->path, WidePath(folder / "self.bmp").c_str());
    ASSERT_EQ(LoadBmp(*image, image->path), kBmpDecoded);
    EXPECT_EQ(std::wstring(image->path), WidePath(folder / "self.bmp"));
}

}  // namespace
