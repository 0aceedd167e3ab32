// Allocation for planes and scratch buffers. When memory runs out the process
// ends at once with exit code -1 and no message: nothing tries to recover.
// A host that can recover (the Python module, whose caller gets a
// MemoryError) asks for std::bad_alloc to be thrown instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// What a failed AllocateBytes or AllocateZeroedBytes does, for the whole
// process and every thread: end the process (the default, the window's and
// lumarin-batch's), or throw std::bad_alloc to its caller. Set once, before
// any work starts.
enum class OutOfMemoryRule { kEndProcess, kThrow };
void SetOutOfMemoryRule(OutOfMemoryRule rule);

// Never returns null; a request of 0 bytes gives a valid, distinct pointer.
uint8_t* AllocateBytes(std::size_t size);
uint8_t* AllocateZeroedBytes(std::size_t size);
// For memory the program can do without (the undo history's copies): null
// when it runs out, instead of ending the process. Freed by FreeBytes too.
uint8_t* TryAllocateBytes(std::size_t size);
void FreeBytes(uint8_t* bytes);

// While one lives on a thread, the large buffers freed on that thread are kept
// for the thread's next allocations instead of going back to the system: a
// worker that reads, processes and writes one file after another finds its
// planes and scratch already mapped, without the page faults and the kernel's
// zeroing of fresh pages. Trim between two pieces of work releases what was
// kept before the last one and not taken since, so that what stays is about
// one piece's buffers; the rest is released when it ends. One made while
// another lives on the thread keeps the thread's frees until it ends.
class ReusedBuffers {
  public:
    ReusedBuffers();
    ~ReusedBuffers();
    ReusedBuffers(const ReusedBuffers&) = delete;
    ReusedBuffers& operator=(const ReusedBuffers&) = delete;
    void Trim();
    // The bytes kept now (for tests and benchmarks).
    std::size_t KeptBytes() const;

    struct State;

  private:
    std::unique_ptr<State> state_;
};

// Ends the process with exit code -1; used by every failed allocation, and
// installed as the new-handler so that a failed operator new ends the same way.
[[noreturn]] void ExitOutOfMemory();
void InstallOutOfMemoryHandler();

struct FreeBytesDeleter {
    void operator()(uint8_t* bytes) const { FreeBytes(bytes); }
};
// A buffer that belongs to one call of one operation.
using ScratchBuffer = std::unique_ptr<uint8_t[], FreeBytesDeleter>;
inline ScratchBuffer AllocateScratch(std::size_t size) {
    return ScratchBuffer(AllocateBytes(size));
}
inline ScratchBuffer AllocateZeroedScratch(std::size_t size) {
    return ScratchBuffer(AllocateZeroedBytes(size));
}

// The three planes of a step's result, size bytes each: freed together unless
// handed over, so that a failed allocation of the second or third (under
// OutOfMemoryRule::kThrow) or a failure in the work that fills them leaves
// nothing behind.
struct PlaneBuffers {
    explicit PlaneBuffers(std::size_t size)
        : planes{AllocateScratch(size), AllocateScratch(size), AllocateScratch(size)} {}
    uint8_t* operator[](int c) const { return planes[c].get(); }
    // The planes now belong to whoever took their pointers (ReplacePlanes).
    void Release() {
        for (ScratchBuffer& plane : planes) static_cast<void>(plane.release());
    }
    ScratchBuffer planes[3];
};
