// Box mean by running sums: per column, the sum of the 2r + 1 rows around
// the output row, kept from one row to the next by adding the row that
// enters and subtracting the one that leaves; then along the row, a running
// sum of 2r + 1 of those column sums. Constant work per pixel whatever the
// radius. The mean of the (2r + 1)^2 values is rounded to nearest; the count
// is odd, so there is no tie. Compiled once per instruction set (see
// CMakeLists.txt).
#include "filters/large_kernel_support.h"

namespace LUMARIN_FILTER_ISA_NAMESPACE {

namespace {

// round(sum / count) for count odd and sum + count / 2 below 2^24: a float
// estimate of the quotient, within 1 of the true one, then corrected with
// exact integer products.
void DivideRow(const int32_t* sums, int32_t count, int32_t w, uint8_t* out) {
    const int32_t half = count / 2;
    const float inverse = 1.0f / static_cast<float>(count);
    for (int32_t x = 0; x < w; ++x) {
        const int32_t total = sums[x] + half;
        int32_t q = static_cast<int32_t>(static_cast<float>(total) * inverse);
        q = q * count > total ? q - 1 : q;
        q = (q + 1) * count <= total ? q + 1 : q;
        out[x] = static_cast<uint8_t>(q);
    }
}

}  // namespace

void BoxRows(const PlaneRows& plane, int32_t radius, int64_t begin, int64_t end) {
    const int32_t w = plane.width;
    const int32_t r = radius;
    const int32_t side = 2 * r + 1;
    Scratch<int32_t> columnSums(static_cast<std::size_t>(w) + 2 * static_cast<std::size_t>(r));
    Scratch<int32_t> rowSums(static_cast<std::size_t>(w));
    int32_t* column = columnSums.data() + r;
    int32_t* sums = rowSums.data();

    for (int32_t x = 0; x < w; ++x) column[x] = 0;
    for (int64_t i = begin - r; i <= begin + r; ++i) {
        const uint8_t* row = SourceRow(plane, i);
        for (int32_t x = 0; x < w; ++x) column[x] += row[x];
    }
    for (int64_t y = begin; y < end; ++y) {
        if (y > begin) {
            const uint8_t* entering = SourceRow(plane, y + r);
            const uint8_t* leaving = SourceRow(plane, y - r - 1);
            for (int32_t x = 0; x < w; ++x)
                column[x] += static_cast<int32_t>(entering[x]) - static_cast<int32_t>(leaving[x]);
        }
        for (int32_t i = 1; i <= r; ++i) {
            column[-i] = column[0];
            column[w - 1 + i] = column[w - 1];
        }
        int32_t sum = 0;
        for (int32_t i = -r; i <= r; ++i) sum += column[i];
        sums[0] = sum;
        for (int32_t x = 1; x < w; ++x) {
            sum += column[x + r] - column[x - r - 1];
            sums[x] = sum;
        }
        DivideRow(sums, side * side, w, plane.dst + y * w);
    }
}

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE
