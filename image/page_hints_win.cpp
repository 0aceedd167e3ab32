// AdviseLargeBuffer on Windows: nothing to ask. Large pages need the "lock
// pages in memory" privilege and memory reserved for them up front, which a
// viewer run by an ordinary user does not have.
#include <malloc.h>

#include "image/page_hints.h"

void AdviseLargeBuffer(void* /*bytes*/, std::size_t /*size*/) {}

std::size_t UsableBytes(void* bytes) {
    return ::_msize(bytes);
}
