// The power spectrum and the frequency filters (frequency.h) over the half
// spectrum of fft.h: the other half of the spectrum is the mirror image
// conj F(-u, -v), which the gains (even in u and in v) keep, so that only
// the half is ever stored.
#include "frequency/frequency.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frequency/exact_math.h"
#include "frequency/fft.h"
#include "ops/grayscale.h"

namespace {

// The exponent splits into a part in u and a part in v, so a gain is the product of two of these
// factors. At f = radius the factor is exp(-0.5), about 0.607. The radius must not be 0, since f =
// 0 would then give 0 / 0.
double GaussFactor(int64_t f, double radius) {
    const double f2 = static_cast<double>(f) * static_cast<double>(f);
    return ExactExp(-f2 / (2.0 * radius * radius));
}

// (D / R)^(2N) = (D^2 / R^2)^N, by repeated multiplication.
double ButterworthLow(double d2, double radius, int order) {
    // Starting from the squared distance saves a square root. For D = 20, R = 10 and order 2, q is
    // 4, power becomes 16 and the gain is 1 / 17; at D = R the gain is 1 / 2 whatever the order.
    const double q = d2 / (radius * radius);
    double power = q;
    for (int i = 1; i < order; ++i) power *= q;
    return 1.0 / (1.0 + power);
}

// The gains of one row of the half spectrum.
class GainRows {
  public:
    GainRows(const FrequencyFilterSpec& filter, int32_t width, int32_t height)
        : spec_(filter), halfWidth_(width / 2 + 1) {
        fu2_.resize(halfWidth_);
        for (int64_t u = 0; u < halfWidth_; ++u) {
            const double fu = static_cast<double>(SignedFrequency(u, width));
            fu2_[u] = fu * fu;
        }
        fv2_.resize(height);
        for (int64_t v = 0; v < height; ++v) {
            const double fv = static_cast<double>(SignedFrequency(v, height));
            fv2_[v] = fv * fv;
        }
        if (filter.shape == FrequencyShape::kGauss) {
            for (int r = 0; r < 2; ++r) {
                const double radius = r == 0 ? filter.radius : filter.outerRadius;
                // Only the band-pass has a second radius, so the tables at index 1 stay empty for
                // the other passes and LowRow(1, ...) must not be called for them.
                if (r == 1 && filter.pass != FrequencyPass::kBandPass) break;
                gaussU_[r].resize(halfWidth_);
                gaussV_[r].resize(height);
                for (int64_t u = 0; u < halfWidth_; ++u)
                    gaussU_[r][u] = GaussFactor(SignedFrequency(u, width), radius);
                for (int64_t v = 0; v < height; ++v)
                    gaussV_[r][v] = GaussFactor(SignedFrequency(v, height), radius);
            }
        }
    }

    int64_t HalfWidth() const { return halfWidth_; }

    // gain[u] for row v; other has room for HalfWidth() doubles.
    void Row(int64_t v, double* gain, double* other) const {
        switch (spec_.pass) {
            case FrequencyPass::kLowPass:
                LowRow(0, v, gain);
                break;
            case FrequencyPass::kHighPass:
                LowRow(0, v, gain);
                for (int64_t u = 0; u < halfWidth_; ++u) gain[u] = 1.0 - gain[u];
                break;
            case FrequencyPass::kBandPass:
                // The low-pass at R2 goes to gain and the one at R1 to other, because both are
                // needed at once for the product.
                LowRow(1, v, gain);
                LowRow(0, v, other);
                for (int64_t u = 0; u < halfWidth_; ++u) gain[u] = gain[u] * (1.0 - other[u]);
                break;
        }
        // The zero frequency carries the plane's mean. A high-pass or band-pass would otherwise
        // set it to 0 and darken the whole picture, so this must come after the switch.
        if (v == 0) gain[0] = 1.0;
    }

