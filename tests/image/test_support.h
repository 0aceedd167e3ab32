// Helpers shared by the tests of image/ and cli/: BMP files built byte by byte
// in the test, a record that frees itself, exact-size buffers (so that the
// sanitizers see any read past the end), temporary folders, and the paths of
// the BMP test suite as this platform's program sees them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codecs/bmp.h"
#include "image/bmp_headers.h"
#include "image/image_record.h"
#include "image/wide_text.h"

namespace test_support {

// An ImageRecord that starts empty and frees its planes when it goes.
struct ScopedImage {
    ImageRecord record;
    ScopedImage() { ResetImage(record); }
    ~ScopedImage() { ClearImage(record); }
    ScopedImage(const ScopedImage&) = delete;
    ScopedImage& operator=(const ScopedImage&) = delete;
    ImageRecord* operator->() { return &record; }
    ImageRecord& operator*() { return record; }
};

// The parts of a BMP file in file order. Build() lays them out and fills in
// bfOffBits (when 0: right after the colour table) and bfSize (when 0: the
// length of the file).
struct BmpParts {
    BmpFileHeader file{0x4D42, 0, 0, 0, 0};
    BmpInfoHeader info{40, 0, 0, 1, 24, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> extraInfo;  // the info header bytes after the first 40
    std::vector<uint8_t> table;      // colour table
    std::vector<uint8_t> pixels;     // pixel data, bottom row first

    BmpParts(int32_t width, int32_t height, uint16_t bitCount) {
        info.biWidth = width;
        info.biHeight = height;
        info.biBitCount = bitCount;
    }
    // One colour table entry: blue, green, red, reserved.
    BmpParts& Entry(uint8_t r, uint8_t g, uint8_t b, uint8_t reserved = 0) {
        for (const uint8_t byte : {b, g, r, reserved}) table.push_back(byte);
        return *this;
    }
    BmpParts& Row(std::initializer_list<uint8_t> bytes) {
        // push_back, not insert: GCC 12 warns falsely about an inlined insert
        // into an empty vector.
        for (const uint8_t byte : bytes) pixels.push_back(byte);
        return *this;
    }

    static void Put(std::vector<uint8_t>& bytes, std::size_t at, const std::vector<uint8_t>& part) {
        std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }

    std::vector<uint8_t> Build() const {
        BmpFileHeader fileHeader = file;
        const std::size_t tableAt = kBmpHeadersSize + extraInfo.size();
        if (fileHeader.bfOffBits == 0)
            fileHeader.bfOffBits = static_cast<uint32_t>(tableAt + table.size());
        const std::size_t pixelsAt =
            std::max<std::size_t>(fileHeader.bfOffBits, tableAt + table.size());
        std::vector<uint8_t> bytes(pixelsAt + pixels.size(), 0);
        Put(bytes, kBmpHeadersSize, extraInfo);
        Put(bytes, tableAt, table);
        Put(bytes, pixelsAt, pixels);
        if (fileHeader.bfSize == 0) fileHeader.bfSize = static_cast<uint32_t>(bytes.size());
        WriteBmpFileHeader(fileHeader, bytes.data());
        WriteBmpInfoHeader(info, bytes.data() + kBmpFileHeaderSize);
        return bytes;
    }
};

// A heap copy of exactly bytes.size() bytes: AddressSanitizer then reports
// any read of even one byte past the end of the "file".
inline std::unique_ptr<uint8_t[]> ExactCopy(const std::vector<uint8_t>& bytes) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

inline BmpLoadResult Decode(ImageRecord& record, const std::vector<uint8_t>& bytes) {
    const auto copy = ExactCopy(bytes);
    return DecodeBmp(record, copy.get(), bytes.size());
}

// The pixel (x, y) counted from the bottom-left corner, as 0xRRGGBB.
inline uint32_t PixelAt(const ImageRecord& image, int32_t x, int32_t y) {
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width()) +
                          static_cast<std::size_t>(x);
    return (uint32_t{image.red[i]} << 16) | (uint32_t{image.green[i]} << 8) | image.blue[i];
}

inline bool SamePlanes(const ImageRecord& a, const ImageRecord& b) {
    const std::size_t n = PixelCount(a);
    return a.Width() == b.Width() && a.Height() == b.Height() && n == PixelCount(b) &&
           (n == 0 || (std::memcmp(a.red, b.red, n) == 0 && std::memcmp(a.green, b.green, n) == 0 &&
                       std::memcmp(a.blue, b.blue, n) == 0));
}

// The 54 header bytes as the record holds them.
inline std::vector<uint8_t> HeaderBytes(const ImageRecord& image) {
    std::vector<uint8_t> bytes(kBmpHeadersSize);
    WriteBmpFileHeader(image.fileHeader, bytes.data());
    WriteBmpInfoHeader(image.infoHeader, bytes.data() + kBmpFileHeaderSize);
    return bytes;
}

// CRC-32 (the zlib polynomial), as Python's zlib.crc32 computes it.
inline uint32_t Crc32(const uint8_t* data, std::size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The image as red, green, blue bytes with the top row first, the order in
// which ImageMagick's "rgb:" output lists them.
inline std::vector<uint8_t> TopDownRgb(const ImageRecord& image) {
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    std::vector<uint8_t> out;
    out.reserve(PixelCount(image) * 3);
    for (int32_t r = 0; r < h; ++r) {
        const std::size_t row = image.PictureRowStart(r);
        for (int32_t x = 0; x < w; ++x) {
            out.push_back(image.red[row + x]);
            out.push_back(image.green[row + x]);
            out.push_back(image.blue[row + x]);
        }
    }
    return out;
}

// A path of the build machine's file system as the program under test sees
// it: the Windows build runs under Wine, where drive Z: is the Unix root.
inline std::wstring HostPath(const std::string& unixPath) {
#ifdef _WIN32
    return L"Z:" + FromUtf8(unixPath);
#else
    return FromUtf8(unixPath);
#endif
}

// A file of the BMP test suite, e.g. "g/pal8.bmp".
inline std::wstring BmpsuiteFile(const std::string& name) {
    return HostPath(std::string(LUMARIN_BMPSUITE_DIR) + "/" + name);
}

inline bool BmpsuiteAvailable() {
    return std::filesystem::is_directory(BmpsuiteFile("g"));
}

// Skips the test when the BMP test suite does not lie beside the source tree
// (a clone made somewhere else); CI clones next to it, so there it runs.
#define SKIP_WITHOUT_BMPSUITE()                                                         \
    do {                                                                                \
        if (!::test_support::BmpsuiteAvailable())                                       \
            GTEST_SKIP() << "BMP test suite not found at " LUMARIN_BMPSUITE_DIR         \
                         << " (it lies beside the source tree, in ../shared/bmpsuite)"; \
    } while (0)

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Paths as UTF-8 and as the program's wide strings, whatever the locale:
// std::filesystem's own narrow conversions follow the C locale, which cannot
// spell a Japanese file name.
inline std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::wstring WidePath(const std::filesystem::path& path) {
#ifdef _WIN32
    return path.wstring();
#else
    return FromUtf8(Utf8(path));
#endif
}

// A new, empty folder under the system's temporary folder, removed with all
// it holds (write permission restored first) when the object goes.
class TempFolder {
  public:
    TempFolder() {
        // Tests run in parallel processes: a random part keeps their folders apart.
        static std::atomic<unsigned> counter{0};
        const auto base = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = base /
                    ("lumarin-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
            std::error_code error;
            if (std::filesystem::create_directory(path_, error)) return;
        }
        ADD_FAILURE() << "cannot create a temporary folder under " << base;
    }
    ~TempFolder() {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // name is UTF-8 and may name a file in a subfolder ("sub/name.bmp").
    std::filesystem::path operator/(const std::string& name) const {
        return path_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
    }

    // The names (UTF-8) of what the folder holds, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(Utf8(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace test_support
