// Parsing and writing Lumarin.ini (settings_file.h).
#include "settings/settings_file.h"

#include <array>
#include <cstdint>
#include <optional>

#include "image/wide_text.h"
#include "settings/recent_files.h"
#include "text/language_rules.h"

namespace {

// Turns the text of the ini file into Settings and back. ParseSettings cuts the text into lines,
// follows the current section and hands each key line to ReadLine, which passes it to the reader
// for that section. The readers check a value and put it into a Reading, where a slot stays empty
// until a valid value arrives. Settings are filled from those slots only after the last line, so a
// rectangle that lacks a key can be dropped whole. FormatSettings puts each path through the
// reader's own check before writing it, so both directions accept the same paths.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // The carriage return is dropped at this end because ParseSettings splits at the line feed
    // alone: "Top=5\r" must give "5", or ReadInteger would refuse the value.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Folds only A to Z and does not depend on the locale; bytes of multi-byte UTF-8 characters are
// compared as they are.
bool SameAsciiIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// An optional minus sign and at most six digits, within the coordinate range.
std::optional<int> ReadInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Checking the length before the loop keeps value at 999999 or less, so the sum cannot
    // overflow an int. A lone "-" is empty by now and is refused, and so is "0000005", which has
    // seven digits.
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Compares the magnitude before the sign is applied, so the range is the same on both sides:
    // -100000 to 100000.
    if (value > kMaxCoordinate) return std::nullopt;
    return negative ? -value : value;
}

// A drive path (C:\...) or a UNC path (\\server\...), without control
// characters, that fits the program's path buffers.
std::optional<std::wstring> ReadPath(std::string_view text) {
    if (text.empty() || !IsValidUtf8(text)) return std::nullopt;
    std::wstring path = FromUtf8(text);
    // Counted after the conversion, in wide characters rather than UTF-8 bytes, because that is
    // the unit of the limit.
    if (path.size() > kMaxSettingPath) return std::nullopt;
    for (wchar_t c : path)
        if (c < 0x20 || c == 0x7F) return std::nullopt;
    auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    // The size test guards the reads of path[1] and path[2] below. "C:" and "C:name" are both
    // refused, since they depend on a current folder.
    const bool letter = path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') ||
                                             (path[0] >= L'a' && path[0] <= L'z'));
    const bool drive = letter && path[1] == L':' && separator(path[2]);
    const bool unc =
        path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
    if (!drive && !unc) return std::nullopt;
    return path;
}

// kNone holds until the first header and kOther stands for a header that is unknown or not closed;
// ReadLine drops the keys of both.
enum class Section { kNone, kWindow, kFolders, kRecent, kInterface, kResults, kOther };

Section SectionNamed(std::string_view name) {
    if (SameAsciiIgnoringCase(name, "Window")) return Section::kWindow;
    if (SameAsciiIgnoringCase(name, "Folders")) return Section::kFolders;
    if (SameAsciiIgnoringCase(name, "Recent")) return Section::kRecent;
    if (SameAsciiIgnoringCase(name, "Interface")) return Section::kInterface;
    if (SameAsciiIgnoringCase(name, "Results")) return Section::kResults;
    return Section::kOther;
}

// A window's rectangle as its four keys are read.
struct RectReading {
    std::optional<int> left, top, width, height;
};

// What has been accepted so far. An empty slot means no valid value was seen, which is different
// from a value of 0; recent is indexed by the number in the key less one.
struct Reading {
    std::optional<int> left, top, width, height;
    RectReading results;
    std::optional<bool> maximized;
    std::optional<std::wstring> folder;
    std::array<std::optional<std::wstring>, kRecentFileCount> recent;
    std::optional<Language> language;
    std::optional<bool> preview;
};

// The first valid value wins, not the first line: after "Left=abc" the slot is still empty,
// "Left=5" fills it, and a later "Left=7" is ignored.
template <typename T>
void KeepFirst(std::optional<T>& slot, std::optional<T> value) {
    if (!slot && value) slot = std::move(value);
}

