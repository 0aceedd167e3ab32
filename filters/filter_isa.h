// Which instruction set the filter kernels run with. The program ships for
// the x86-64-v2 baseline; the kernels are also built for AVX2 and that build
// is chosen at run time on a CPU (and OS) that supports it. Tests and the
// benchmark force either path to compare them.
#pragma once

enum class FilterIsa {
    kBaseline,  // x86-64-v2: SSE4.2, runs on every x86-64 Windows 10/11 machine
    kAvx2,
};

// The fastest path this machine can run.
FilterIsa DetectedFilterIsa();
// The path the filters use now: DetectedFilterIsa() unless forced.
FilterIsa ActiveFilterIsa();
// Forces a path, for tests and benchmarks only. Returns false, and changes
// nothing, when this machine cannot run it.
bool SetFilterIsaForTesting(FilterIsa isa);