  private:
    // The low-pass gain at radius r (0: R or R1, 1: R2).
    void LowRow(int r, int64_t v, double* gain) const {
        const double radius = r == 0 ? spec_.radius : spec_.outerRadius;
        const double fv2 = fv2_[v];
        const double* fu2 = fu2_.data();
        switch (spec_.shape) {
            case FrequencyShape::kIdeal:
                for (int64_t u = 0; u < halfWidth_; ++u)
                    gain[u] = std::sqrt(fu2[u] + fv2) <= radius ? 1.0 : 0.0;
                break;
            case FrequencyShape::kGauss: {
                const double gv = gaussV_[r][v];
                const double* gu = gaussU_[r].data();
                for (int64_t u = 0; u < halfWidth_; ++u) gain[u] = gu[u] * gv;
                break;
            }
            case FrequencyShape::kButterworth:
                for (int64_t u = 0; u < halfWidth_; ++u)
                    gain[u] = ButterworthLow(fu2[u] + fv2, radius, spec_.order);
                break;
        }
    }

    FrequencyFilterSpec spec_;
    int64_t halfWidth_;
    // Squared signed frequencies by column and by row. At width 4, column 2 has signed index -2
    // and is stored as 4.
    std::vector<double> fu2_, fv2_;
    std::vector<double> gaussU_[2], gaussV_[2];
};

// The single-point counterpart of GainRows::LowRow. The two must use the same operations in the
// same order for FrequencyGain to match what the filter applies, so a change to one belongs in
// both.
double LowGain(const FrequencyFilterSpec& filter, double radius, int64_t fu, int64_t fv) {
    const double d2 = static_cast<double>(fu) * static_cast<double>(fu) +
                      static_cast<double>(fv) * static_cast<double>(fv);
    switch (filter.shape) {
        case FrequencyShape::kIdeal:
            return std::sqrt(d2) <= radius ? 1.0 : 0.0;
        case FrequencyShape::kGauss:
            return GaussFactor(fu, radius) * GaussFactor(fv, radius);
        case FrequencyShape::kButterworth:
            return ButterworthLow(d2, radius, filter.order);
    }
    return 1.0;
}

// Halves go up, so 2.5 gives 3. The clamp comes before the cast because converting an out-of-range
// double to uint8_t is undefined.
uint8_t RoundedByte(double value) {
    const double r = std::floor(value + 0.5);
    return static_cast<uint8_t>(r < 0.0 ? 0.0 : r > 255.0 ? 255.0 : r);
}

}  // namespace

double FrequencyGain(const FrequencyFilterSpec& filter, int64_t fu, int64_t fv) {
    // The zero frequency is settled before the pass is looked at, matching the override at the end
    // of GainRows::Row.
    if (fu == 0 && fv == 0) return 1.0;
    switch (filter.pass) {
        case FrequencyPass::kLowPass:
            return LowGain(filter, filter.radius, fu, fv);
        case FrequencyPass::kHighPass:
            return 1.0 - LowGain(filter, filter.radius, fu, fv);
        case FrequencyPass::kBandPass:
            return LowGain(filter, filter.outerRadius, fu, fv) *
                   (1.0 - LowGain(filter, filter.radius, fu, fv));
    }
    return 1.0;
}

void FrequencyFilter(ImageRecord& image, const FrequencyFilterSpec& filter,
                     const WorkContext& work) {
    const int32_t w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0) return;
    const GainRows gains(filter, w, h);
    HalfSpectrum spectrum;  // one for the three planes in turn
    for (int c = 0; c < 3; ++c) {
        RealForward2d(
            w, h,
            [&](int32_t y, double* row) {
                const uint8_t* from = image.PictureRow(c, y);
                for (int32_t x = 0; x < w; ++x) row[x] = from[x];
            },
            spectrum, work);
        // The plane is written only by the inverse's row callback, so returning here leaves plane
        // c as it was.
        if (IsCancelled(work)) return;
        ForEachBand(work, h, 16, [&](int64_t begin, int64_t end) {
            // One buffer per band, split into the gain row and the spare row that the band-pass
            // needs, so bands share no scratch.
            std::vector<double> gain(2 * gains.HalfWidth());
            for (int64_t v = begin; v < end; ++v) {
                gains.Row(v, gain.data(), gain.data() + gains.HalfWidth());
                double* row = spectrum.Row(static_cast<int32_t>(v));
                for (int64_t u = 0; u < gains.HalfWidth(); ++u) {
                    // Scaling both parts by the same real gain changes the magnitude and keeps the
                    // phase.
                    row[2 * u] *= gain[u];
                    row[2 * u + 1] *= gain[u];
                }
            }
        });
        RealInverse2d(
            spectrum,
            [&](int32_t y, const double* row) {
                uint8_t* to = image.PictureRow(c, y);
                for (int32_t x = 0; x < w; ++x) to[x] = RoundedByte(row[x]);
            },
            work);
        if (IsCancelled(work)) return;
    }
}

