// Steps, undo and redo, the budget of the plane copies, and save points.
#include "history/history.h"

#include <cstring>
#include <utility>

namespace {

void DropPlanes(History& history, HistoryEntry& entry) {
    history.heldBytes -= entry.bytes;
    entry.bytes = 0;
    entry.red.reset();
    entry.green.reset();
    entry.blue.reset();
}

// Nothing before the newest entry can be undone any more.
void DropAllPlanes(History& history) {
    for (HistoryEntry& entry : history.entries) DropPlanes(history, entry);
    history.firstUndoable = history.entries.size();
}

ScratchBuffer TryCopyPlane(const uint8_t* plane, std::size_t n) {
    ScratchBuffer copy(TryAllocateBytes(n));
    if (copy != nullptr && n > 0) std::memcpy(copy.get(), plane, n);
    return copy;
}

void SwapPlanes(HistoryEntry& entry, ImageRecord& current) {
    auto swapPlane = [](ScratchBuffer& held, uint8_t*& plane) {
        uint8_t* other = held.release();
        held.reset(plane);
        plane = other;
    };
    swapPlane(entry.red, current.red);
    swapPlane(entry.green, current.green);
    swapPlane(entry.blue, current.blue);
    const int32_t width = current.Width();
    const int32_t height = current.Height();
    SetImageSize(current, entry.width, entry.height);
    entry.width = width;
    entry.height = height;
}

}  // namespace

void ResetHistory(History& history, std::wstring_view path, std::size_t budget) {
    ClearHistory(history);
    history.budget = budget;
    history.loadedFrom = path;
    history.origin = path;
}

void ClearHistory(History& history) {
    history.entries.clear();
    history.saves.clear();
    history.heldBytes = 0;
    history.done = 0;
    history.firstUndoable = 0;
    history.savedDone = 0;
    history.savedLost = false;
    history.loadedFrom.clear();
    history.origin.clear();
}

void PushStep(History& history, const ImageRecord& current, const HistoryStep& step,
              std::optional<PixelRect> selection) {
    // A new step ends the branch that could have been redone, and any save
    // made on it.
    for (std::size_t i = history.done; i < history.entries.size(); ++i)
        DropPlanes(history, history.entries[i]);
    history.entries.resize(history.done);
    std::erase_if(history.saves, [&](const SavePoint& save) { return save.done > history.done; });
    if (history.savedDone > history.done) history.savedLost = true;

    HistoryEntry entry;
    entry.step = step;
    entry.selection = selection;
    entry.width = current.Width();
    entry.height = current.Height();
    if (step.kind == StepKind::kShowOriginal) entry.origin = history.origin;

    const std::size_t n = PixelCount(current);
    const std::size_t bytes = 3 * n;
    if (bytes > history.budget) {
        DropAllPlanes(history);
    } else {
        while (history.heldBytes + bytes > history.budget)
            DropPlanes(history, history.entries[history.firstUndoable++]);
        entry.red = TryCopyPlane(current.red, n);
        entry.green = TryCopyPlane(current.green, n);
        entry.blue = TryCopyPlane(current.blue, n);
        if (entry.red == nullptr || entry.green == nullptr || entry.blue == nullptr) {
            entry.red.reset();
            entry.green.reset();
            entry.blue.reset();
            DropAllPlanes(history);
        } else {
            entry.bytes = bytes;
            history.heldBytes += bytes;
        }
    }
    history.entries.push_back(std::move(entry));
    history.done = history.entries.size();
    if (history.entries.back().red == nullptr) history.firstUndoable = history.done;
}

const HistoryStep* UndoStep(const History& history) {
    if (history.done == 0 || history.done <= history.firstUndoable) return nullptr;
    return &history.entries[history.done - 1].step;
}

const HistoryStep* RedoStep(const History& history) {
    if (history.done >= history.entries.size()) return nullptr;
    return &history.entries[history.done].step;
}

bool Undo(History& history, ImageRecord& current) {
    if (UndoStep(history) == nullptr) return false;
    SwapPlanes(history.entries[history.done - 1], current);
    --history.done;
    return true;
}

bool Redo(History& history, ImageRecord& current) {
    if (RedoStep(history) == nullptr) return false;
    SwapPlanes(history.entries[history.done], current);
    ++history.done;
    return true;
}

bool Undo(History& history, ImageRecord& current, std::optional<PixelRect>& selection) {
    if (!Undo(history, current)) return false;
    selection = history.entries[history.done].selection;
    return true;
}

bool Redo(History& history, ImageRecord& current, std::optional<PixelRect>& selection) {
    if (!Redo(history, current)) return false;
    // The entry now holds the image from before the step, and its size.
    const HistoryEntry& entry = history.entries[history.done - 1];
    const bool sameSize = entry.width == current.Width() && entry.height == current.Height();
    // A whole-image step (a turn, a crop) ends the selection even where it
    // keeps the size, as it did when it was made.
    const bool wholeImage = entry.step.kind == StepKind::kCommand &&
                            entry.step.command->scope == CommandScope::kWholeImage;
    selection = sameSize && !wholeImage ? entry.selection : std::nullopt;
    return true;
}

void MarkSaved(History& history, std::wstring_view path) {
    history.saves.push_back({history.done, std::wstring(path)});
    history.origin = path;
    history.savedDone = history.done;
    history.savedLost = false;
}

bool AtSavedState(const History& history) {
    return !history.savedLost && history.done == history.savedDone;
}

std::wstring PlainMenuLabel(std::wstring_view menuLabel) {
    std::wstring_view text = menuLabel;
    if (text.ends_with(L"...")) text.remove_suffix(3);
    // A mnemonic in brackets, as Japanese labels carry it: "メディアン(&M)".
    if (text.size() >= 4 && text.ends_with(L")") && text[text.size() - 4] == L'(' &&
        text[text.size() - 3] == L'&')
        text.remove_suffix(4);
    std::wstring plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "&&" stands for one "&"; a single "&" only marks the next letter.
        if (text[i] == L'&') {
            if (i + 1 < text.size() && text[i + 1] == L'&') plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}