void ReadWindowKey(Reading& reading, std::string_view key, std::string_view value) {
    if (SameAsciiIgnoringCase(key, "Left")) KeepFirst(reading.left, ReadInteger(value));
    if (SameAsciiIgnoringCase(key, "Top")) KeepFirst(reading.top, ReadInteger(value));
    // Turns zero and negative sizes into no value, so that KeepFirst leaves the slot open for a
    // later valid line.
    auto size = [&](std::optional<int> v) -> std::optional<int> {
        if (v && *v > 0) return v;
        return std::nullopt;
    };
    if (SameAsciiIgnoringCase(key, "Width")) KeepFirst(reading.width, size(ReadInteger(value)));
    if (SameAsciiIgnoringCase(key, "Height")) KeepFirst(reading.height, size(ReadInteger(value)));
    if (SameAsciiIgnoringCase(key, "Maximized") && (value == "0" || value == "1"))
        KeepFirst(reading.maximized, std::optional<bool>(value == "1"));
}

// Left and Top any coordinate, Width and Height above zero.
void ReadRectKey(RectReading& reading, std::string_view key, std::string_view value) {
    const auto size = [](std::optional<int> v) -> std::optional<int> {
        if (v && *v > 0) return v;
        return std::nullopt;
    };
    if (SameAsciiIgnoringCase(key, "Left")) KeepFirst(reading.left, ReadInteger(value));
    if (SameAsciiIgnoringCase(key, "Top")) KeepFirst(reading.top, ReadInteger(value));
    if (SameAsciiIgnoringCase(key, "Width")) KeepFirst(reading.width, size(ReadInteger(value)));
    if (SameAsciiIgnoringCase(key, "Height")) KeepFirst(reading.height, size(ReadInteger(value)));
}

// All four keys or none.
WindowPlacementSetting RectOf(const RectReading& reading) {
    WindowPlacementSetting rect;
    // With one key missing, rect keeps its defaults and present stays false. The last member,
    // maximized, is always false here because this section has no such key.
    if (reading.left && reading.top && reading.width && reading.height)
        rect = {true, *reading.left, *reading.top, *reading.width, *reading.height, false};
    return rect;
}

void ReadRecentKey(Reading& reading, std::string_view key, std::string_view value) {
    // Four letters and one or two more characters; the lower bound also makes key[4] below valid
    // to read.
    if (key.size() < 5 || key.size() > 6 || !SameAsciiIgnoringCase(key.substr(0, 4), "File"))
        return;
    const std::optional<int> number = ReadInteger(key.substr(4));
    // A leading zero is refused so that each slot has one spelling: "File01" would otherwise share
    // a slot with "File1". "File10" gives 10 and fills recent[9].
    if (!number || *number < 1 || *number > static_cast<int>(kRecentFileCount) || key[4] == '-' ||
        key[4] == '0')
        return;
    KeepFirst(reading.recent[static_cast<std::size_t>(*number - 1)], ReadPath(value));
}

void ReadLine(Reading& reading, Section section, std::string_view line) {
    // Splits at the first equals sign only, so a value may hold more of them: "Folder=C:\a=b"
    // gives the path C:\a=b.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    switch (section) {
        case Section::kWindow:
            ReadWindowKey(reading, key, value);
            return;
        case Section::kFolders:
            if (SameAsciiIgnoringCase(key, "Folder")) KeepFirst(reading.folder, ReadPath(value));
            return;
        case Section::kRecent:
            ReadRecentKey(reading, key, value);
            return;
        case Section::kInterface:
            // Only "ja" and "en" themselves: no other case, no longer text.
            if (SameAsciiIgnoringCase(key, "Language"))
                KeepFirst(reading.language, ParseLanguageName(value));
            if (SameAsciiIgnoringCase(key, "Preview") && (value == "0" || value == "1"))
                KeepFirst(reading.preview, std::optional<bool>(value == "1"));
            return;
        case Section::kResults:
            ReadRectKey(reading.results, key, value);
            return;
        case Section::kNone:
        case Section::kOther:
            return;
    }
}

