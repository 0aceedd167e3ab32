// libFuzzer target for DecodeAvif (libheif, AV1 pictures): see decoder_fuzzer.h.
#include "codecs/codec_posix.h"
#include "fuzz/decoder_fuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return FuzzOneDecoder(DecodeAvif, data, size);
}
