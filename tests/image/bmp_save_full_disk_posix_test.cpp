// SaveBmp onto a file system that really runs full: a 64 KiB tmpfs mounted in
// the test's own folder. Mounting needs privileges that a build machine may
// not grant; the test then skips. The simulated full disk of bmp_save_test
// covers the same path everywhere.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "codecs/bmp.h"
#include "tests/image/test_support.h"

namespace {

using test_support::BmpParts;
using test_support::HeaderBytes;
using test_support::ReadBytes;
using test_support::ScopedImage;
using test_support::TempFolder;
using test_support::WidePath;

class Tmpfs {
  public:
    explicit Tmpfs(const std::filesystem::path& at) : at_(at) {
        std::filesystem::create_directory(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
        error_ = errno;
    }
    ~Tmpfs() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    std::string error() const { return std::strerror(error_); }

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
    int error_ = 0;
};

BmpParts Gray24(int32_t width, int32_t height) {
    BmpParts parts(width, height, 24);
    parts.pixels.assign(static_cast<std::size_t>((width * 3 + 3) / 4 * 4 * height), 0x80);
    return parts;
}

TEST(SaveBmpOnFullFileSystem, ReportsWriteFailedAndKeepsTheOldFile) {
    TempFolder folder;
    Tmpfs disk(folder / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here: " << disk.error();

    const std::filesystem::path target = folder / "disk" / "target.bmp";
    const std::vector<uint8_t> old = Gray24(4, 4).Build();
    test_support::WriteBytes(target, old);
    ASSERT_EQ(ReadBytes(target), old);

    ScopedImage big;  // 96 KiB of pixels: more than the file system holds
    ASSERT_EQ(test_support::Decode(*big, Gray24(256, 128).Build()), kBmpDecoded);
    const std::vector<uint8_t> headers = HeaderBytes(*big);
    EXPECT_EQ(SaveBmp(*big, WidePath(target).c_str()), BmpSaveResult::kWriteFailed);
    EXPECT_EQ(HeaderBytes(*big), headers);
    EXPECT_EQ(ReadBytes(target), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "disk"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"target.bmp"}) << "the temporary file must be gone";

    // The space the failed save took is free again: a small save succeeds.
    ScopedImage small;
    ASSERT_EQ(test_support::Decode(*small, Gray24(100, 100).Build()), kBmpDecoded);
    EXPECT_EQ(SaveBmp(*small, WidePath(target).c_str()), BmpSaveResult::kSaved);
    EXPECT_EQ(ReadBytes(target).size(), 54u + 300u * 100u);
}

}  // namespace
