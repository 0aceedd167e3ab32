// libFuzzer target for DecodeHeif (libheif, HEVC pictures): see decoder_fuzzer.h.
#include "codecs/codec_posix.h"
#include "fuzz/decoder_fuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return FuzzOneDecoder(DecodeHeif, data, size);
}
