// The processor checks of cpu_features.h, with CPUID and XGETBV.
#include "work/cpu_features.h"

#include <cpuid.h>

#include <cstdint>

namespace {

// The extended control register 0: which register states the OS saves on a
// context switch. Read with the instruction's bytes, so that this file needs
// no -mxsave.
uint64_t ReadXcr0() {
    uint32_t low = 0, high = 0;
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<uint64_t>(high) << 32) | low;
}

CpuFeatures Detect() {
    CpuFeatures features{false, false, false};
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) < 7) return features;
    __cpuid(1, eax, ebx, ecx, edx);
    const bool osxsave = (ecx & (1u << 27)) != 0;
    const bool avx = (ecx & (1u << 28)) != 0;
    if (!osxsave || !avx) return features;
    const uint64_t xcr0 = ReadXcr0();
    // SSE and AVX state (bits 1, 2); for AVX-512 also the mask registers and
    // both halves of the ZMM state (bits 5, 6, 7).
    const bool ymmSaved = (xcr0 & 0x6) == 0x6;
    const bool zmmSaved = (xcr0 & 0xe6) == 0xe6;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    const unsigned avx512Bits = (1u << 16) | (1u << 17) | (1u << 30) | (1u << 31);  // F DQ BW VL
    features.avx2 = ymmSaved && (ebx & (1u << 5)) != 0;
    features.avx512 = features.avx2 && zmmSaved && (ebx & avx512Bits) == avx512Bits;
    features.avx512Vbmi = features.avx512 && (ecx & (1u << 1)) != 0;
    return features;
}

}  // namespace

const CpuFeatures& DetectedCpuFeatures() {
    static const CpuFeatures features = Detect();
    return features;
}
