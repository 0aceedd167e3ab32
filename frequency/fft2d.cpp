// The transforms of fft.h over the kernels of the active instruction set.
//
// Real rows go two at a time: rows a and b as one complex row z = a + i b,
// whose transform Z gives both, A_k = (Z_k + conj Z_{W-k}) / 2 and
// B_k = (Z_k - conj Z_{W-k}) / 2i, for any W, odd or even. The inverse puts
// two half rows together the same way. Rows 2p and 2p + 1 always form pair
// p, and kBatch pairs (kColumnBatch columns) are transformed together as one
// interleaved batch, whatever the number of threads.
#include <algorithm>
#include <cstring>

#include "filters/filter_isa.h"
#include "frequency/fft.h"
#include "frequency/fft_kernels.h"
#include "frequency/fft_plan.h"

namespace {

using TransformFunction = void (*)(const FftPlan&, int64_t, double*, double*, double*);

// Sequences per batch: enough for whole vectors in the first pass, few
// enough that a batch of a few thousand elements stays in the core's cache.
constexpr int64_t kBatch = 4;
// Columns go in wider batches: each row of the spectrum then gives a whole
// cache line or more per column batch, where the gather is bound by misses.
constexpr int64_t kColumnBatch = 8;

TransformFunction ActiveTransform() {
    return ActiveFilterIsa() >= FilterIsa::kAvx2 ? frequency_avx2::Transform
                                                 : frequency_baseline::Transform;
}

// Doubles that belong to one band of one call.
struct Doubles {
    ScratchBuffer bytes;
    double* data;
    explicit Doubles(std::size_t count)
        : bytes(AllocateScratch(count * sizeof(double))),
          data(reinterpret_cast<double*>(bytes.get())) {}
};

// One thread's buffers for batches of v sequences of length n.
struct BatchBuffers {
    Doubles storage;
    double* re;
    double* im;
    double* scratch;
    double* row;
    BatchBuffers(const FftPlan& plan, int64_t n, int64_t v = kBatch)
        : storage(static_cast<std::size_t>(2 * n * v + n) + FftScratchDoubles(plan, v)) {
        re = storage.data;
        im = re + n * v;
        row = im + n * v;
        scratch = row + n;
    }
};

// The columns c0 .. c0 + count - 1 of spectrum through the transform of
// length H (inverse: with the parts exchanged); lanes past count are zeros.
void TransformColumns(HalfSpectrum& spectrum, const FftPlan& plan, bool inverse,
                      const WorkContext& work) {
    const TransformFunction transform = ActiveTransform();
    const int64_t h = spectrum.height;
    const int64_t blocks = (spectrum.halfWidth + kColumnBatch - 1) / kColumnBatch;
    ForEachBand(work, blocks, 1, [&](int64_t first, int64_t last) {
        BatchBuffers buffers(plan, h, kColumnBatch);
        double* const re = buffers.re;
        double* const im = buffers.im;
        for (int64_t block = first; block < last && !IsCancelled(work); ++block) {
            const int64_t c0 = block * kColumnBatch;
            const int64_t count = std::min<int64_t>(kColumnBatch, spectrum.halfWidth - c0);
            for (int64_t y = 0; y < h; ++y) {
                const double* from = spectrum.Row(static_cast<int32_t>(y)) + 2 * c0;
                for (int64_t b = 0; b < kColumnBatch; ++b) {
                    re[y * kColumnBatch + b] = b < count ? from[2 * b] : 0.0;
                    im[y * kColumnBatch + b] = b < count ? from[2 * b + 1] : 0.0;
                }
            }
            if (inverse)
                transform(plan, kColumnBatch, im, re, buffers.scratch);
            else
                transform(plan, kColumnBatch, re, im, buffers.scratch);
            for (int64_t y = 0; y < h; ++y) {
                double* to = spectrum.Row(static_cast<int32_t>(y)) + 2 * c0;
                for (int64_t b = 0; b < count; ++b) {
                    to[2 * b] = re[y * kColumnBatch + b];
                    to[2 * b + 1] = im[y * kColumnBatch + b];
                }
            }
        }
    });
}

}  // namespace

void ComplexDft(int64_t n, double* re, double* im, bool inverse) {
    if (n <= 1) return;
    const auto plan = MakeFftPlan(n);
    Doubles scratch(FftScratchDoubles(*plan, 1));
    if (inverse)
        ActiveTransform()(*plan, 1, im, re, scratch.data);
    else
        ActiveTransform()(*plan, 1, re, im, scratch.data);
}

