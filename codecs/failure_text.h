// A FileFailure in words: the reason a user reads beside the window's or
// lumarin-batch's own message, naming the file. The texts are Japanese, all
// in failure_texts.cpp.
#pragma once

#include <string>
#include <string_view>

#include "codecs/file_failure.h"

// The reason alone: "JPEG ファイルが途中で切れています。"
std::wstring FailureReason(const FileFailure& failure);

// The file's name and the reason: "photo.jpg: JPEG ファイルが途中で切れています。"
std::wstring FailureLine(const FileFailure& failure, std::wstring_view name);
