// The formats of the many-files form; see batch_formats.h.
#include "cli/batch_formats.h"

#include <cwctype>

#include "cli/cli.h"
#include "image/wide_text.h"

namespace {

// Maps between format names, file extensions and output formats, and refuses an output path whose
// extension names no format that can be written. Names are lowered before they are compared, so
// "PNG" and "png" are alike. CheckOutputFormat prints its own message and returns an exit code,
// while ParseOutputFormat leaves the message to its caller.
std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

}  // namespace

// format is left unchanged when the name is unknown.
bool ParseOutputFormat(const std::wstring& text, OutputFormat& format) {
    const std::wstring name = Lowered(text);
    if (name == L"bmp")
        format = OutputFormat::kBmp;
    else if (name == L"png")
        format = OutputFormat::kPng;
    else if (name == L"jpg" || name == L"jpeg")
        format = OutputFormat::kJpeg;
    else
        return false;
    return true;
}

std::wstring FormatExtension(OutputFormat format) {
    switch (format) {
        case OutputFormat::kPng:
            return L".png";
        case OutputFormat::kJpeg:
            return L".jpg";
        default:
            return L".bmp";
    }
}

OutputFormat DefaultOutputFormat(const std::wstring& inputName) {
    // An input that is not a BMP by its name, a JPEG included, becomes PNG, so its pixels are not
    // compressed with loss again.
    return ImageFileKindOfPath(inputName.c_str()) == ImageFileKind::kBmp ? OutputFormat::kBmp
                                                                         : OutputFormat::kPng;
}

bool IsReadableImageName(const std::wstring& fileName) {
    return IsReadableImagePath(fileName.c_str());
}

int CheckOutputFormat(const std::wstring& path) {
    if (OutputFormatFromPath(path.c_str()) != OutputFormat::kNone) return kExitOk;
    // The name of the format: the extension in capitals, as formats are named.
    const std::size_t slash = path.find_last_of(L"/\\");
    // The dot is sought in the name alone, so "v1.2/out" counts as having no extension.
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    std::string what;
    // A final dot, as in "out.", leaves nothing to name; "a/pic.gif" goes on to report "GIF output
    // is not supported".
    if (dot == std::wstring::npos || dot + 1 == name.size()) {
        what = "an output without an extension is not supported";
    } else {
        std::wstring format = name.substr(dot + 1);
        for (wchar_t& c : format) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        what = ToUtf8(format) + " output is not supported";
    }
    PrintErr(
        "lumarin-batch: " + what + " ('" + ToUtf8(path) +
        "')\nlumarin-batch writes .bmp, .png, .jpg (and .jpeg), chosen by the output's extension "
        "in any case\n");
    return kExitUsage;
}
