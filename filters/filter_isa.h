// Which instruction set the filter kernels run with. The program ships for
// the x86-64-v2 baseline; the kernels are also built for AVX2 and for
// AVX-512 (F, BW, DQ, VL), and the widest build that the CPU and the OS run
// is chosen at run time. Each level includes the ones before it, so code
// that has only an AVX2 build takes it whenever the level is kAvx2 or above.
// Tests and the benchmark force any path to compare them.
#pragma once

enum class FilterIsa {
    kBaseline,  // x86-64-v2: SSE4.2, runs on every x86-64 Windows 10/11 machine
    kAvx2,
    kAvx512,
};

// The fastest path this machine can run.
FilterIsa DetectedFilterIsa();
// The path the filters use now: DetectedFilterIsa() unless forced.
FilterIsa ActiveFilterIsa();
// Whether this machine can run isa (every level up to DetectedFilterIsa()).
bool FilterIsaRuns(FilterIsa isa);
// "baseline", "avx2" or "avx512", for messages and benchmark names.
const char* FilterIsaName(FilterIsa isa);
// Forces a path, for tests and benchmarks only. Returns false, and changes
// nothing, when this machine cannot run it.
bool SetFilterIsaForTesting(FilterIsa isa);