// Writes key and value without any escaping, so a caller must not pass text that holds a line
// break.
void AppendLine(std::string& text, std::string_view key, std::string_view value) {
    text.append(key).append("=").append(value).append("\r\n");
}

// Only what the parser takes back is written, so a line break in a name
// never splits a line.
bool Writable(const std::wstring& path) {
    // Encodes the path and reads it back as the parser would. An empty path fails too, which is
    // how FormatSettings leaves out a folder that is not set.
    return ReadPath(ToUtf8(path)).has_value();
}

}  // namespace

Settings ParseSettings(std::string_view text) {
    if (text.size() > kMaxSettingsBytes) text = text.substr(0, kMaxSettingsBytes);
    // Left in place, the mark would hide the first character of the first line, and a header or
    // comment there would not be recognised.
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
    Reading reading;
    Section section = Section::kNone;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final line feed, end is npos: line has already taken the whole rest, and
        // emptying text here ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A line with a null byte in it is damage, whatever it says.
        if (line.find('\0') != std::string_view::npos) continue;
        line = Trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // A lone "[" fails the test for "]", so size() - 2 is reached only with two characters
            // or more. An unclosed header selects kOther, which keeps the keys after it out of the
            // section before.
            section = line.back() == ']' ? SectionNamed(Trim(line.substr(1, line.size() - 2)))
                                         : Section::kOther;
            continue;
        }
        ReadLine(reading, section, line);
    }

    Settings settings;
    if (reading.left && reading.top && reading.width && reading.height) {
        settings.window.present = true;
        settings.window.left = *reading.left;
        settings.window.top = *reading.top;
        settings.window.width = *reading.width;
        settings.window.height = *reading.height;
    }
    // Taken even when the rectangle above is incomplete, so maximized can be true while present is
    // false.
    settings.window.maximized = reading.maximized.value_or(false);
    if (reading.folder) settings.folder = *reading.folder;
    settings.language = reading.language;
    settings.results = RectOf(reading.results);
    settings.preview = reading.preview.value_or(true);
    // Kept in their numbers' order; a gap or a twice-named file costs nothing else.
    for (std::size_t i = reading.recent.size(); i > 0; --i)
        if (reading.recent[i - 1]) AddRecentFile(settings.recentFiles, *reading.recent[i - 1]);
    return settings;
}

std::string FormatSettings(const Settings& settings) {
    std::string text = "; Lumarin\r\n";
    if (settings.window.present) {
        text += "[Window]\r\n";
        AppendLine(text, "Left", std::to_string(settings.window.left));
        AppendLine(text, "Top", std::to_string(settings.window.top));
        AppendLine(text, "Width", std::to_string(settings.window.width));
        AppendLine(text, "Height", std::to_string(settings.window.height));
        AppendLine(text, "Maximized", settings.window.maximized ? "1" : "0");
    }
    if (Writable(settings.folder)) {
        text += "[Folders]\r\n";
        AppendLine(text, "Folder", ToUtf8(settings.folder));
    }
    // Counts the paths written, not the positions in the list: if the second of three is refused,
    // the others become File1 and File2, without a gap. The header goes out with the first path,
    // so an empty list writes no section.
    std::size_t written = 0;
    for (const std::wstring& path : settings.recentFiles) {
        if (written == kRecentFileCount || !Writable(path)) continue;
        if (written == 0) text += "[Recent]\r\n";
        AppendLine(text, "File" + std::to_string(++written), ToUtf8(path));
    }
    // The preview is on unless the user turned it off; only that is written.
    if (settings.language.has_value() || !settings.preview) text += "[Interface]\r\n";
    if (settings.language.has_value())
        AppendLine(text, "Language", LanguageName(*settings.language));
    if (!settings.preview) AppendLine(text, "Preview", "0");
    if (settings.results.present) {
        text += "[Results]\r\n";
        AppendLine(text, "Left", std::to_string(settings.results.left));
        AppendLine(text, "Top", std::to_string(settings.results.top));
        AppendLine(text, "Width", std::to_string(settings.results.width));
        AppendLine(text, "Height", std::to_string(settings.results.height));
    }
    return text;
}
