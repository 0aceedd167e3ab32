// Allocation helpers: every failure ends the process with exit code -1, or
// throws under OutOfMemoryRule::kThrow, except TryAllocateBytes's, which the
// caller handles.
#include "image/memory.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "image/page_hints.h"

namespace {

std::atomic<OutOfMemoryRule> rule{OutOfMemoryRule::kEndProcess};

[[noreturn]] void RanOut() {
    if (rule.load(std::memory_order_relaxed) == OutOfMemoryRule::kThrow) throw std::bad_alloc();
    ExitOutOfMemory();
}

}  // namespace

void SetOutOfMemoryRule(OutOfMemoryRule newRule) {
    rule.store(newRule, std::memory_order_relaxed);
}

void ExitOutOfMemory() {
    std::_Exit(-1);
}

void InstallOutOfMemoryHandler() {
    std::set_new_handler(ExitOutOfMemory);
}

uint8_t* AllocateBytes(std::size_t size) {
    void* bytes = std::malloc(size == 0 ? 1 : size);
    if (bytes == nullptr) RanOut();
    AdviseLargeBuffer(bytes, size);
    return static_cast<uint8_t*>(bytes);
}

uint8_t* AllocateZeroedBytes(std::size_t size) {
    void* bytes = std::calloc(size == 0 ? 1 : size, 1);
    if (bytes == nullptr) RanOut();
    AdviseLargeBuffer(bytes, size);
    return static_cast<uint8_t*>(bytes);
}

uint8_t* TryAllocateBytes(std::size_t size) {
    return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

void FreeBytes(uint8_t* bytes) {
    std::free(bytes);
}
