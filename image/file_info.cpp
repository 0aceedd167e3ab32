// The five file-information lines and the helpers they use, in the current
// language.
#include "image/file_info.h"

#include <algorithm>
#include <string>

#include "text/text.h"

namespace {

// Fits text of any length into fixed buffers for the information lines. FormatFileInfoLines
// prepares the name and the size, has FormatText place each value in its line, and stores the
// results through CopyBounded, which cuts what does not fit and always adds the null. Capacity
// must be at least 1 to leave room for it.
void CopyBounded(const std::wstring& text, wchar_t* output, int capacity) {
    const std::size_t n =
        std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 1));
    text.copy(output, n);
    output[n] = L'\0';
}

}  // namespace

void FormatThousands(int32_t number, wchar_t (&output)[kInfoLineCapacity]) {
    // Commas go between the digits only: a minus sign never gets a comma of
    // its own ("-123", not "-,123").
    const int64_t value = number;
    // The value is negated in 64 bits because the lowest int32_t has no positive counterpart in
    // 32: -2147483648 gives -2,147,483,648.
    const std::wstring digits = std::to_wstring(value < 0 ? -value : value);
    std::wstring text = value < 0 ? L"-" : L"";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when a multiple of three digits is left: in 12345 that is at
        // i = 2, giving 12,345.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += L',';
        text += digits[i];
    }
    CopyBounded(text, output, kInfoLineCapacity);
}

void FileNameWithExtension(const wchar_t* path, wchar_t* output, int capacity) {
    const std::wstring text(path);
    const std::size_t cut = text.find_last_of(L"\\/:");
    // A path that ends in a separator gives an empty name.
    CopyBounded(cut == std::wstring::npos ? text : text.substr(cut + 1), output, capacity);
}

void FormatFileInfoLines(const ImageRecord& image,
                         wchar_t (&lines)[kInfoLineCount][kInfoLineCapacity]) {
    wchar_t name[kInfoLineCapacity];
    // The name is cut to 126 characters here, and the finished line is cut again below.
    FileNameWithExtension(image.path, name, kInfoLineCapacity);
    wchar_t size[kInfoLineCapacity];
    FormatThousands(static_cast<int32_t>(image.fileHeader.bfSize), size);
    const BmpInfoHeader& info = image.infoHeader;
    CopyBounded(FormatText(TextId::kInfoFileName, {name}), lines[0], kInfoLineCapacity);
    CopyBounded(FormatText(TextId::kInfoSize, {size}), lines[1], kInfoLineCapacity);
    CopyBounded(FormatText(TextId::kInfoWidth, {std::to_wstring(info.biWidth)}), lines[2],
                kInfoLineCapacity);
    CopyBounded(FormatText(TextId::kInfoHeight, {std::to_wstring(info.biHeight)}), lines[3],
                kInfoLineCapacity);
    CopyBounded(FormatText(TextId::kInfoBitDepth, {std::to_wstring(info.biBitCount)}), lines[4],
                kInfoLineCapacity);
}

std::wstring FormatSelectionLine(const PixelRect& rect) {
    return FormatText(TextId::kInfoSelection,
                      {std::to_wstring(rect.x), std::to_wstring(rect.y),
                       std::to_wstring(rect.width), std::to_wstring(rect.height)});
}
