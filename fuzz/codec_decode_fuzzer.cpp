// libFuzzer target for the portable codec side: any bytes through
// DecodeCodecImage (libpng or libjpeg-turbo, by signature) into planes, and
// through the header size check that the Windows side runs before WIC. The
// pixel limit is lowered so that a few bytes claiming a huge picture cost no
// time; the limit check itself is the same code. Every plane byte of a
// decoded image is read, so that a short write shows as a sanitizer report.
#include <cstddef>
#include <cstdint>

#include "image/codec.h"
#include "image/declared_size.h"
#include "image/decoded_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool limited = (SetPixelLimitForTesting(uint64_t{1} << 22), true);
    (void)limited;
    (void)DeclaredSizeFitsLimit(data, size);
    ImageRecord record;
    ResetImage(record);
    if (DecodeCodecImage(record, data, size) == kImageDecoded) {
        unsigned sum = 0;
        const std::size_t n = PixelCount(record);
        for (std::size_t i = 0; i < n; ++i) sum += record.red[i] ^ record.green[i] ^ record.blue[i];
        volatile unsigned sink = sum;
        (void)sink;
    }
    ClearImage(record);
    return 0;
}
