// The choice of geometry_isa.h, made once per process.
#include "geometry/geometry_isa.h"

#include "filters/filter_isa.h"

namespace {

// The geometry build of the filters' level: the levels are the same.
GeometryIsa GeometryIsaOf(FilterIsa isa) {
    switch (isa) {
        case FilterIsa::kBaseline:
            return GeometryIsa::kBaseline;
        case FilterIsa::kAvx2:
            return GeometryIsa::kAvx2;
        case FilterIsa::kAvx512:
            return GeometryIsa::kAvx512;
    }
    return GeometryIsa::kBaseline;
}

// Only tests force a build, between runs, so plain variables are enough.
bool g_forced = false;
GeometryIsa g_forcedIsa = GeometryIsa::kBaseline;

}  // namespace

GeometryIsa ActiveGeometryIsa() {
    if (g_forced) return g_forcedIsa;
    return GeometryIsaOf(ActiveFilterIsa());
}

bool GeometryIsaRuns(GeometryIsa isa) {
    switch (isa) {
        case GeometryIsa::kBaseline:
            return true;
        case GeometryIsa::kAvx2:
            return FilterIsaRuns(FilterIsa::kAvx2);
        case GeometryIsa::kAvx512:
            return FilterIsaRuns(FilterIsa::kAvx512);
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
