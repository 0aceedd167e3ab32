// The body every decoder's fuzz target shares: the bytes through the checks
// that DecodeCodecImage makes first (the declared size and the parts'
// lengths), then through one decoder whatever their signature, so that its
// library meets every mutation and not only those that keep the signature.
// The pixel limit is lowered so that a few bytes claiming a huge picture cost
// no time; run-fuzz.sh's -malloc_limit_mb makes any large allocation for a
// small input a finding. Every plane byte of a decoded image is read, so that
// a short write shows as a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/declared_size.h"
#include "codecs/decoded_image.h"
#include "codecs/image_file.h"

using FuzzedDecoder = ImageLoadResult (*)(ImageRecord&, const uint8_t*, std::size_t);

inline int FuzzOneDecoder(FuzzedDecoder decode, const uint8_t* data, std::size_t size) {
    static const bool limited = (SetPixelLimitForTesting(uint64_t{1} << 22), true);
    (void)limited;
    if (!DeclaredSizeFitsLimit(data, size) || !PartsFitFile(data, size)) return 0;
    ImageRecord record;
    ResetImage(record);
    if (decode(record, data, size) == kImageDecoded) {
        unsigned sum = 0;
        const std::size_t n = PixelCount(record);
        for (std::size_t i = 0; i < n; ++i) sum += record.red[i] ^ record.green[i] ^ record.blue[i];
        volatile unsigned sink = sum;
        (void)sink;
    } else if (record.red != nullptr) {
        __builtin_trap();  // a refusal must leave no planes
    }
    ClearImage(record);
    return 0;
}
