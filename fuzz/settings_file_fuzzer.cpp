// libFuzzer target for Lumarin.ini's parser: whatever the bytes, parsing
// ends, keeps at most ten recent files, and what it read is written in a form
// that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/recent_files.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const Settings settings =
        ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    if (settings.recentFiles.size() > kRecentFileCount) std::abort();
    const std::string text = FormatSettings(settings);
    if (FormatSettings(ParseSettings(text)) != text) std::abort();
    return 0;
}
