// What both sides of the file access share: how a write is cut into chunks,
// and the test hook that makes writes fail as on a full disk.
#include <cstdint>

#include "image/bmp_file.h"

namespace {

std::size_t writeLimit = SIZE_MAX;

}  // namespace

void SetWriteLimitForTesting(std::size_t bytes) { writeLimit = bytes; }

std::size_t NextWriteChunk(std::size_t done, std::size_t size) {
    // One system call writes at most 1 GiB: WriteFile takes a 32-bit count.
    std::size_t chunk = size - done;
    if (chunk > (std::size_t{1} << 30)) chunk = std::size_t{1} << 30;
    if (done >= writeLimit) return 0;
    if (done + chunk > writeLimit) chunk = writeLimit - done;
    return chunk;
}
