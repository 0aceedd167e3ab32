// Hints to the operating system about how a new buffer will be used, and the
// size the allocator gave a block. The hints change nothing but speed: page_hints_posix.cpp asks
// Linux for huge pages, page_hints_win.cpp has nothing to ask (large pages there need a privilege
// that ordinary users do not hold).
#pragma once

#include <cstddef>

// A freshly allocated buffer of size bytes that is about to be filled once
// from start to end, as planes are when a picture is read.
void AdviseLargeBuffer(void* bytes, std::size_t size);

// The bytes a block from malloc can hold, at least what was asked for
// (malloc_usable_size, _msize): what a kept buffer can serve again.
std::size_t UsableBytes(void* bytes);
