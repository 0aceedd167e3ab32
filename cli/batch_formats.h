// Which files the many-files form reads from a folder and which formats it
// writes: the one place that learns of a new reader or writer. Both builds
// write BMP, PNG and JPEG; what they read is image_file.h's to say.
#pragma once

#include <string>

#include "codecs/image_file.h"

// "bmp", "png", "jpg" or "jpeg", in any case.
bool ParseOutputFormat(const std::wstring& text, OutputFormat& format);
// ".bmp", ".png", ".jpg".
std::wstring FormatExtension(OutputFormat format);
// The format without --format: a BMP input gives a BMP, any other a PNG.
OutputFormat DefaultOutputFormat(const std::wstring& inputName);

// Whether a file of this name in a folder is one the build can read.
bool IsReadableImageName(const std::wstring& fileName);

// kExitOk when path ends in .bmp, .png, .jpg or .jpeg (any case); otherwise
// prints that the format is not written ("GIF output is not supported") and
// what is, and returns kExitUsage. Called before the input is read.
int CheckOutputFormat(const std::wstring& path);
