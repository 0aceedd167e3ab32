// The option reading that measure --objects and profile share: "--opt VALUE"
// and "--opt=VALUE" alike, each option at most once, whole numbers in a
// range, and the rectangle of --region with its messages.
#pragma once

#include <cstdint>
#include <string>

#include "cli/cli.h"
#include "image/pixel_rect.h"

// Reads option name at args[i] into text, moving i past its value. False
// when args[i] is not that option; problem is set when its value is missing
// or seen was already set (seen is set either way).
bool TakeOption(CliArgs args, std::size_t& i, const std::wstring& name, bool& seen,
                std::wstring& text, std::string& problem);

// A whole decimal number from low to high and nothing else.
bool ParseWholeOption(const std::wstring& text, int64_t low, int64_t high, int64_t& value);

// --region's value X,Y,W,H into rect; the problem, or an empty string.
std::string ParseRegionOption(const std::wstring& text, PixelRect& rect);

// "the WHAT TEXT does not lie inside the W x H image".
std::string NotInsideProblem(const std::string& what, const std::string& text, int32_t width,
                             int32_t height);
