// Gaussian blur and unsharp mask: separable convolution in float lanes. For
// each output row, the column pass sums the 2r + 1 source rows around it
// (the symmetric pairs added first, so r + 1 products), the row pass sums the
// 2r + 1 columns of that float row padded by its edge values, and the result
// is rounded half up and clamped. Float keeps every sum within about 1e-5 of
// the exact value; the rounded result differs from the exact one only where
// the exact value lies that close to a half. Compiled once per instruction
// set (see CMakeLists.txt).
#include "filters/large_kernel_support.h"

namespace LUMARIN_FILTER_ISA_NAMESPACE {

namespace {

// Columns of a row handled with their sums in registers: 32 floats.
constexpr int32_t kChunk = 32;

inline uint8_t RoundToByte(float value) {
    // Halves up: floor(value + 0.5). Clamped before the conversion, so that
    // out-of-range values (the unsharp mask) never reach it.
    float v = value + 0.5f;
    v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
    return static_cast<uint8_t>(static_cast<int32_t>(v));
}

// column[x] += weight * (up[x] + down[x]): restrict parameters, so that the
// loop is vectorised without a run-time check of overlap.
void AddPair(float* __restrict column, const uint8_t* __restrict up, const uint8_t* __restrict down,
             float weight, int32_t w) {
    for (int32_t x = 0; x < w; ++x)
        column[x] += weight * static_cast<float>(static_cast<int32_t>(up[x]) + down[x]);
}

// Two pairs in one pass over the sums: half the loads and stores of them.
void AddTwoPairs(float* __restrict column, const uint8_t* __restrict up1,
                 const uint8_t* __restrict down1, const uint8_t* __restrict up2,
                 const uint8_t* __restrict down2, float weight1, float weight2, int32_t w) {
    for (int32_t x = 0; x < w; ++x)
        column[x] += weight1 * static_cast<float>(static_cast<int32_t>(up1[x]) + down1[x]) +
                     weight2 * static_cast<float>(static_cast<int32_t>(up2[x]) + down2[x]);
}

void SetCentre(float* __restrict column, const uint8_t* __restrict centre, float weight,
               int32_t w) {
    for (int32_t x = 0; x < w; ++x) column[x] = weight * static_cast<float>(centre[x]);
}

// column[x] = the weights times the rows around the output row, whole rows
// at a time, so that every source row streams through once per tap: the
// rows stay in order in memory, which beats keeping the sums of a chunk in
// registers and jumping between the rows.
void ColumnPass(const GaussianPlan& plan, const uint8_t* const* rows, int32_t w, float* column) {
    const int32_t r = plan.radius;
    SetCentre(column, rows[r], plan.weights[0], w);
    int32_t i = 1;
    for (; i + 1 <= r; i += 2)
        AddTwoPairs(column, rows[r + i], rows[r - i], rows[r + i + 1], rows[r - i - 1],
                    plan.weights[i], plan.weights[i + 1], w);
    if (i <= r) AddPair(column, rows[r + i], rows[r - i], plan.weights[i], w);
}

// The row pass over padded[x0 - r ... x0 + n - 1 + r], then the results.
template <bool kFull>
void RowChunk(const GaussianPlan& plan, const float* padded, const uint8_t* centreRow, int32_t x0,
              int32_t count, uint8_t* out) {
    const int32_t n = kFull ? kChunk : count;
    const int32_t r = plan.radius;
    const float* weight = plan.weights;
    float sum[kChunk];
    const float* at = padded + x0;
    for (int32_t k = 0; k < n; ++k) sum[k] = weight[0] * at[k];
    for (int32_t i = 1; i <= r; ++i) {
        const float wi = weight[i];
        for (int32_t k = 0; k < n; ++k) sum[k] += wi * (at[k - i] + at[k + i]);
    }
    if (plan.unsharp) {
        const float amount = plan.amount;
        for (int32_t k = 0; k < n; ++k) {
            const float v = static_cast<float>(centreRow[x0 + k]);
            out[x0 + k] = RoundToByte(v + amount * (v - sum[k]));
        }
    } else {
        for (int32_t k = 0; k < n; ++k) out[x0 + k] = RoundToByte(sum[k]);
    }
}

// Whole chunks, the last one moved back to end at the row's end (it rewrites
// some columns with the same values); a row narrower than a chunk in one go.
template <class WholeChunk, class ShortRow>
void ForEachChunk(int32_t w, WholeChunk whole, ShortRow shortRow) {
    if (w < kChunk) return shortRow(w);
    for (int32_t x0 = 0;; x0 += kChunk) {
        if (x0 + kChunk >= w) return whole(w - kChunk);
        whole(x0);
    }
}

}  // namespace

void GaussianRows(const PlaneRows& plane, const GaussianPlan& plan, int64_t begin, int64_t end) {
    const int32_t w = plane.width;
    const int32_t r = plan.radius;
    Scratch<float> paddedRow(static_cast<std::size_t>(w) + 2 * static_cast<std::size_t>(r));
    Scratch<const uint8_t*> rows(2 * static_cast<std::size_t>(r) + 1);
    float* padded = paddedRow.data() + r;
    for (int64_t y = begin; y < end; ++y) {
        for (int32_t i = -r; i <= r; ++i) rows.data()[r + i] = SourceRow(plane, y + i);
        const uint8_t* const* around = rows.data();
        ColumnPass(plan, around, w, padded);
        for (int32_t i = 1; i <= r; ++i) {
            padded[-i] = padded[0];
            padded[w - 1 + i] = padded[w - 1];
        }
        uint8_t* out = plane.dst + y * w;
        ForEachChunk(
            w, [&](int32_t x0) { RowChunk<true>(plan, padded, around[r], x0, kChunk, out); },
            [&](int32_t n) { RowChunk<false>(plan, padded, around[r], 0, n, out); });
    }
}

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE
