// The formats of the many-files form; see batch_formats.h.
#include "cli/batch_formats.h"

#include <cwctype>

#include "cli/operation_plan.h"

namespace {

// Maps between the words and file names of a run and its formats: command-line words are lowered
// and matched, and names are judged by helpers from image_file.h. No state is kept, and both
// parsers write their out parameter only on success, so a refused word leaves the caller's default
// in place.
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
    else if (name == L"jpg" || name == L"jpeg")
        format = OutputFormat::kJpeg;
    else
        return false;
    return true;
}

bool ParseJpegQuality(const std::wstring& text, int& quality) {
    uint32_t value = 0;
    // The range is tested only once ParseSeed has filled value: 101 parses as a number but is
    // refused here.
    if (!ParseSeed(text, value) || value < kMinJpegQuality || value > kMaxJpegQuality) return false;
    quality = static_cast<int>(value);
    return true;
}

std::wstring FormatExtension(OutputFormat format) {
    switch (format) {
        case OutputFormat::kPng:
            return L".png";
        case OutputFormat::kJpeg:
            return L".jpg";
        // Also catches an enumerator added without a case of its own, which would then be named
        // .bmp.
        default:
            return L".bmp";
    }
}

OutputFormat DefaultOutputFormat(const std::wstring& inputName) {
    return ImageFileKindOfPath(inputName.c_str()) == ImageFileKind::kBmp ? OutputFormat::kBmp
                                                                         : OutputFormat::kPng;
}

bool IsReadableImageName(const std::wstring& fileName) {
    return IsReadableImagePath(fileName.c_str());
}
