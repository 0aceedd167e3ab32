// The processor checks behind UseAvx2() and UseAvx512(), made once.
#include "ops/simd.h"

namespace {

bool avx2Allowed = true;
bool avx512Allowed = true;
bool vbmiAllowed = true;

// Each query checks the CPUID bit and that the system saves the register
// state the feature needs (XCR0: the YMM state for AVX2; the mask and both
// halves of the ZMM state for AVX-512). The CPU model must be initialised
// first; mingw-w64 does not always do it before this code runs.
bool ProcessorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool ProcessorHasAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
}

bool ProcessorHasAvx512Vbmi() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi");
}

}  // namespace

bool UseAvx2() {
    static const bool hasAvx2 = ProcessorHasAvx2();
    return hasAvx2 && avx2Allowed;
}

bool UseAvx512() {
    static const bool hasAvx512 = ProcessorHasAvx512();
    return hasAvx512 && avx512Allowed && UseAvx2();
}

bool UseAvx512Vbmi() {
    static const bool hasVbmi = ProcessorHasAvx512Vbmi();
    return hasVbmi && vbmiAllowed && UseAvx512();
}

void AllowAvx2ForTesting(bool allowed) {
    avx2Allowed = allowed;
}

void AllowAvx512ForTesting(bool allowed) {
    avx512Allowed = allowed;
}

void AllowAvx512VbmiForTesting(bool allowed) {
    vbmiAllowed = allowed;
}
