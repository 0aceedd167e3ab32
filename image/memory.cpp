// Allocation helpers: every failure ends the process with exit code -1,
// except TryAllocateBytes's, which the caller handles.
#include "image/memory.h"

#include <cstdlib>
#include <new>

#include "image/page_hints.h"

void ExitOutOfMemory() {
    std::_Exit(-1);
}

void InstallOutOfMemoryHandler() {
    std::set_new_handler(ExitOutOfMemory);
}

uint8_t* AllocateBytes(std::size_t size) {
    void* bytes = std::malloc(size == 0 ? 1 : size);
    if (bytes == nullptr) ExitOutOfMemory();
    AdviseLargeBuffer(bytes, size);
    return static_cast<uint8_t*>(bytes);
}

uint8_t* AllocateZeroedBytes(std::size_t size) {
    void* bytes = std::calloc(size == 0 ? 1 : size, 1);
    if (bytes == nullptr) ExitOutOfMemory();
    AdviseLargeBuffer(bytes, size);
    return static_cast<uint8_t*>(bytes);
}

uint8_t* TryAllocateBytes(std::size_t size) {
    return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

void FreeBytes(uint8_t* bytes) {
    std::free(bytes);
}
