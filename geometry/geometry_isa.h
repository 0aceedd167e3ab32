// Internal to geometry/: which build of the resampling and rotation loops
// runs: the level that the filters run (filters/filter_isa.h), the x86-64-v2
// baseline, AVX2 or AVX-512, so that one detection of the processor and the
// system decides for both. Every build gives the same bytes; tests force
// each to compare them.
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
