// Chooses the instruction-set build of the filter kernels: AVX2 where the CPU
// and the OS support it, the x86-64-v2 baseline elsewhere, unless a test has
// forced one.
#include "filters/filter_isa.h"

#include "filters/filter_kernels.h"

namespace {

bool CpuRunsAvx2() {
    // The CPU model must be initialised before the query; mingw-w64 does not
    // always do it before this code first runs. The query also checks that
    // the OS saves the AVX registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// One GUI thread calls the filters, so a plain variable is enough.
bool g_forced = false;
FilterIsa g_forcedIsa = FilterIsa::kBaseline;

}  // namespace

FilterIsa DetectedFilterIsa() {
    static const FilterIsa detected = CpuRunsAvx2() ? FilterIsa::kAvx2 : FilterIsa::kBaseline;
    return detected;
}

FilterIsa ActiveFilterIsa() {
    return g_forced ? g_forcedIsa : DetectedFilterIsa();
}

bool SetFilterIsaForTesting(FilterIsa isa) {
    if (isa == FilterIsa::kAvx2 && DetectedFilterIsa() != FilterIsa::kAvx2) return false;
    g_forced = true;
    g_forcedIsa = isa;
    return true;
}

void RunSelectedFilter(ImageRecord& image, FilterKind kind) {
    if (ActiveFilterIsa() == FilterIsa::kAvx2)
        filters_avx2::RunFilter(image, kind);
    else
        filters_baseline::RunFilter(image, kind);
}
