// The picture size that a PNG, JPEG or GIF file declares in its header, read
// from the bytes before any codec sees them, so that the pixel limit holds
// even for a codec that allocates its own pixel memory as soon as it opens a
// file (Wine's WIC decoders do).
#pragma once

#include <cstddef>
#include <cstdint>

// False when the bytes are a PNG, JPEG or GIF whose header declares more
// pixels than the limit (decoded_image.h) allows; true otherwise, also when
// the header is not recognised (the codec then decides).
bool DeclaredSizeFitsLimit(const uint8_t* data, std::size_t size);
