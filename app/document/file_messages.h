// The boxes that tell why a file could not be opened or saved: the window's
// own sentence first (未対応のファイル形式です。, BMPファイルのオープンに失敗しました。,
// ...), then the file's path and the reason in the words lumarin-batch uses
// (codecs/failure_text.h). A file that could not be read or written is told
// in a plain box without owner or icon; a file that was read and refused in a
// warning over the window. Nothing here decides what happens next.
#pragma once

#include <windows.h>

#include <string>

#include "codecs/file_failure.h"
#include "codecs/image_file.h"
#include "text/text.h"

// sentence, a blank line, then "path: reason".
std::wstring FailureMessage(TextId sentence, const wchar_t* path, const FileFailure& failure);

// A load of path that gave result (not kImageDecoded) for the reason failure.
// A format whose Windows codec is missing says which extension to install
// instead of calling the format unsupported.
void ShowOpenFailure(HWND window, const wchar_t* path, ImageLoadResult result,
                     const FileFailure& failure);

// A save of the image to path in format that gave result (not kSaved).
void ShowSaveFailure(const wchar_t* path, OutputFormat format, ImageSaveResult result,
                     const FileFailure& failure);

// The help document at path could not be opened: the shell's result (32 or
// less) says whether the file is missing or no program opens its kind.
void ShowHelpFailure(HWND window, const wchar_t* fileName, const wchar_t* path, INT_PTR shell);
