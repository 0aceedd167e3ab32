// Decoders size their scratch by the picture, not by what a file claims.
// Pages that are asked for but never touched cost no resident memory, so the
// decode runs in a child process whose address space is capped a little
// above what it holds already: a decoder that asks for a band of the size a
// file claims then runs out (and ends with exit code -1) instead of passing.
// Under AddressSanitizer, whose shadow memory is reserved address space far
// beyond any cap, only the decode's result is checked.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "codecs/codec.h"
#include "tests/image/format_fixtures.h"
#include "tests/image/test_support.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMARIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LUMARIN_SANITIZED 1
#endif
#endif

namespace {

using format_fixtures::Bytes;
using test_support::ExactCopy;
using test_support::PixelAt;
using test_support::ScopedImage;

enum Outcome { kRightPicture = 0, kRefused = 1, kWrongPicture = 2, kNoLimit = 3 };

// hostile-tiff-tall-tiles.tif: 16165 x 23 pixels in tiles of 16 x 40193,
// every tile the same; pixel (x, y) from the top is the generator's
// tall_tile_pixel(x % 16, y).
constexpr int32_t kTallWidth = 16165, kTallHeight = 23;
uint32_t TallTilePixel(int32_t x, int32_t y) {
    const int32_t c = x % 16;
    const uint32_t r = (c * 13 + y * 7) % 256, g = (c * 5 + y * 11 + 60) % 256,
                   b = (c * y + 200) % 256;
    return (r << 16) | (g << 8) | b;
}

Outcome DecodeTallTiles(const std::vector<uint8_t>& bytes) {
    const auto copy = ExactCopy(bytes);
    ScopedImage image;
    if (DecodeCodecImage(*image, copy.get(), bytes.size()) != kImageDecoded) return kRefused;
    if (image->Width() != kTallWidth || image->Height() != kTallHeight) return kWrongPicture;
    for (int32_t y = 0; y < kTallHeight; ++y)
        for (int32_t x = 0; x < kTallWidth; ++x)
            if (PixelAt(*image, x, kTallHeight - 1 - y) != TallTilePixel(x, y))
                return kWrongPicture;
    return kRightPicture;
}

TEST(DecodeMemory, TilesTallerThanThePictureGiveThePicture) {
    EXPECT_EQ(DecodeTallTiles(Bytes("hostile-tiff-tall-tiles.tif")), kRightPicture);
}

#ifndef LUMARIN_SANITIZED
// Room for the planes of the small pictures these files hold, libraries'
// tables and the decoders' rows: far below the gigabytes the files claim.
constexpr std::size_t kHeadroomBytes = std::size_t{96} << 20;

// The process's address space now, from /proc/self/status (VmSize, kB).
std::size_t AddressSpaceBytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    std::size_t kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmSize: %zu kB", &kb) == 1) break;
    std::fclose(status);
    return kb * 1024;
}

Outcome DecodeExpectingRefusal(const std::vector<uint8_t>& bytes) {
    const auto copy = ExactCopy(bytes);
    ScopedImage image;
    return DecodeCodecImage(*image, copy.get(), bytes.size()) == kImageRefused ? kRefused
                                                                               : kWrongPicture;
}

// Runs decode in a child under the capped address space; its exit code.
template <typename Decode>
int RunCapped(Decode decode) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const std::size_t now = AddressSpaceBytes();
        const rlimit cap{now + kHeadroomBytes, now + kHeadroomBytes};
        if (now == 0 || setrlimit(RLIMIT_AS, &cap) != 0) _exit(kNoLimit);
        _exit(decode());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string Describe(int code) {
    switch (code) {
        case kRightPicture:
            return "the right picture";
        case kRefused:
            return "a refusal";
        case kWrongPicture:
            return "a wrong result";
        case kNoLimit:
            return "no address-space limit could be set";
        case 255:
            return "out of memory";
        default:
            return "exit code " + std::to_string(code);
    }
}

TEST(DecodeMemory, TilesTallerThanThePictureNeedLittleMemory) {
    const std::vector<uint8_t> bytes = Bytes("hostile-tiff-tall-tiles.tif");
    const int code = RunCapped([&] { return static_cast<int>(DecodeTallTiles(bytes)); });
    EXPECT_EQ(code, kRightPicture) << Describe(code);
}

// Every hostile fixture is refused within the same small address space.
TEST(DecodeMemory, HostileFilesAreRefusedWithLittleMemory) {
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(format_fixtures::Folder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("hostile-", 0) != 0 || name == "hostile-tiff-tall-tiles.tif") continue;
        const std::vector<uint8_t> bytes = Bytes(name);
        const int code = RunCapped([&] { return static_cast<int>(DecodeExpectingRefusal(bytes)); });
        EXPECT_EQ(code, kRefused) << name << ": " << Describe(code);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}
#endif

}  // namespace
