// The choice of geometry_isa.h, made once per process.
#include "geometry/geometry_isa.h"

#include "filters/filter_isa.h"

namespace {

bool CpuRunsAvx512() {
    // The CPU model must be initialised before the query (mingw-w64 does not
    // always do it first). Each query also checks XCR0: the AVX-512 features
    // count only where the system saves the mask and ZMM registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
}

bool Avx512Runs() {
    static const bool runs = CpuRunsAvx512();
    return runs;
}

// Only tests force a build, between runs, so plain variables are enough.
bool g_forced = false;
GeometryIsa g_forcedIsa = GeometryIsa::kBaseline;

}  // namespace

GeometryIsa ActiveGeometryIsa() {
    if (g_forced) return g_forcedIsa;
    if (ActiveFilterIsa() == FilterIsa::kBaseline) return GeometryIsa::kBaseline;
    return Avx512Runs() ? GeometryIsa::kAvx512 : GeometryIsa::kAvx2;
}

bool GeometryIsaRuns(GeometryIsa isa) {
    switch (isa) {
        case GeometryIsa::kBaseline:
            return true;
        case GeometryIsa::kAvx2:
            return DetectedFilterIsa() != FilterIsa::kBaseline;
        case GeometryIsa::kAvx512:
            return DetectedFilterIsa() != FilterIsa::kBaseline && Avx512Runs();
    }
    return false;
}

bool SetGeometryIsaForTesting(GeometryIsa isa) {
    if (!GeometryIsaRuns(isa)) return false;
    g_forced = true;
    g_forcedIsa = isa;
    return true;
}

void ResetGeometryIsaForTesting() {
    g_forced = false;
}
