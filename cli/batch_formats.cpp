// The formats of the many-files form; see batch_formats.h.
#include "cli/batch_formats.h"

#include <cwctype>

#include "cli/cli.h"
#include "cli/cli_files.h"

namespace {

// Switched on when the build gains a PNG writer.
constexpr bool kPngOutputBuilt = false;

std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

std::wstring ExtensionOf(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    const std::size_t slash = name.find_last_of(L"/\\");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return Lowered(name.substr(dot));
}

}  // namespace

bool ParseOutputFormat(const std::wstring& text, BatchFormat& format) {
    const std::wstring name = Lowered(text);
    if (name == L"bmp")
        format = BatchFormat::kBmp;
    else if (name == L"png")
        format = BatchFormat::kPng;
    else
        return false;
    return true;
}

bool CanWriteFormat(BatchFormat format) {
    return format == BatchFormat::kBmp || kPngOutputBuilt;
}

std::wstring FormatExtension(BatchFormat format) {
    return format == BatchFormat::kPng ? L".png" : L".bmp";
}

BatchFormat DefaultOutputFormat(const std::wstring& inputName) {
    if (ExtensionOf(inputName) == L".bmp" || !kPngOutputBuilt) return BatchFormat::kBmp;
    return BatchFormat::kPng;
}

bool IsReadableImageName(const std::wstring& fileName) {
    return ExtensionOf(fileName) == L".bmp";
}

int SaveInFormat(ImageRecord& image, const std::wstring& path, BatchFormat format) {
    if (!CanWriteFormat(format)) {
        PrintErr("this build cannot write PNG files\n");
        return kExitFileError;
    }
    // SaveBmp writes a temporary file beside the target and renames it over
    // the target only once it is complete.
    return SaveOrReport(image, path);
}
