// Steps, undo and redo, the budget of the plane copies, and save points.
#include "history/history.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Subtracts exactly what PushStep added for this entry. Zeroing bytes makes a second call
// harmless, so entries already dropped can be passed again without heldBytes wrapping below zero.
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

// Gives null when memory runs out, so PushStep can still record the step without a copy.
ScratchBuffer TryCopyPlane(const uint8_t* plane, std::size_t n) {
    ScratchBuffer copy(TryAllocateBytes(n));
    if (copy != nullptr && n > 0) std::memcpy(copy.get(), plane, n);
    return copy;
}

// area's pixels of plane (an image width wide), row after row.
ScratchBuffer TryCopyArea(const ImageRecord& image, int channel, const PixelRect& area) {
    const auto w = static_cast<std::size_t>(area.width);
    ScratchBuffer copy(TryAllocateBytes(w * static_cast<std::size_t>(area.height)));
    if (copy == nullptr) return copy;
    for (int32_t y = 0; y < area.height; ++y)
        std::memcpy(copy.get() + w * static_cast<std::size_t>(y),
                    image.PictureRow(channel, area.y + y) + area.x, w);
    return copy;
}

void SwapArea(HistoryEntry& entry, ImageRecord& current) {
    const PixelRect& area = *entry.area;
    const auto w = static_cast<std::size_t>(area.width);
    ScratchBuffer* const held[] = {&entry.red, &entry.green, &entry.blue};
    for (int c = 0; c < 3; ++c)
        for (int32_t y = 0; y < area.height; ++y) {
            uint8_t* kept = held[c]->get() + w * static_cast<std::size_t>(y);
            std::swap_ranges(kept, kept + w, current.PictureRow(c, area.y + y) + area.x);
        }
}

void SwapPlanes(HistoryEntry& entry, ImageRecord& current) {
    if (entry.area.has_value()) return SwapArea(entry, current);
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

// The entry of a step about to be made on current, whose other side takes
// `bytes`: the branch that could have been redone (and any save made on it)
// ended, and room made within the budget by dropping the oldest copies. fits
// is false when the bytes do not fit even alone: then nothing stays undoable.
HistoryEntry StartEntry(History& history, const ImageRecord& current, const HistoryStep& step,
                        std::optional<PixelRect> selection, std::size_t bytes, bool& fits) {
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
    fits = bytes <= history.budget;
    if (!fits) {
        DropAllPlanes(history);
    } else {
        while (history.heldBytes + bytes > history.budget)
            DropPlanes(history, history.entries[history.firstUndoable++]);
    }
    return entry;
}

// Adds entry as the newest step; its planes, when all three are there, count
// `bytes` against the budget, and when one is missing (memory ran out)
// nothing before it stays undoable.
void AddEntry(History& history, HistoryEntry entry, std::size_t bytes) {
    if (entry.red == nullptr || entry.green == nullptr || entry.blue == nullptr) {
        entry.red.reset();
        entry.green.reset();
        entry.blue.reset();
        DropAllPlanes(history);
    } else {
        entry.bytes = bytes;
        history.heldBytes += bytes;
    }
    history.entries.push_back(std::move(entry));
    history.done = history.entries.size();
    if (history.entries.back().red == nullptr) history.firstUndoable = history.done;
}

}  // namespace

void ResetHistory(History& history, std::wstring_view path, std::size_t budget) {
    // Must come first, since it empties both path strings set below. It leaves budget alone.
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
    const std::size_t n = PixelCount(current);
    bool fits = false;
    HistoryEntry entry = StartEntry(history, current, step, selection, 3 * n, fits);
    if (fits) {
        entry.red = TryCopyPlane(current.red, n);
        entry.green = TryCopyPlane(current.green, n);
        entry.blue = TryCopyPlane(current.blue, n);
    }
    AddEntry(history, std::move(entry), 3 * n);
}

void PushAreaStep(History& history, const ImageRecord& current, const HistoryStep& step,
                  const PixelRect& area, std::optional<PixelRect> selection) {
    const std::size_t n =
        static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
    bool fits = false;
    HistoryEntry entry = StartEntry(history, current, step, selection, 3 * n, fits);
    entry.area = area;
    if (fits) {
        entry.red = TryCopyArea(current, 0, area);
        entry.green = TryCopyArea(current, 1, area);
        entry.blue = TryCopyArea(current, 2, area);
    }
    AddEntry(history, std::move(entry), 3 * n);
}

void PushStepTakingPlanes(History& history, ImageRecord& current, const HistoryStep& step,
                          std::optional<PixelRect> selection) {
    const std::size_t n = PixelCount(current);
    bool fits = false;
    HistoryEntry entry = StartEntry(history, current, step, selection, 3 * n, fits);
    if (fits) {
        entry.red.reset(std::exchange(current.red, nullptr));
        entry.green.reset(std::exchange(current.green, nullptr));
        entry.blue.reset(std::exchange(current.blue, nullptr));
    }
    AddEntry(history, std::move(entry), 3 * n);
}

const HistoryStep* UndoStep(const History& history) {
    if (history.done == 0 || history.done <= history.firstUndoable) return nullptr;
    return &history.entries[history.done - 1].step;
}

const HistoryStep* RedoStep(const History& history) {
    // No check for planes is needed: Undo left the later image in the entry, and PushStep removes
    // undone entries before it drops older copies.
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
    // Undo has already lowered done, so it now indexes the step just taken back.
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
    // Undone steps stay available for redo after a save; only a new step removes them.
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
    // Removed first, so that a label such as "(&G)..." then ends in the bracket tested next.
    if (text.ends_with(L"...")) text.remove_suffix(3);
    // A mnemonic in brackets, as Japanese labels carry it: "メディアン(&M)".
    if (text.size() >= 4 && text.ends_with(L")") && text[text.size() - 4] == L'(' &&
        text[text.size() - 3] == L'&')
        text.remove_suffix(4);
    std::wstring plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "&&" stands for one "&"; a single "&" only marks the next letter.
        if (text[i] == L'&') {
            // Skips the second "&" as it copies it: "A&&B" gives "A&B" and "&Open" gives "Open". A
            // lone "&" at the end is dropped.
            if (i + 1 < text.size() && text[i + 1] == L'&') plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}
