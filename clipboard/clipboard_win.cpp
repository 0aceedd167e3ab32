// The Win32 clipboard calls (clipboard_win.h).
#include "clipboard/clipboard_win.h"

#include <cstring>
#include <vector>

#include "clipboard/dib_bytes.h"
#include "clipboard/png_bytes.h"
#include "codecs/image_file.h"

namespace {

// Opens the clipboard for the duration of one scope.
class ClipboardScope {
  public:
    explicit ClipboardScope(HWND owner) : open_(OpenClipboard(owner) != 0) {}
    ~ClipboardScope() {
        if (open_) CloseClipboard();
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    bool open() const { return open_; }

  private:
    bool open_;
};

// Hands bytes to the clipboard as format; the clipboard owns the memory on success.
bool PutBytes(HWND owner, UINT format, const void* bytes, std::size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) return false;
    void* target = GlobalLock(memory);
    if (target == nullptr) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(memory);
    ClipboardScope clipboard(owner);
    if (!clipboard.open() || !EmptyClipboard() || SetClipboardData(format, memory) == nullptr) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

// The registered "PNG" format; 0 only when registering failed.
UINT PngFormat() {
    static const UINT format = RegisterClipboardFormatW(kClipboardPngFormatName);
    return format;
}

// Decodes the clipboard's data of format with decode(record, bytes, size).
template <typename Decode>
ImageLoadResult DecodeClipboardData(UINT format, ImageRecord& record, Decode decode) {
    HANDLE data = GetClipboardData(format);
    if (data == nullptr) return kImageCannotOpen;
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data));
    if (bytes == nullptr) return kImageCannotOpen;
    const ImageLoadResult result = decode(record, bytes, GlobalSize(data));
    GlobalUnlock(data);
    return result;
}

}  // namespace

bool PutImageOnClipboard(HWND owner, const ImageRecord& image) {
    const std::vector<uint8_t> dib = DibFromImage(image);
    return PutBytes(owner, CF_DIB, dib.data(), dib.size());
}

bool PutTextOnClipboard(HWND owner, const std::wstring& text) {
    return PutBytes(owner, CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool ClipboardHasBitmap() {
    return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_DIBV5) ||
           (PngFormat() != 0 && IsClipboardFormatAvailable(PngFormat()));
}

ImageLoadResult TakeImageFromClipboard(HWND owner, ImageRecord& record) {
    ClipboardScope clipboard(owner);
    if (!clipboard.open()) return kImageCannotOpen;
    // The bitmap as its program put it: the first of the two formats in the
    // clipboard's order, where the system's conversions come last. (Wine
    // does not return from turning some CF_DIBV5 bitmaps into a CF_DIB.)
    UINT format = 0;
    while ((format = EnumClipboardFormats(format)) != 0)
        if (format == CF_DIB || format == CF_DIBV5) break;
    if (format != 0)
        return DecodeClipboardData(format, record,
                                   [](ImageRecord& r, const uint8_t* bytes, std::size_t size) {
                                       return ImageResultOfBmp(DecodeDib(r, bytes, size));
                                   });
    // Only then a PNG: where a program offers both, its bitmap is what it
    // meant to be pasted by programs that take bitmaps alone.
    if (PngFormat() != 0 && IsClipboardFormatAvailable(PngFormat()))
        return DecodeClipboardData(PngFormat(), record, DecodeClipboardPng);
    return kImageCannotOpen;
}
