// Shared by the tests of apply's many-files form: BMP files written into a
// test folder, every file under a folder, and the built lumarin-batch's path
// as this platform's child process sees it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/bmp.h"
#include "tests/image/test_support.h"
#include "tests/support/test_images.h"

namespace batch_test {

// Text joined from parts: GCC 12 warns falsely about "literal" + std::string.
inline std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

inline std::wstring BatchProgram() {
    std::wstring path = test_support::HostPath(LUMARIN_BATCH_EXE);
#ifdef _WIN32
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
#endif
    return path;
}

// A random 24-bit image as a file; the seed makes each file differ.
inline void WriteImage(const std::filesystem::path& path, uint32_t seed, int32_t width = 23,
                       int32_t height = 17) {
    std::filesystem::create_directories(path.parent_path());
    test_support::WriteBytes(path, EncodeBmp24(RandomImage(width, height, seed).record));
}

// Every file under folder, as "sub/name" relative paths (UTF-8), sorted;
// temporary files included, so that a leftover shows.
inline std::vector<std::string> FilesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (!entry.is_directory())
            names.push_back(test_support::Utf8(entry.path().lexically_relative(folder)));
    for (std::string& name : names) std::replace(name.begin(), name.end(), '\\', '/');
    std::sort(names.begin(), names.end());
    return names;
}

// Standard error without the carriage returns of the Windows C runtime's text mode.
inline std::string Lines(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

}  // namespace batch_test
