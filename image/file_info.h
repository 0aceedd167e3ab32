// The file-information texts of the information panel, portable so that the
// window and lumarin-batch format them alike.
#pragma once

#include <string>

#include "image/image_record.h"
#include "image/pixel_rect.h"

constexpr int kInfoLineCapacity = 127;  // characters per line, including the null
constexpr int kInfoLineCount = 5;

// Decimal text with commas between groups of three digits: 1000 -> "1,000".
void FormatThousands(int32_t number, wchar_t (&output)[kInfoLineCapacity]);

// File name with its extension: the text after the last '\\', '/' or ':'.
// Truncated to fit capacity characters including the null.
void FileNameWithExtension(const wchar_t* path, wchar_t* output, int capacity);

// The five lines in the current language: file name, size, width, height, bit depth.
void FormatFileInfoLines(const ImageRecord& image,
                         wchar_t (&lines)[kInfoLineCount][kInfoLineCapacity]);

// The panel's line for a selection in the current language: "選択範囲： X, Y, W x H".
std::wstring FormatSelectionLine(const PixelRect& rect);
