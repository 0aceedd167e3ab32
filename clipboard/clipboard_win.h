// The Win32 clipboard: the current image as a 24-bit CF_DIB, an image taken
// back (CF_DIB or CF_DIBV5, else the registered "PNG" format), and text as
// CF_UNICODETEXT. The bytes of a bitmap are clipboard/dib_bytes.h's, those of
// a PNG clipboard/png_bytes.h's.
#pragma once

#include <windows.h>

#include <string>

#include "codecs/bmp.h"
#include "codecs/image_file.h"

// False when the clipboard could not be opened or memory ran out.
bool PutImageOnClipboard(HWND owner, const ImageRecord& image);
bool PutTextOnClipboard(HWND owner, const std::wstring& text);

// A bitmap or a PNG stands on the clipboard (or one Windows can make from
// what stands there).
bool ClipboardHasBitmap();
// Decodes the clipboard's bitmap, or its PNG when there is no bitmap, into
// record, which must own no planes; the path is not touched.
// kImageCannotOpen when there is neither or the clipboard could not be
// opened.
ImageLoadResult TakeImageFromClipboard(HWND owner, ImageRecord& record);
