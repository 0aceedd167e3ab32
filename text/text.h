// Every text that Lumarin shows, in Japanese and in English, under one id
// each, and the one current language in which they are asked for.
//
// The texts themselves stand in texts.inc, one entry per id; this header
// only turns that list into the TextId enumeration. Bottom layer: it includes
// nothing of the project, so every other layer (and the resource script and
// the help generator, which read texts.inc as text) can take its words from
// here. Texts with values carry {0}, {1}, ... where FormatText puts them, so
// that a language may order them as it needs.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

enum class Language { kJapanese, kEnglish };

enum class TextId : int {
#define LUMARIN_TEXT(id, japanese, english) id,
#include "text/texts.inc"
#undef LUMARIN_TEXT
};

// Number of ids; TextId values run from 0 to kTextCount - 1.
extern const std::size_t kTextCount;

// The language of every Text call from now on. Set once at start (and by the
// window's switch); Japanese until then. Safe to call from any thread.
void SetLanguage(Language language);
Language CurrentLanguage();

// The text of id in the current language, or in the language given: wide for
// the Win32 side, UTF-8 for lumarin-batch. Both point to static storage.
const wchar_t* Text(TextId id);
const wchar_t* Text(TextId id, Language language);
const char* TextUtf8(TextId id);
const char* TextUtf8(TextId id, Language language);

// The text with each {N} replaced by values[N]; a {N} without a value and
// every other character stay as they are.
std::wstring FormatText(std::wstring_view pattern, std::initializer_list<std::wstring_view> values);
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values);
// The same for id's text in the current language.
std::wstring FormatText(TextId id, std::initializer_list<std::wstring_view> values);
std::string FormatTextUtf8(TextId id, std::initializer_list<std::string_view> values);
