// The frequency-domain operations: the power spectrum of a picture and the
// low-pass, high-pass and band-pass filters, each on the picture's own
// two-dimensional transform (fft.h) with no window and no padding. The
// picture's rows are taken from the top, as the screen shows them. Scratch:
// one half spectrum, about 8 bytes per pixel, for one plane at a time.
#pragma once

#include <cstdint>

#include "image/image_record.h"
#include "work/work_context.h"

enum class FrequencyPass { kLowPass, kHighPass, kBandPass };
enum class FrequencyShape { kIdeal, kGauss, kButterworth };

constexpr int kMaxButterworthOrder = 10;

struct FrequencyFilterSpec {
    FrequencyPass pass;
    FrequencyShape shape;
    double radius;       // R; the band-pass's inner radius R1
    double outerRadius;  // the band-pass's R2 (> R1); unused otherwise
    int order;           // butterworth: 1 .. kMaxButterworthOrder
};

// The gain at the signed frequency indices (fu, fv), D = sqrt(fu^2 + fv^2):
// low-pass 1 for D <= R, else 0 (ideal), exp(-D^2 / 2R^2) (gauss),
// 1 / (1 + (D / R)^2N) (butterworth); high-pass 1 minus that; band-pass the
// low-pass at R2 times the high-pass at R1; and 1 at fu = fv = 0 always.
// The filters compute the same values (the gauss as the product of its
// factors along u and along v).
double FrequencyGain(const FrequencyFilterSpec& filter, int64_t fu, int64_t fv);

// The signed index of column u of n (or row): u for u < n / 2, else u - n.
inline int64_t SignedFrequency(int64_t u, int64_t n) {
    return 2 * u < n ? u : u - n;
}

// Each plane becomes the real part of the inverse transform of its transform
// times the gains, rounded (halves up) and clamped to 0 .. 255.
void FrequencyFilter(ImageRecord& image, const FrequencyFilterSpec& filter,
                     const WorkContext& work = {});

// The centred log magnitude of the transform F of the NTSC gray values
// (GrayscaleNtsc's): F shifted so that the zero frequency lands on column
// W / 2 and row H / 2 (rounded down), S = ln(1 + |F|), and every plane gets
// round(255 S / max S), halves up (0 where max S is 0).
void PowerSpectrum(ImageRecord& image, const WorkContext& work = {});