void RealForward2d(int32_t width, int32_t height, const PlaneRowSource& source,
                   HalfSpectrum& spectrum, const WorkContext& work) {
    const int64_t w = width, h = height;
    // A spectrum of this size from an earlier call is used again: fresh
    // memory costs its page faults, about as much as the rows' transforms.
    const bool reuse =
        spectrum.bytes != nullptr && spectrum.width == width && spectrum.height == height;
    spectrum.width = width;
    spectrum.height = height;
    spectrum.halfWidth = width / 2 + 1;
    const int64_t wh = spectrum.halfWidth;
    if (!reuse)
        spectrum.bytes = AllocateScratch(static_cast<std::size_t>(2 * wh * h) * sizeof(double));
    const auto rowPlan = MakeFftPlan(w);
    const auto columnPlan = MakeFftPlan(h);
    const TransformFunction transform = ActiveTransform();

    const int64_t pairs = (h + 1) / 2;
    const int64_t batches = (pairs + kBatch - 1) / kBatch;
    ForEachBand(work, batches, 1, [&](int64_t first, int64_t last) {
        BatchBuffers buffers(*rowPlan, w);
        double* const re = buffers.re;
        double* const im = buffers.im;
        double* const row = buffers.row;
        for (int64_t batch = first; batch < last && !IsCancelled(work); ++batch) {
            for (int64_t b = 0; b < kBatch; ++b) {
                const int64_t ya = 2 * (batch * kBatch + b);
                for (int half = 0; half < 2; ++half) {
                    double* to = half == 0 ? re : im;
                    const int64_t y = ya + half;
                    if (y < h)
                        source(static_cast<int32_t>(y), row);
                    else
                        std::fill(row, row + w, 0.0);
                    for (int64_t j = 0; j < w; ++j) to[j * kBatch + b] = row[j];
                }
            }
            transform(*rowPlan, kBatch, re, im, buffers.scratch);
            for (int64_t b = 0; b < kBatch; ++b) {
                const int64_t ya = 2 * (batch * kBatch + b);
                if (ya >= h) break;
                double* a = spectrum.Row(static_cast<int32_t>(ya));
                double* bRow = ya + 1 < h ? spectrum.Row(static_cast<int32_t>(ya + 1)) : nullptr;
                for (int64_t k = 0; k < wh; ++k) {
                    const int64_t kn = k == 0 ? 0 : w - k;
                    const double zr = re[k * kBatch + b], zi = im[k * kBatch + b];
                    const double cr = re[kn * kBatch + b], ci = im[kn * kBatch + b];
                    a[2 * k] = (zr + cr) * 0.5;
                    a[2 * k + 1] = (zi - ci) * 0.5;
                    if (bRow != nullptr) {
                        bRow[2 * k] = (zi + ci) * 0.5;
                        bRow[2 * k + 1] = (cr - zr) * 0.5;
                    }
                }
            }
        }
    });
    TransformColumns(spectrum, *columnPlan, false, work);
    AddProgress(work, static_cast<uint64_t>(h / 2));
}

void RealInverse2d(HalfSpectrum& spectrum, const PlaneRowSink& sink, const WorkContext& work) {
    const int64_t w = spectrum.width, h = spectrum.height, wh = spectrum.halfWidth;
    const auto rowPlan = MakeFftPlan(w);
    const auto columnPlan = MakeFftPlan(h);
    TransformColumns(spectrum, *columnPlan, true, work);
    const TransformFunction transform = ActiveTransform();
    const double scale = 1.0 / (static_cast<double>(w) * static_cast<double>(h));
    // The imaginary parts of u = 0 and of u = W / 2 (even W) drop out of a
    // real row; they hold only rounding.
    const int64_t nyquist = w % 2 == 0 ? w / 2 : -1;

    const int64_t pairs = (h + 1) / 2;
    const int64_t batches = (pairs + kBatch - 1) / kBatch;
    ForEachBand(work, batches, 1, [&](int64_t first, int64_t last) {
        BatchBuffers buffers(*rowPlan, w);
        double* const re = buffers.re;
        double* const im = buffers.im;
        double* const row = buffers.row;
        for (int64_t batch = first; batch < last && !IsCancelled(work); ++batch) {
            for (int64_t b = 0; b < kBatch; ++b) {
                const int64_t ya = 2 * (batch * kBatch + b);
                const double* a = ya < h ? spectrum.Row(static_cast<int32_t>(ya)) : nullptr;
                const double* bRow =
                    ya + 1 < h ? spectrum.Row(static_cast<int32_t>(ya + 1)) : nullptr;
                for (int64_t k = 0; k < w; ++k) {
                    const bool upper = k >= wh;
                    const int64_t kk = upper ? w - k : k;
                    const bool realOnly = kk == 0 || kk == nyquist;
                    const double ar = a != nullptr ? a[2 * kk] : 0.0;
                    const double ai = a != nullptr && !realOnly ? a[2 * kk + 1] : 0.0;
                    const double br = bRow != nullptr ? bRow[2 * kk] : 0.0;
                    const double bi = bRow != nullptr && !realOnly ? bRow[2 * kk + 1] : 0.0;
                    // z = A + i B, with A and B conjugated in the upper half.
                    re[k * kBatch + b] = upper ? ar + bi : ar - bi;
                    im[k * kBatch + b] = upper ? br - ai : ai + br;
                }
            }
            transform(*rowPlan, kBatch, im, re, buffers.scratch);
            for (int64_t b = 0; b < kBatch; ++b) {
                const int64_t ya = 2 * (batch * kBatch + b);
                for (int half = 0; half < 2; ++half) {
                    const int64_t y = ya + half;
                    if (y >= h) break;
                    const double* from = half == 0 ? re : im;
                    for (int64_t j = 0; j < w; ++j) row[j] = from[j * kBatch + b] * scale;
                    sink(static_cast<int32_t>(y), row);
                }
            }
        }
    });
    AddProgress(work, static_cast<uint64_t>(h - h / 2));
}