void PowerSpectrum(ImageRecord& image, const WorkContext& work) {
    const int32_t w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0) return;
    HalfSpectrum spectrum;
    RealForward2d(
        w, h,
        [&](int32_t y, double* row) {
            const uint8_t* r = image.PictureRow(0, y);
            const uint8_t* g = image.PictureRow(1, y);
            const uint8_t* b = image.PictureRow(2, y);
            for (int32_t x = 0; x < w; ++x) row[x] = NtscGrayOf(r[x], g[x], b[x]);
        },
        spectrum, work);
    if (IsCancelled(work)) return;
    // S = ln(1 + |F|) in place of each real part; max S by bands (a maximum
    // does not depend on the order it is taken in).
    const int64_t wh = spectrum.halfWidth;
    // Each band writes only the slot at its first row, so no lock is needed. Unused slots stay 0,
    // which cannot exceed the true maximum because S is never negative.
    std::vector<double> bandMax(static_cast<std::size_t>(h), 0.0);
    ForEachBand(work, h, 16, [&](int64_t begin, int64_t end) {
        double most = 0.0;
        for (int64_t v = begin; v < end; ++v) {
            double* row = spectrum.Row(static_cast<int32_t>(v));
            for (int64_t u = 0; u < wh; ++u) {
                const double re = row[2 * u], im = row[2 * u + 1];
                const double s = ExactLog(1.0 + std::sqrt(re * re + im * im));
                // From here on the even entries hold S and the odd ones still hold the old
                // imaginary parts, so the spectrum can no longer be inverted.
                row[2 * u] = s;
                most = std::max(most, s);
            }
        }
        bandMax[static_cast<std::size_t>(begin)] = most;
    });
    const double maxS = *std::max_element(bandMax.begin(), bandMax.end());
    // This needs a pass of its own: scaling requires the overall maximum, and a mirror row may
    // belong to another band, so every S must be in place first.
    ForEachBand(work, h, 16, [&](int64_t begin, int64_t end) {
        for (int64_t y = begin; y < end; ++y) {
            // Adding h keeps the dividend non-negative, as % would otherwise give a negative row.
            // For h = 5, y = 0 reads row 3 (signed -2) and y = 2 reads row 0.
            const int64_t v = (y - h / 2 + h) % h;
            const double* row = spectrum.Row(static_cast<int32_t>(v));
            const double* mirror = spectrum.Row(static_cast<int32_t>((h - v) % h));
            uint8_t* planes[3] = {image.PictureRow(0, static_cast<int32_t>(y)),
                                  image.PictureRow(1, static_cast<int32_t>(y)),
                                  image.PictureRow(2, static_cast<int32_t>(y))};
            for (int64_t x = 0; x < w; ++x) {
                const int64_t u = (x - w / 2 + w) % w;
                // Columns past the stored half come from the point (-u, -v), whose magnitude is
                // the same. For w = 5 only columns 0 to 2 are stored, so x = 0 gives u = 3 and
                // reads column 2 of the mirror row.
                const double s = u < wh ? row[2 * u] : mirror[2 * (w - u)];
                const uint8_t value = maxS > 0.0 ? RoundedByte(255.0 * s / maxS) : 0;
                for (uint8_t* plane : planes) plane[x] = value;
            }
        }
    });
    AddProgress(work, static_cast<uint64_t>(3 * int64_t{h} - h / 2));
}
