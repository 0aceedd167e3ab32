// The memory source (bmp_source.h).
#include "codecs/bmp_source.h"

#include <algorithm>

// Reads return pointers straight into the caller's buffer, which is not copied and must outlive
// the source.
MemoryBmpSource::MemoryBmpSource(const uint8_t* data, std::size_t size, std::size_t blockBytes)
    : data_(data), size_(size), blockBytes_(std::max(blockBytes, kBmpMinBlockBytes)) {}

const uint8_t* MemoryBmpSource::Read(uint64_t offset, std::size_t /*size*/) {
    return data_ + offset;
}
