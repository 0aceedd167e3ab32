// libFuzzer target for DecodeGif (giflib): see decoder_fuzzer.h.
#include "codecs/codec_posix.h"
#include "fuzz/decoder_fuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return FuzzOneDecoder(DecodeGif, data, size);
}
