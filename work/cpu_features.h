// What the processor and the system run beyond the x86-64-v2 baseline that
// the program is built for. A feature counts only where CPUID reports it and
// the system saves the register state it needs (XCR0), so that the wider
// builds of the loops (filters/, geometry/, ops/) are never taken where they
// cannot run. Checked once per process.
#pragma once

struct CpuFeatures {
    bool avx2;        // AVX2, with the YMM state saved
    bool avx512;      // AVX-512 F, DQ, BW and VL on top of AVX2, with the mask and ZMM state saved
    bool avx512Vbmi;  // AVX-512 VBMI (byte permutations) on top of that
};

const CpuFeatures& DetectedCpuFeatures();
