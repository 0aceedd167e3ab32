// A name shortened to fit a width with an ellipsis in its middle, keeping the
// extension: "a_long_photo_name.jpeg" -> "a_lon…name.jpeg". Portable: the
// caller measures texts in its own font (the panel's through GDI).
#pragma once

#include <functional>
#include <string>

// A text's width in pixels as the caller will draw it.
using TextWidthMeasure = std::function<int(const std::wstring&)>;

constexpr wchar_t kEllipsis = L'\u2026';

// name itself when width(name) <= room. Otherwise the widest text that fits
// of the form head + "…" + tail + extension, where the extension is the name
// from its last '.' (none when that is its first character) and head and tail
// are the first and last characters of what comes before it, head one longer
// when they differ. Without room for "…" and the whole extension, "…" and the
// extension's last characters that fit; "…" alone when not even that does.
// A surrogate pair is never split.
std::wstring ShortenInMiddle(const std::wstring& name, int room, const TextWidthMeasure& width);
