// Hints to the operating system about how a new buffer will be used. They
// change nothing but speed: page_hints_posix.cpp asks Linux for huge pages,
// page_hints_win.cpp has nothing to ask (large pages there need a privilege
// that ordinary users do not hold).
#pragma once

#include <cstddef>

// A freshly allocated buffer of size bytes that is about to be filled once
// from start to end, as planes are when a picture is read.
void AdviseLargeBuffer(void* bytes, std::size_t size);
