// The choice between the baseline (x86-64-v2) loops of the point operations
// and their AVX2 and AVX-512 forms. The program is built for the baseline so
// that it runs on every x86-64 Windows machine; where a point operation has a
// wider form, it checks UseAvx512() or UseAvx2() at the call and runs that
// form on processors that have it. All forms give identical results; the
// tests run each operation with every form this machine has and compare each
// with the plain formula.
#pragma once

// The target of a function's AVX-512 form: what UseAvx512() checks, with
// loops that the compiler vectorises on whole 64-byte vectors (GCC and Clang
// keep 32 for most processors unless told otherwise, each in its own words).
#if defined(__clang__)
#define LUMARIN_AVX512_FORM \
    __attribute__((target("avx2,avx512f,avx512bw,avx512vl"), min_vector_width(512)))
#else
#define LUMARIN_AVX512_FORM \
    __attribute__((target("avx2,avx512f,avx512bw,avx512vl,prefer-vector-width=512")))
#endif

// True when the processor (and the system) supports AVX2 and tests have not
// turned the AVX2 forms off.
bool UseAvx2();

// True when the processor supports AVX-512 F, BW and VL, the system saves
// the ZMM and mask registers, and UseAvx2() holds (so turning the AVX2 forms
// off turns these off too) and tests have not turned these forms off.
bool UseAvx512();

// True when UseAvx512() holds and the processor also has AVX-512 VBMI (the
// byte permutations), which the table lookups use.
bool UseAvx512Vbmi();

// For tests: false makes every operation run its baseline form.
void AllowAvx2ForTesting(bool allowed);
// For tests: false leaves the AVX2 forms as the widest that run.
void AllowAvx512ForTesting(bool allowed);
// For tests: false makes UseAvx512Vbmi() false, so that the AVX-512 forms
// without the byte permutations run.
void AllowAvx512VbmiForTesting(bool allowed);
