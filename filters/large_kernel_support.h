// What the row kernels of the large filters share: the edge rule (the
// nearest edge pixel), plain-conditional min and max, and scratch memory.
// Built into each instruction-set namespace, so include it only from the
// kernel files compiled per instruction set (see filter_kernels.cpp for why
// nothing inline may come from outside the namespace).
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/large_kernels.h"
#include "image/memory.h"

#ifndef LUMARIN_FILTER_ISA_NAMESPACE
#error "large_kernel_support.h belongs to the kernel files built once per instruction set"
#endif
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

// Index i clamped into 0 ... size - 1: past the edge, the nearest edge pixel.
inline int64_t ClampIndex(int64_t i, int64_t size) {
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

inline const uint8_t* SourceRow(const PlaneRows& plane, int64_t y) {
    return plane.src + ClampIndex(y, plane.height) * plane.width;
}

inline uint8_t LowerByte(uint8_t a, uint8_t b) {
    return a < b ? a : b;
}
inline uint8_t HigherByte(uint8_t a, uint8_t b) {
    return a > b ? a : b;
}

// Scratch of count elements of T for one call of a kernel (AllocateBytes is
// out of line, so nothing here is shared between the builds).
template <class T>
struct Scratch {
    explicit Scratch(std::size_t count) : bytes(AllocateBytes(count * sizeof(T))) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { FreeBytes(bytes); }
    T* data() { return reinterpret_cast<T*>(bytes); }
    uint8_t* bytes;
};

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE
