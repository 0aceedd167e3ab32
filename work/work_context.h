// WorkContext: what an operation is told about the work around it: how many
// threads it may use, whether it has been asked to stop, and where it counts
// the work it has finished. The window fills it for an operation that runs
// off its own thread, lumarin-batch from its options, the tests as they
// need; the default is one thread, no cancel and no progress.
//
// Progress is counted in plane rows: an image operation adds 3 x the height
// of the image it was given over its whole run (one unit per row of each
// plane), however many passes it makes, so that progress * 100 / (3 x height)
// is its percent. Several steps on one counter add their totals.
//
// ForEachBand splits the rows of an operation into bands and runs them on up
// to `threads` threads. The bands are contiguous and every row is computed
// from the operation's inputs alone, so the result never depends on how many
// bands there were. ForEachBlock does the same with blocks of a fixed number
// of rows, whatever the number of threads, and checks the cancel flag and
// counts progress between blocks. Nothing here knows about images.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

struct WorkContext {
    unsigned threads = 1;                       // at least 1
    const std::atomic<bool>* cancel = nullptr;  // set from another thread: stop soon
    std::atomic<uint64_t>* progress = nullptr;  // units of work done, added as bands finish
};

// True once the context's cancel flag is set. An operation that sees it may
// stop early and leave its output in any state: the caller throws it away.
bool IsCancelled(const WorkContext& work);

// Adds units to the context's progress counter, if it has one.
void AddProgress(const WorkContext& work, uint64_t units);
// For an operation whose rows are not the input's (a turn or a resize writes
// rows of another height): adds the share of units that rows [begin, end) of
// rows make, so that all the rows together add exactly units.
void AddProgressShare(const WorkContext& work, int64_t begin, int64_t end, int64_t rows,
                      uint64_t units);

// The number of logical processors, at least 1.
unsigned LogicalProcessorCount();

// Runs body(begin, end) over [0, rows) in contiguous bands of at least
// minRows rows (the last may be shorter), on at most work.threads threads
// including the calling one, and returns when every band is done. With one
// thread, or fewer rows than two bands need, body runs once on the calling
// thread with the whole range. The helper threads come from one pool that
// lives as long as the process; a body may itself call ForEachBand. A body
// that throws on any thread makes ForEachBand throw the first such exception
// on the calling thread once every band has ended; bands not yet started
// then do not run.
void ForEachBand(const WorkContext& work, int64_t rows, int64_t minRows,
                 const std::function<void(int64_t begin, int64_t end)>& body);

// A band of ForEachBlock holds at least this many blocks, so that work of a
// few blocks stays on the calling thread.
constexpr int64_t kMinBlocksPerBand = 4;

// Cuts [0, rows) into blocks of blockRows rows (the last may be shorter) and
// runs body(begin, end) once per block, over bands of whole blocks
// (ForEachBand). After each block the band adds (end - begin) * unitsPerRow
// to the progress, and once the context is cancelled it starts no further
// block. The blocks are the same for every number of threads.
void ForEachBlock(const WorkContext& work, int64_t rows, int64_t blockRows, uint64_t unitsPerRow,
                  const std::function<void(int64_t begin, int64_t end)>& body);

// Starts task(0) ... task(count - 1) at once, each on a pool thread of its
// own, and returns without waiting for them: a task says itself when it is
// done. While a task runs, its thread is not counted among the helpers that
// ForEachBand finds, so a task that splits its rows still gets every thread it
// asks for. For work that lasts (lumarin-batch's files); a band uses
// ForEachBand.
void StartPoolTasks(unsigned count, const std::function<void(unsigned task)>& task);
