// The formats of the many-files form; see batch_formats.h.
#include "cli/batch_formats.h"

#include <cwctype>

#include "cli/cli.h"
#include "cli/cli_files.h"
#include "image/image_file.h"

namespace {

std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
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

std::wstring FormatExtension(BatchFormat format) {
    return format == BatchFormat::kPng ? L".png" : L".bmp";
}

BatchFormat DefaultOutputFormat(const std::wstring& inputName) {
    return ImageFileKindOfPath(inputName.c_str()) == ImageFileKind::kBmp ? BatchFormat::kBmp
                                                                         : BatchFormat::kPng;
}

bool IsReadableImageName(const std::wstring& fileName) {
    return IsReadableImagePath(fileName.c_str());
}

int SaveInFormat(ImageRecord& image, const std::wstring& path, BatchFormat format) {
    // Both writers go through a temporary file beside the target and rename
    // it over the target only once it is complete.
    return SaveOrReport(image, path,
                        format == BatchFormat::kPng ? OutputFormat::kPng : OutputFormat::kBmp);
}
