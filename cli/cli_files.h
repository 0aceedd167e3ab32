// Loading and saving for the subcommands, with the messages and exit codes of
// lumarin-batch: the messages are the window's own texts. Every format that
// this build reads comes in; .bmp, .png, .jpg and .jpeg, in any case, go out.
#pragma once

#include <string>

#include "cli/cli.h"
#include "codecs/image_file.h"
#include "image/image_record.h"

// Loads path into image (which must own no planes). Returns kExitOk, or prints
// the message (the window's text, then the file and the reason) and returns
// kExitRefused for a file read and refused, kExitFileError for one that could
// not be read. A path with an extension of no image format goes to the BMP
// reader, as it always has. nameInMessage false leaves the file's name out
// of the reason, for a caller that puts it before the message itself.
int LoadOrReport(ImageRecord& image, const std::wstring& path, bool nameInMessage = true);

// The message of a failed save of path: the window's text for the format
// written, then the file's name and the reason.
std::wstring SaveFailureText(ImageSaveResult result, OutputFormat format,
                             const FileFailure& failure, const std::wstring& path);

// Saves image in format to path, a JPEG at jpegQuality. Returns kExitOk, or
// prints the message and returns kExitFileError.
int SaveOrReport(ImageRecord& image, const std::wstring& path, OutputFormat format,
                 int jpegQuality);
// The same with the format that path's extension chooses (CheckOutputFormat
// has passed).
int SaveOrReport(ImageRecord& image, const std::wstring& path, int jpegQuality);
