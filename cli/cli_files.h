// Loading and saving for the subcommands, with the messages and exit codes of
// lumarin-batch: the messages are the window's own texts.
#pragma once

#include <string>

#include "image/image_record.h"

// Loads path into image (which must own no planes). Returns kExitOk, or prints
// the message and returns kExitRefused / kExitFileError.
int LoadOrReport(ImageRecord& image, const std::wstring& path);

// Saves image as 24-bit BMP to path. Returns kExitOk, or prints the message
// and returns kExitFileError.
int SaveOrReport(ImageRecord& image, const std::wstring& path);
