// libFuzzer target for the portable codec side as the program meets it: any
// bytes through DecodeCodecImage, which chooses libpng, libjpeg-turbo,
// libtiff, giflib or libwebp by the signature, after the header and part
// checks that the Windows side runs before WIC too (decoder_fuzzer.h).
#include "codecs/codec.h"
#include "fuzz/decoder_fuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return FuzzOneDecoder(DecodeCodecImage, data, size);
}
