// The clipboard calls of the Edit menu (clipboard_win.h).
#include "app/clipboard_win.h"

#include <cstring>
#include <vector>

#include "clipboard/dib_bytes.h"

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

}  // namespace

bool PutImageOnClipboard(HWND owner, const ImageRecord& image) {
    const std::vector<uint8_t> dib = DibFromImage(image);
    return PutBytes(owner, CF_DIB, dib.data(), dib.size());
}

bool PutTextOnClipboard(HWND owner, const std::wstring& text) {
    return PutBytes(owner, CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool ClipboardHasBitmap() {
    return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_DIBV5);
}

BmpLoadResult TakeImageFromClipboard(HWND owner, ImageRecord& record) {
    ClipboardScope clipboard(owner);
    if (!clipboard.open()) return kBmpCannotOpen;
    // The bitmap as its program put it: the first of the two formats in the
    // clipboard's order, where the system's conversions come last. (Wine
    // does not return from turning some CF_DIBV5 bitmaps into a CF_DIB.)
    UINT format = 0;
    while ((format = EnumClipboardFormats(format)) != 0)
        if (format == CF_DIB || format == CF_DIBV5) break;
    if (format == 0) return kBmpCannotOpen;
    HANDLE data = GetClipboardData(format);
    if (data == nullptr) return kBmpCannotOpen;
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data));
    if (bytes == nullptr) return kBmpCannotOpen;
    const BmpLoadResult result = DecodeDib(record, bytes, GlobalSize(data));
    GlobalUnlock(data);
    return result;
}
