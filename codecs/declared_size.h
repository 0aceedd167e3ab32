// What a PNG, JPEG, GIF, TIFF, WebP, HEIF, AVIF or JPEG XL file declares in its header and in
// the lengths of its parts, read from the bytes before any codec sees them:
// the pixel limit holds even for a codec that allocates its own pixel memory
// as soon as it opens a file (Wine's WIC decoders do), and no library
// allocates for a part that the file claims but does not hold.
#pragma once

#include <cstddef>
#include <cstdint>

// False when the bytes are a PNG, JPEG, GIF, TIFF or WebP whose header
// declares more pixels than the limit (decoded_image.h) allows; true
// otherwise, also when the header is not recognised (the codec then decides).
bool DeclaredSizeFitsLimit(const uint8_t* data, std::size_t size);
// The same, giving the declared width and height that are over the limit
// (both 0 when it fits).
bool DeclaredSizeFitsLimit(const uint8_t* data, std::size_t size, uint64_t& width,
                           uint64_t& height);

// False when a part of the file claims more bytes than follow it: a PNG
// chunk (up to IEND), a JPEG segment before the first scan, a TIFF's strip
// or tile tables and the strips or tiles they point to (first image only),
// a WebP chunk, or a box of HEIF, AVIF or the JPEG XL container (at the
// top level, and in HEIF's 'meta'). True otherwise, also for bytes of no such format.
bool PartsFitFile(const uint8_t* data, std::size_t size);

// True when the bytes are a file of a format above that ends before it
// should: a part claims more than follows it, or the file lacks its end
// (PNG's IEND, JPEG's FF D9 after the scan, GIF's trailer). Used to tell a
// file cut short from a damaged one once a decoder has refused it.
bool FileEndsEarly(const uint8_t* data, std::size_t size);

// A JPEG's entropy-coded data never holds FF D9, so a file without it
// after its first scan was cut short. The segments before the scan are
// skipped by their lengths: an EXIF thumbnail holds an FF D9 of its own.
bool JpegReachesItsEnd(const uint8_t* data, std::size_t size);
