// libFuzzer target for the EXIF orientation reader: the bytes as a JPEG
// marker stream and, from the same bytes, as the TIFF structure inside an
// EXIF segment. Whatever they hold, the answer is an orientation of 1 to 8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codecs/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const int fromJpeg = JpegExifOrientation(data, size);
    const int fromTiff = TiffOrientation(data, size);
    if (fromJpeg < 1 || fromJpeg > 8 || fromTiff < 1 || fromTiff > 8) std::abort();
    return 0;
}
