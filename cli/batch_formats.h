// Which files the many-files form reads from a folder and which formats it
// writes: the one place that learns of a new reader or writer. Both builds
// write BMP and PNG; what they read is image_file.h's to say.
#pragma once

#include <string>

#include "image/image_file.h"

// "bmp" or "png", in any case.
bool ParseOutputFormat(const std::wstring& text, OutputFormat& format);
// ".bmp", ".png".
std::wstring FormatExtension(OutputFormat format);
// The format without --format: a BMP input gives a BMP, any other a PNG.
OutputFormat DefaultOutputFormat(const std::wstring& inputName);

// Whether a file of this name in a folder is one the build can read.
bool IsReadableImageName(const std::wstring& fileName);
