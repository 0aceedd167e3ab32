// The session's history: every step that changed the current image (a
// processing command with its values and seed, or showing the original
// again), undo and redo over them, and where the session's file came from, so
// that command_line.h can write the steps now in effect as one lumarin-batch
// command. Portable: the window drives it, the tests drive it natively.
//
// What is needed to go back is the other side of each step: the planes from
// before it. Undo and redo swap those planes with the current image's, so
// both take no longer than a pointer swap. A step on the whole image keeps the
// planes it replaces (taken, or copied when it is made); a step inside a
// rectangle keeps only that rectangle's pixels, which undo and redo swap with
// the image's. The copies are held within a budget in
// bytes, the oldest dropped first; what a step ran with is kept even when its
// copy is dropped, because the command line needs the whole session.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_table.h"
#include "image/image_record.h"
#include "image/memory.h"
#include "image/pixel_rect.h"

enum class StepKind {
    kCommand,       // a processing command of the table
    kShowOriginal,  // the loaded (or last saved) image brought back
};

struct HistoryStep {
    StepKind kind;
    const ProcessingCommand* command;  // kCommand: the row that ran; else null
    CommandArgs args;                  // kCommand: the values and the seed it ran with
};

struct HistoryEntry {
    HistoryStep step;
    // kShowOriginal: the file the brought-back image came from; empty when
    // it came from no file (the clipboard).
    std::wstring origin;
    // The planes on the other side of this step: the image before it while
    // the step is in effect, after it while it is undone. Null once dropped.
    ScratchBuffer red, green, blue;
    // The image's size on that side, which a step may change: the planes' size
    // unless area is set.
    int32_t width = 0, height = 0;
    // A step inside a rectangle: the planes hold only these pixels of the
    // image, row by row, and the step did not change the image's size.
    std::optional<PixelRect> area;
    std::size_t bytes = 0;  // what the three planes hold together; 0 once dropped
    // The selection when the step was made: undo shows it again with the
    // image before the step, and redo with its result unless the step changed
    // the size.
    std::optional<PixelRect> selection;
};

// A save of the image as it stood after the first `done` steps.
struct SavePoint {
    std::size_t done;
    std::wstring path;
};

struct History {
    std::size_t budget = 0;     // bytes the plane copies may hold together
    std::size_t heldBytes = 0;  // bytes they hold now
    std::wstring loadedFrom;    // the file the session began with; empty for none
    std::wstring origin;        // the file of the original image: loaded or last saved
    std::vector<HistoryEntry> entries;
    std::size_t done = 0;           // entries[0, done) are in effect; the rest can be redone
    std::size_t firstUndoable = 0;  // entries before this one hold no planes
    std::vector<SavePoint> saves;   // in the order they were made
    // The image the file holds now: the one after the first savedDone steps,
    // unless savedLost (a new step ended the branch it lay on).
    std::size_t savedDone = 0;
    bool savedLost = false;
};

// Empties the history for a newly loaded (or pasted) image; path is its file,
// empty when it came from none. budget: bytes the copies may hold.
void ResetHistory(History& history, std::wstring_view path, std::size_t budget);
// Frees every copy and forgets every step (the window's close).
void ClearHistory(History& history);

// Records step, about to be made on current: drops the steps that could have
// been redone and keeps a copy of current's planes to go back to. A copy that
// does not fit the budget, even alone, or for which memory runs out, empties
// what can be undone instead; the step is recorded all the same and never fails.
// A kShowOriginal entry remembers history.origin, the file it brings back.
// selection: the window's selection when the step is made (none: none).
void PushStep(History& history, const ImageRecord& current, const HistoryStep& step,
              std::optional<PixelRect> selection = std::nullopt);

// PushStep for a step that changes only area's pixels of current (a
// rectangle inside it): only those pixels are kept to go back to.
void PushAreaStep(History& history, const ImageRecord& current, const HistoryStep& step,
                  const PixelRect& area, std::optional<PixelRect> selection = std::nullopt);
// PushStep for a step whose result replaces current's planes: the history
// takes those planes instead of copying them, and current is left without
// planes (null) for the result to move in. Where they do not fit the budget,
// current keeps them, for the caller to free.
void PushStepTakingPlanes(History& history, ImageRecord& current, const HistoryStep& step,
                          std::optional<PixelRect> selection = std::nullopt);

// The step that Undo would take back or Redo would make again; null when none.
const HistoryStep* UndoStep(const History& history);
const HistoryStep* RedoStep(const History& history);
// Swap current's planes with the step's other side; false (and nothing
// changed) when there is nothing to undo or redo. Only the planes and the
// size that goes with them change (SetImageSize): current keeps its path and
// what its headers say of the file.
bool Undo(History& history, ImageRecord& current);
bool Redo(History& history, ImageRecord& current);
// The same, and selection set to what the window shows after it: after Undo
// the selection from when the step was made; after Redo the same, or none
// when the step changed the image's size or is a kWholeImage row's.
// Unchanged when they return false.
bool Undo(History& history, ImageRecord& current, std::optional<PixelRect>& selection);
bool Redo(History& history, ImageRecord& current, std::optional<PixelRect>& selection);

// The current image was saved to path: later commands start from that file.
void MarkSaved(History& history, std::wstring_view path);

// The current image is the one last loaded or saved: no step is in effect
// since then, or every one was undone (or redone) back to it.
bool AtSavedState(const History& history);

// The command's menu label as a step's name: without its "(&X)" mnemonic, its
// "&" marks and its trailing "...": "ガウシャン(&G)..." gives "ガウシャン".
std::wstring PlainMenuLabel(std::wstring_view menuLabel);
