// The filter kernels: every FilterKind as a block of Filter3x3Pass with its
// rule. This file is compiled twice (see CMakeLists.txt), for the x86-64-v2
// baseline, for AVX2 and for AVX-512, each time into its own namespace
// (LUMARIN_FILTER_ISA_NAMESPACE).
//
// The AVX2 build must not define anything that the linker could merge with a
// symbol of the baseline build, or a machine without AVX2 could end up in AVX2
// code: no inline functions or templates from outside the namespace are used
// here (the allocation helpers called are out-of-line), and a test checks the
// object's symbols.
#include "filters/filter_kernels.h"

#include "filters/filter3x3_pass.h"
#include "filters/filter_rules.h"

#if defined(LUMARIN_FILTER_ISA_AVX2) && !defined(__AVX2__)
#error "the AVX2 build of the kernels needs -mavx2"
#endif
#if defined(LUMARIN_FILTER_ISA_AVX512) && !(defined(__AVX512F__) && defined(__AVX512BW__) && \
                                            defined(__AVX512DQ__) && defined(__AVX512VL__))
#error "the AVX-512 build of the kernels needs -mavx512f -mavx512bw -mavx512dq -mavx512vl"
#endif
// Clang's AVX-512F carries FMA, which cannot be turned off without it; there,
// as in every build, -ffp-contract=off keeps the compiler from fusing a
// multiply and an add, so that only the fused intrinsics written on purpose
// (the exact integer kernels) use it.
#if defined(__FMA__) && !defined(LUMARIN_FILTER_ISA_AVX512)
#error "the kernels must not be built with FMA: it could change floating-point results"
#endif

namespace LUMARIN_FILTER_ISA_NAMESPACE {

void RunFilterBlock(FilterKind kind, const FilterBlock& block) {
    switch (kind) {
        case FilterKind::kMean:
            return Filter3x3Pass(block, MeanRule{});
        case FilterKind::kSharpen4:
            return Filter3x3Pass(block, Sharpen4Rule{});
        case FilterKind::kSharpen8:
            return Filter3x3Pass(block, Sharpen8Rule{});
        case FilterKind::kLaplacian4:
            return Filter3x3Pass(block, Laplacian4Rule{});
        case FilterKind::kLaplacian8:
            return Filter3x3Pass(block, Laplacian8Rule{});
        case FilterKind::kRobertsX:
            return Filter3x3Pass(block, EdgeXRule<Roberts>{});
        case FilterKind::kRobertsY:
            return Filter3x3Pass(block, EdgeYRule<Roberts>{});
        case FilterKind::kRobertsStrength:
            return Filter3x3Pass(block, EdgeStrengthRule<Roberts>{});
        case FilterKind::kPrewittX:
            return Filter3x3Pass(block, EdgeXRule<Prewitt>{});
        case FilterKind::kPrewittY:
            return Filter3x3Pass(block, EdgeYRule<Prewitt>{});
        case FilterKind::kPrewittStrength:
            return Filter3x3Pass(block, EdgeStrengthRule<Prewitt>{});
        case FilterKind::kSobelX:
            return Filter3x3Pass(block, EdgeXRule<Sobel>{});
        case FilterKind::kSobelY:
            return Filter3x3Pass(block, EdgeYRule<Sobel>{});
        case FilterKind::kSobelStrength:
            return Filter3x3Pass(block, EdgeStrengthRule<Sobel>{});
        case FilterKind::kMedian:
            return Filter3x3Pass(block, MedianRule{});
    }
}

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE
