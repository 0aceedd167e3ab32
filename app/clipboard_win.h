// The Win32 clipboard: the current image as a 24-bit CF_DIB, a bitmap taken
// back (CF_DIB, else CF_DIBV5), and text as CF_UNICODETEXT. The bytes of a
// bitmap are clipboard/dib_bytes.h's.
#pragma once

#include <windows.h>

#include <string>

#include "image/bmp.h"

// False when the clipboard could not be opened or memory ran out.
bool PutImageOnClipboard(HWND owner, const ImageRecord& image);
bool PutTextOnClipboard(HWND owner, const std::wstring& text);

// A bitmap stands on the clipboard (or one Windows can make from what stands there).
bool ClipboardHasBitmap();
// Decodes the clipboard's bitmap into record, which must own no planes; the
// path is not touched. kBmpCannotOpen when there is none or the clipboard
// could not be opened.
BmpLoadResult TakeImageFromClipboard(HWND owner, ImageRecord& record);
