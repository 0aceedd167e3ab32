// The radix passes of the self-sorting transform and Bluestein's transform
// over them (fft_plan.h says what a plan holds).
//
// A pass of radix r over length L = r m with stride s reads, for each
// p < m, the r inputs x[s (p + j m) + q] (j < r), takes their DFT of length
// r and writes output k, times w_L^(p k), to y[s (r p + k) + q]; after the
// last pass the sequence is in natural order. With v sequences interleaved,
// the q loop and the sequences are one contiguous run of s v doubles, which
// is what the compiler vectorises.
#include "frequency/fft_kernels.h"

#include <cstring>
#include <utility>

// The lanes of a butterfly's run never overlap its outputs (the passes go
// from one buffer to the other), which the compiler cannot prove by itself:
// without this it kept the loops scalar. clang builds only the fuzz targets,
// under sanitizers that keep the loops scalar anyway: there the mark is left
// out (the lanes' arithmetic, and so the bytes, are the same either way).
#if defined(__clang__)
#define LUMARIN_FFT_LANES
#else
#define LUMARIN_FFT_LANES _Pragma("GCC ivdep")
#endif

namespace LUMARIN_FREQUENCY_ISA_NAMESPACE {

namespace {

// b * w for b = (br, bi), w = (wr, wi), written back into (br, bi).
inline void Twiddle(double& br, double& bi, double wr, double wi) {
    const double r = br * wr - bi * wi;
    const double i = br * wi + bi * wr;
    br = r;
    bi = i;
}

struct PassData {
    const double* __restrict xr;
    const double* __restrict xi;
    double* __restrict yr;
    double* __restrict yi;
    int64_t run;  // s v: the contiguous doubles of one butterfly's lane set
    int64_t m;
};

void Radix2(const FftPass& pass, const PassData& d) {
    const int64_t run = d.run, m = d.m;
    for (int64_t p = 0; p < m; ++p) {
        const double* __restrict x0r = d.xr + run * p;
        const double* __restrict x0i = d.xi + run * p;
        const double* __restrict x1r = x0r + run * m;
        const double* __restrict x1i = x0i + run * m;
        double* __restrict y0r = d.yr + run * 2 * p;
        double* __restrict y0i = d.yi + run * 2 * p;
        double* __restrict y1r = y0r + run;
        double* __restrict y1i = y0i + run;
        const double wr = pass.twiddleRe[p], wi = pass.twiddleIm[p];
        LUMARIN_FFT_LANES
        for (int64_t t = 0; t < run; ++t) {
            y0r[t] = x0r[t] + x1r[t];
            y0i[t] = x0i[t] + x1i[t];
            double br = x0r[t] - x1r[t], bi = x0i[t] - x1i[t];
            Twiddle(br, bi, wr, wi);
            y1r[t] = br;
            y1i[t] = bi;
        }
    }
}

void Radix4(const FftPass& pass, const PassData& d) {
    const int64_t run = d.run, m = d.m;
    for (int64_t p = 0; p < m; ++p) {
        const double* __restrict xr = d.xr + run * p;
        const double* __restrict xi = d.xi + run * p;
        double* __restrict yr = d.yr + run * 4 * p;
        double* __restrict yi = d.yi + run * 4 * p;
        const double* w = &pass.twiddleRe[3 * p];
        const double* wi = &pass.twiddleIm[3 * p];
        const double w1r = w[0], w2r = w[1], w3r = w[2];
        const double w1i = wi[0], w2i = wi[1], w3i = wi[2];
        const int64_t s = run * m;
        LUMARIN_FFT_LANES
        for (int64_t t = 0; t < run; ++t) {
            const double a0r = xr[t], a0i = xi[t];
            const double a1r = xr[t + s], a1i = xi[t + s];
            const double a2r = xr[t + 2 * s], a2i = xi[t + 2 * s];
            const double a3r = xr[t + 3 * s], a3i = xi[t + 3 * s];
            const double t0r = a0r + a2r, t0i = a0i + a2i;
            const double t1r = a0r - a2r, t1i = a0i - a2i;
            const double t2r = a1r + a3r, t2i = a1i + a3i;
            const double t3r = a1r - a3r, t3i = a1i - a3i;
            double b1r = t1r + t3i, b1i = t1i - t3r;
            double b2r = t0r - t2r, b2i = t0i - t2i;
            double b3r = t1r - t3i, b3i = t1i + t3r;
            Twiddle(b1r, b1i, w1r, w1i);
            Twiddle(b2r, b2i, w2r, w2i);
            Twiddle(b3r, b3i, w3r, w3i);
            yr[t] = t0r + t2r;
            yi[t] = t0i + t2i;
            yr[t + run] = b1r;
            yi[t + run] = b1i;
            yr[t + 2 * run] = b2r;
            yi[t + 2 * run] = b2i;
            yr[t + 3 * run] = b3r;
            yi[t + 3 * run] = b3i;
        }
    }
}

// An odd radix P: b_k = a_0 + sum over j of cos(2 pi j k / P) (a_j + a_{P-j})
// - i sin(2 pi j k / P) (a_j - a_{P-j}), for j = 1 .. (P - 1) / 2.
template <int P>
void RadixOdd(const FftPass& pass, const PassData& d, const double* cosTable,
              const double* sinTable) {
    constexpr int H = (P - 1) / 2;
    double c[H][H], sn[H][H];
    for (int k = 0; k < H; ++k)
        for (int j = 0; j < H; ++j) c[k][j] = cosTable[k * H + j], sn[k][j] = sinTable[k * H + j];
    const int64_t run = d.run, m = d.m;
    for (int64_t p = 0; p < m; ++p) {
        const double* __restrict xr = d.xr + run * p;
        const double* __restrict xi = d.xi + run * p;
        double* __restrict yr = d.yr + run * P * p;
        double* __restrict yi = d.yi + run * P * p;
        double wr[P], wi[P];
        for (int k = 1; k < P; ++k) {
            wr[k] = pass.twiddleRe[(P - 1) * p + k - 1];
            wi[k] = pass.twiddleIm[(P - 1) * p + k - 1];
        }
        const int64_t s = run * m;
        LUMARIN_FFT_LANES
        for (int64_t t = 0; t < run; ++t) {
            const double a0r = xr[t], a0i = xi[t];
            double spr[H], spi[H], smr[H], smi[H];
            double b0r = a0r, b0i = a0i;
            for (int j = 0; j < H; ++j) {
                const double ar = xr[t + (j + 1) * s], ai = xi[t + (j + 1) * s];
                const double br = xr[t + (P - 1 - j) * s], bi = xi[t + (P - 1 - j) * s];
                spr[j] = ar + br, spi[j] = ai + bi;
                smr[j] = ar - br, smi[j] = ai - bi;
                b0r += spr[j];
                b0i += spi[j];
            }
            yr[t] = b0r;
            yi[t] = b0i;
            for (int k = 0; k < H; ++k) {
                double rr = a0r, ri = a0i, qr = 0.0, qi = 0.0;
                for (int j = 0; j < H; ++j) {
                    rr += c[k][j] * spr[j];
                    ri += c[k][j] * spi[j];
                    qr += sn[k][j] * smr[j];
                    qi += sn[k][j] * smi[j];
                }
                // sn holds sin; b_k = r - i q, b_{P-k} = r + i q.
                double ur = rr + qi, ui = ri - qr;
                double lr = rr - qi, li = ri + qr;
                Twiddle(ur, ui, wr[k + 1], wi[k + 1]);
                Twiddle(lr, li, wr[P - 1 - k], wi[P - 1 - k]);
                yr[t + (k + 1) * run] = ur;
                yi[t + (k + 1) * run] = ui;
                yr[t + (P - 1 - k) * run] = lr;
                yi[t + (P - 1 - k) * run] = li;
            }
        }
    }
}

void RunPass(const FftPlan& plan, const FftPass& pass, const PassData& d) {
    const double* oc = plan.oddCos[pass.radix % 14].data();
    const double* os = plan.oddSin[pass.radix % 14].data();
    switch (pass.radix) {
        case 2:
            return Radix2(pass, d);
        case 4:
            return Radix4(pass, d);
        case 3:
            return RadixOdd<3>(pass, d, oc, os);
        case 5:
            return RadixOdd<5>(pass, d, oc, os);
        case 7:
            return RadixOdd<7>(pass, d, oc, os);
        case 11:
            return RadixOdd<11>(pass, d, oc, os);
        case 13:
            return RadixOdd<13>(pass, d, oc, os);
        default:
            return;
    }
}

void Bluestein(const FftPlan& plan, int64_t v, double* __restrict re, double* __restrict im,
               double* scratch) {
    const int64_t n = plan.n, mlen = plan.bluesteinM;
    double* __restrict ar = scratch;
    double* __restrict ai = scratch + mlen * v;
    double* inner = scratch + 2 * mlen * v;
    for (int64_t j = 0; j < n; ++j) {
        const double cr = plan.chirpRe[j], ci = plan.chirpIm[j];
        for (int64_t b = 0; b < v; ++b) {
            double xr = re[j * v + b], xi = im[j * v + b];
            Twiddle(xr, xi, cr, ci);
            ar[j * v + b] = xr;
            ai[j * v + b] = xi;
        }
    }
    std::memset(ar + n * v, 0, sizeof(double) * static_cast<std::size_t>((mlen - n) * v));
    std::memset(ai + n * v, 0, sizeof(double) * static_cast<std::size_t>((mlen - n) * v));
    Transform(*plan.inner, v, ar, ai, inner);
    for (int64_t k = 0; k < mlen; ++k) {
        const double kr = plan.kernelRe[k], ki = plan.kernelIm[k];
        for (int64_t b = 0; b < v; ++b) {
            double xr = ar[k * v + b], xi = ai[k * v + b];
            Twiddle(xr, xi, kr, ki);
            ar[k * v + b] = xr;
            ai[k * v + b] = xi;
        }
    }
    // The inverse: the forward transform with the parts exchanged.
    Transform(*plan.inner, v, ai, ar, inner);
    for (int64_t k = 0; k < n; ++k) {
        const double cr = plan.chirpRe[k], ci = plan.chirpIm[k];
        for (int64_t b = 0; b < v; ++b) {
            double xr = ar[k * v + b], xi = ai[k * v + b];
            Twiddle(xr, xi, cr, ci);
            re[k * v + b] = xr;
            im[k * v + b] = xi;
        }
    }
}

}  // namespace

void Transform(const FftPlan& plan, int64_t v, double* re, double* im, double* scratch) {
    if (plan.inner) return Bluestein(plan, v, re, im, scratch);
    if (plan.passes.empty()) return;
    const int64_t total = plan.n * v;
    double* srcR = re;
    double* srcI = im;
    double* dstR = scratch;
    double* dstI = scratch + total;
    for (const FftPass& pass : plan.passes) {
        const PassData d = {srcR, srcI, dstR, dstI, pass.stride * v, pass.m};
        RunPass(plan, pass, d);
        std::swap(srcR, dstR);
        std::swap(srcI, dstI);
    }
    if (srcR != re) {
        std::memcpy(re, srcR, sizeof(double) * static_cast<std::size_t>(total));
        std::memcpy(im, srcI, sizeof(double) * static_cast<std::size_t>(total));
    }
}

}  // namespace LUMARIN_FREQUENCY_ISA_NAMESPACE
