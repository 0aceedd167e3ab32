// Internal to geometry/: which build of the resampling and rotation loops
// runs. The filters' choice (filters/filter_isa.h) decides between the
// x86-64-v2 baseline and the vector builds; where it allows a vector build
// and the processor and the system run AVX-512 (F, BW, VL, with the ZMM
// state saved), the AVX-512 build runs, otherwise the AVX2 one. Every build
// gives the same bytes; tests force each to compare them.
#pragma once

enum class GeometryIsa {
    kBaseline,
    kAvx2,
    kAvx512,
};

// The build the resize and the rotation use now.
GeometryIsa ActiveGeometryIsa();
// Whether this machine runs isa.
bool GeometryIsaRuns(GeometryIsa isa);
// Forces a build, for tests and benchmarks only; false, and nothing changed,
// when this machine cannot run it. Not thread-safe.
bool SetGeometryIsaForTesting(GeometryIsa isa);
// Back to the choice above.
void ResetGeometryIsaForTesting();
