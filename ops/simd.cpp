// The processor check behind UseAvx2(), made once.
#include "ops/simd.h"

namespace {

bool avx2Allowed = true;

bool ProcessorHasAvx2() {
    // Checks the CPUID bit and that the system saves the AVX register state.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace

bool UseAvx2() {
    static const bool hasAvx2 = ProcessorHasAvx2();
    return hasAvx2 && avx2Allowed;
}

void AllowAvx2ForTesting(bool allowed) {
    avx2Allowed = allowed;
}
