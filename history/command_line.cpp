// Writing the session as a lumarin-batch command line (command_line.h).
#include "history/command_line.h"

#include <algorithm>

#include "codecs/image_file.h"
#include "commands/step_syntax.h"

SessionStart FindSessionStart(const History& history) {
    for (std::size_t i = history.done;; --i) {
        // The latest save at this point, if any.
        for (auto save = history.saves.rbegin(); save != history.saves.rend(); ++save)
            if (save->done == i) return {save->path, i};
        if (i == 0) return {history.loadedFrom, 0};
        const HistoryEntry& entry = history.entries[i - 1];
        if (entry.step.kind == StepKind::kShowOriginal) return {entry.origin, i};
    }
}

std::wstring LumarinOutputPath(std::wstring_view path) {
    const std::size_t nameStart = path.find_last_of(L"\\/:") + 1;  // 0 when none
    std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring_view::npos || dot < nameStart) dot = path.size();
    std::wstring output(path.substr(0, dot));
    output += L"-lumarin";
    // The output keeps a .bmp or .png; another image format's output is a BMP
    // for a BMP file (.dib) and a PNG for any other, a JPEG's too: the
    // processed picture is not compressed again with loss.
    const std::wstring whole(path);
    const OutputFormat format = OutputFormatFromPath(whole.c_str());
    if (dot == path.size() || format == OutputFormat::kBmp || format == OutputFormat::kPng)
        output += path.substr(dot);
    else
        output += ImageFileKindOfPath(whole.c_str()) == ImageFileKind::kBmp ? L".bmp" : L".png";
    return output;
}

bool QuoteForShells(std::wstring_view path, std::wstring& quoted) {
    if (path.empty() || path.back() == L'\\') return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const wchar_t c = path[i];
        if (c < 0x20 || c == 0x7F) return false;
        if (c == L'"' || c == L'%' || c == L'!' || c == L'$' || c == L'`') return false;
        if (c == L'\\' && i + 1 < path.size() && path[i + 1] == L'\\') return false;
    }
    quoted = L"\"";
    quoted += path;
    quoted += L"\"";
    return true;
}

CommandLineResult WriteSessionCommand(const History& history, std::wstring& line) {
    const SessionStart start = FindSessionStart(history);
    if (start.path.empty()) return CommandLineResult::kNoFile;
    std::wstring in;
    std::wstring out;
    if (!QuoteForShells(start.path, in) || !QuoteForShells(LumarinOutputPath(start.path), out))
        return CommandLineResult::kUnquotable;
    const bool anyStep = start.first < history.done;
    std::wstring text = anyStep ? L"lumarin-batch apply " : L"lumarin-batch convert ";
    text += in + L" " + out;
    for (std::size_t i = start.first; i < history.done; ++i) {
        const HistoryStep& step = history.entries[i].step;
        text += L" " + FormatStepWord(*step.command, step.args);
    }
    line = text;
    return CommandLineResult::kWritten;
}
