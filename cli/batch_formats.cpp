// The formats of the many-files form; see batch_formats.h.
#include "cli/batch_formats.h"

#include <cwctype>

namespace {

std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

}  // namespace

bool ParseOutputFormat(const std::wstring& text, OutputFormat& format) {
    const std::wstring name = Lowered(text);
    if (name == L"bmp")
        format = OutputFormat::kBmp;
    else if (name == L"png")
        format = OutputFormat::kPng;
    else
        return false;
    return true;
}

std::wstring FormatExtension(OutputFormat format) {
    return format == OutputFormat::kPng ? L".png" : L".bmp";
}

OutputFormat DefaultOutputFormat(const std::wstring& inputName) {
    return ImageFileKindOfPath(inputName.c_str()) == ImageFileKind::kBmp ? OutputFormat::kBmp
                                                                         : OutputFormat::kPng;
}

bool IsReadableImageName(const std::wstring& fileName) {
    return IsReadableImagePath(fileName.c_str());
}
