// Box mean by running sums: per column, the sum of the 2r + 1 rows around
// the output row, kept from one row to the next by adding the row that
// enters and subtracting the one that leaves; then along the row, a running
// sum of 2r + 1 of those column sums. Constant work per pixel whatever the
// radius. The mean of the (2r + 1)^2 values is rounded to nearest; the count
// is odd, so there is no tie. Compiled once per instruction set (see
// CMakeLists.txt).
#include <cstring>

#include "filters/large_kernel_support.h"

namespace LUMARIN_FILTER_ISA_NAMESPACE {

namespace {

// round(sum / count) for each window sum = prefix[x + k] - prefix[x], count
// odd and sum + count / 2 below 2^24: a float estimate of the quotient,
// within 1 of the true one, then corrected by the remainder (one exact
// integer product).
void DivideRow(const int32_t* __restrict prefix, int32_t k, int32_t count, int32_t w,
               uint8_t* __restrict out) {
    const int32_t half = count / 2;
    const float inverse = 1.0f / static_cast<float>(count);
    for (int32_t x = 0; x < w; ++x) {
        const int32_t total = prefix[x + k] - prefix[x] + half;
        int32_t q = static_cast<int32_t>(static_cast<float>(total) * inverse);
        const int32_t remainder = total - q * count;
        q += (remainder >= count ? 1 : 0) - (remainder < 0 ? 1 : 0);
        out[x] = static_cast<uint8_t>(q);
    }
}

// Parameters marked restrict, so that the loops are vectorised without a
// run-time check of overlap.
void AddRow(int32_t* __restrict column, const uint8_t* __restrict row, int32_t w) {
    for (int32_t x = 0; x < w; ++x) column[x] += row[x];
}

void MoveRow(int32_t* __restrict column, const uint8_t* __restrict entering,
             const uint8_t* __restrict leaving, int32_t w) {
    for (int32_t x = 0; x < w; ++x)
        column[x] += static_cast<int32_t>(entering[x]) - static_cast<int32_t>(leaving[x]);
}

// prefix[i] = padded[0] + ... + padded[i - 1]: eight values at a time, a
// scan within the vector by three shifted adds and the carry of the eight
// before, instead of one add and one store after the other.
// GCC and clang name the shuffle of vector extensions differently; the
// lanes picked are the same.
#if defined(__clang__)
#define SHUFFLE_TWO(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#define SHUFFLE_ONE(a, ...) __builtin_shufflevector(a, a, __VA_ARGS__)
#else
#define SHUFFLE_TWO(a, b, ...) __builtin_shuffle(a, b, Lanes{__VA_ARGS__})
#define SHUFFLE_ONE(a, ...) __builtin_shuffle(a, Lanes{__VA_ARGS__})
#endif

void PrefixSums(const int32_t* __restrict padded, int32_t length, int32_t* __restrict prefix) {
    typedef int32_t Lanes __attribute__((vector_size(32)));
    const Lanes zero = {0, 0, 0, 0, 0, 0, 0, 0};
    Lanes carry = zero;
    prefix[0] = 0;
    int32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        Lanes v;
        std::memcpy(&v, padded + i, sizeof v);
        v += SHUFFLE_TWO(zero, v, 0, 8, 9, 10, 11, 12, 13, 14);
        v += SHUFFLE_TWO(zero, v, 0, 1, 8, 9, 10, 11, 12, 13);
        v += SHUFFLE_TWO(zero, v, 0, 1, 2, 3, 8, 9, 10, 11);
        // The carry takes the eight's total apart from the scan, so that
        // the chain from one eight to the next is a single add.
        const Lanes total = SHUFFLE_ONE(v, 7, 7, 7, 7, 7, 7, 7, 7);
        v += carry;
        std::memcpy(prefix + i + 1, &v, sizeof v);
        carry += total;
    }
    int32_t sum = prefix[i];
    for (; i < length; ++i) {
        sum += padded[i];
        prefix[i + 1] = sum;
    }
}

#undef SHUFFLE_TWO
#undef SHUFFLE_ONE

}  // namespace

void BoxRows(const PlaneRows& plane, int32_t radius, int64_t begin, int64_t end) {
    const int32_t w = plane.width;
    const int32_t r = radius;
    const int32_t side = 2 * r + 1;
    Scratch<int32_t> columnSums(static_cast<std::size_t>(w) + 2 * static_cast<std::size_t>(r));
    Scratch<int32_t> prefixSums(static_cast<std::size_t>(w) + 2 * static_cast<std::size_t>(r) + 1);
    int32_t* prefix = prefixSums.data();
    int32_t* column = columnSums.data() + r;

    for (int32_t x = 0; x < w; ++x) column[x] = 0;
    for (int64_t i = begin - r; i <= begin + r; ++i) AddRow(column, SourceRow(plane, i), w);
    for (int64_t y = begin; y < end; ++y) {
        if (y > begin) MoveRow(column, SourceRow(plane, y + r), SourceRow(plane, y - r - 1), w);
        for (int32_t i = 1; i <= r; ++i) {
            column[-i] = column[0];
            column[w - 1 + i] = column[w - 1];
        }
        PrefixSums(column - r, w + 2 * r, prefix);
        DivideRow(prefix, side, side * side, w, plane.dst + y * w);
    }
}

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE
