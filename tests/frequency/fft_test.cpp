// The transform against the plain O(N^2) sums: one sequence of many
// lengths (the radices, their mixtures and the primes that go through
// Bluestein's transform), and the real plane of every size of a table in
// both directions; the inverse gives the input back; Parseval's identity;
// and the same bits from both instruction-set builds.
#include "frequency/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "filters/filter_isa.h"

namespace {

using Complex = std::complex<long double>;

// sum_j x_j exp(-2 pi i j k / n), in long double, with the angle reduced
// exactly (j k mod n) first.
std::vector<Complex> NaiveDft(const std::vector<Complex>& x) {
    const int64_t n = static_cast<int64_t>(x.size());
    const long double turn = 2.0L * 3.141592653589793238462643383279502884L;
    std::vector<Complex> roots(x.size());
    // Each root is computed once and looked up later, so no rounding error builds up from
    // multiplying roots together. The minus sign in the angle makes this the forward direction.
    for (int64_t k = 0; k < n; ++k) {
        const long double angle = -turn * static_cast<long double>(k) / n;
        roots[k] = Complex(std::cos(angle), std::sin(angle));
    }
    std::vector<Complex> out(x.size());
    for (int64_t k = 0; k < n; ++k) {
        Complex sum = 0;
        // The index reads as (j * k) % n. For n = 5, j = 3, k = 4 the product 12 becomes 2, and
        // roots[2] is the same point on the circle as the twelfth step. The 64-bit product cannot
        // overflow at the lengths used here.
        for (int64_t j = 0; j < n; ++j) sum += x[j] * roots[j * k % n];
        out[k] = sum;
    }
    return out;
}

// The values lie in [0, scale) and depend only on the count, the seed and the scale, so a failing
// case can be run again with the same input.
std::vector<double> RandomValues(std::size_t count, uint32_t seed, double scale = 255.0) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(0.0, scale);
    std::vector<double> values(count);
    for (double& v : values) v = value(random);
    return values;
}

// Every radix alone and mixed, lengths around them, and primes past 13.
const int64_t kLengths[] = {1,  2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,   13,
                            14, 15,  16,  17,  19,  23,  25,  27,  32,  49,  60,  64,   77,
                            97, 100, 121, 128, 143, 169, 210, 256, 360, 512, 997, 1009, 2310};

// Both directions are checked against the plain sums, which cost n * n steps per length and so
// bound how long the lengths in the table can sensibly get.
TEST(ComplexDft, MatchesThePlainSumForEveryKindOfLength) {
    for (int64_t n : kLengths) {
        SCOPED_TRACE(n);
        // Drawn from 0 to 2 and shifted down by 1 below, so both parts lie around zero. The two
        // seeds differ; with equal seeds the real and imaginary parts would be the same numbers,
        // and an exchange of the two would be harder to see.
        const std::vector<double> re0 = RandomValues(n, static_cast<uint32_t>(n), 2.0);
        const std::vector<double> im0 = RandomValues(n, static_cast<uint32_t>(n + 1000), 2.0);
        std::vector<Complex> x(n);
        double norm = 0;
        // std::norm is the squared magnitude, so norm adds up the energy of the input, not its
        // length.
        for (int64_t j = 0; j < n; ++j)
            x[j] = Complex(re0[j] - 1, im0[j] - 1), norm += std::norm(x[j]);
        // The inverse of x is conj(DFT(conj x)).
        std::vector<Complex> conjugate(x);
        // Conjugating before and after the forward sum turns the sign of the exponent around.
        // NaiveDft therefore serves both directions, and the result is the inverse without a
        // division by n.
        for (Complex& v : conjugate) v = std::conj(v);
        const std::vector<Complex> forward = NaiveDft(x);
        std::vector<Complex> backward = NaiveDft(conjugate);
        for (Complex& v : backward) v = std::conj(v);
        for (bool inverse : {false, true}) {
            std::vector<double> re(n), im(n);
            for (int64_t j = 0; j < n; ++j)
                re[j] = static_cast<double>(x[j].real()), im[j] = static_cast<double>(x[j].imag());
            ComplexDft(n, re.data(), im.data(), inverse);
            // No output can be larger than sqrt(n * energy), by the Cauchy-Schwarz inequality, so
            // the bound is relative to the largest value possible. A coefficient that happens to
            // be near zero is not held to its own tiny size. The added 1e-15 keeps the bound above
            // zero for the strict comparison.
            const double tolerance = 1e-13 * std::sqrt(norm * static_cast<double>(n)) + 1e-15;
            double worst = 0;
            for (int64_t k = 0; k < n; ++k) {
                const Complex want = inverse ? backward[k] : forward[k];
                worst =
                    std::max(worst, static_cast<double>(std::abs(Complex(re[k], im[k]) - want)));
            }
            EXPECT_LT(worst, tolerance) << (inverse ? "inverse" : "forward");
        }
    }
}

// No plain sums are needed here, so the lengths can be larger: 4093 is a prime, 4096 a power of
// two, and 6000 mixes the factors 2, 3 and 5.
TEST(ComplexDft, ForwardThenInverseGivesTheInputBackAndKeepsTheEnergy) {
    for (int64_t n : {1, 7, 64, 97, 100, 4093, 4096, 6000}) {
        SCOPED_TRACE(n);
        std::vector<double> re = RandomValues(n, 3), im = RandomValues(n, 4);
        const std::vector<double> re0 = re, im0 = im;
        ComplexDft(n, re.data(), im.data(), false);
        double energyIn = 0, energyOut = 0;
        for (int64_t j = 0; j < n; ++j) {
            energyIn += re0[j] * re0[j] + im0[j] * im0[j];
            energyOut += re[j] * re[j] + im[j] * im[j];
        }
        // The forward transform is not scaled, so its energy is n times that of the input: (1, 0)
        // becomes (1, 1), energy 2 for n = 2.
        EXPECT_NEAR(energyOut / static_cast<double>(n), energyIn, 1e-12 * energyIn);
        ComplexDft(n, re.data(), im.data(), true);
        for (int64_t j = 0; j < n; ++j) {
            // ComplexDft leaves out the factor 1 / n in the inverse too, so the caller has to
            // divide.
            ASSERT_NEAR(re[j] / static_cast<double>(n), re0[j], 1e-10) << j;
            ASSERT_NEAR(im[j] / static_cast<double>(n), im0[j], 1e-10) << j;
        }
    }
}

// Used for both width and height, so each side meets each other one, including single rows and
// single columns.
const int32_t kSides[] = {1, 2, 3, 5, 7, 8, 12, 17, 64, 97, 100, 128};

// The plane's transform by the plain sums along rows, then along columns.
std::vector<Complex> NaiveDft2d(const std::vector<double>& plane, int32_t w, int32_t h) {
    std::vector<Complex> rows(plane.size());
    for (int32_t y = 0; y < h; ++y) {
        // The range constructor turns each real value into a complex one with imaginary part 0.
        std::vector<Complex> row(plane.begin() + y * w, plane.begin() + (y + 1) * w);
        const std::vector<Complex> t = NaiveDft(row);
        std::copy(t.begin(), t.end(), rows.begin() + y * w);
    }
    std::vector<Complex> out(plane.size());
    for (int32_t x = 0; x < w; ++x) {
        std::vector<Complex> column(h);
        for (int32_t y = 0; y < h; ++y) column[y] = rows[y * w + x];
        const std::vector<Complex> t = NaiveDft(column);
        for (int32_t y = 0; y < h; ++y) out[y * w + x] = t[y];
    }
    return out;
}

// The plane must hold w * h values, row 0 first; the transform asks for them one row at a time
// through the callback.
HalfSpectrum Forward(const std::vector<double>& plane, int32_t w, int32_t h,
                     const WorkContext& work = {}) {
    HalfSpectrum spectrum;
    RealForward2d(
        w, h, [&](int32_t y, double* row) { std::memcpy(row, &plane[y * w], w * sizeof(double)); },
        spectrum, work);
    return spectrum;
}

TEST(RealTransform2d, MatchesThePlainSumsAndComesBackOnEverySizeOfTheTable) {
    for (int32_t w : kSides)
        for (int32_t h : kSides) {
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            // Every height in the table is below 131, so w * 131 + h gives each size a seed of its
            // own.
            const std::vector<double> plane =
                RandomValues(static_cast<std::size_t>(w) * h, w * 131 + h);
            const std::vector<Complex> expected = NaiveDft2d(plane, w, h);
            HalfSpectrum spectrum = Forward(plane, w, h);
            ASSERT_EQ(spectrum.halfWidth, w / 2 + 1);
            // The values are below 255, so no coefficient exceeds 255 * w * h, the bound for the
            // plain sum at (0, 0). The tolerance is relative to that.
            const double tolerance = 1e-12 * 255.0 * w * h;
            for (int32_t v = 0; v < h; ++v)
                for (int32_t u = 0; u <= w / 2; ++u) {
                    // A row holds real and imaginary parts in turn, so column u starts at index 2
                    // * u.
                    const Complex got(spectrum.Row(v)[2 * u], spectrum.Row(v)[2 * u + 1]);
                    ASSERT_LT(static_cast<double>(std::abs(got - expected[v * w + u])), tolerance)
                        << "u " << u << " v " << v;
                }
            // Parseval over the whole spectrum: the columns past W / 2 are the
            // mirror images of those below it.
            double energy = 0, spectral = 0;
            for (double p : plane) energy += p * p;
            for (int32_t v = 0; v < h; ++v)
                for (int32_t u = 0; u <= w / 2; ++u) {
                    const double re = spectrum.Row(v)[2 * u], im = spectrum.Row(v)[2 * u + 1];
                    // Column 0 and, for an even width, column w / 2 have no separate mirror image
                    // and count once. For w = 8 that is 2 columns once and 3 twice, 8 in all; for
                    // w = 5 it is 1 once and 2 twice, 5 in all.
                    const bool mirrored = u > 0 && 2 * u != w;
                    spectral += (mirrored ? 2 : 1) * (re * re + im * im);
                }
            EXPECT_NEAR(spectral / (static_cast<double>(w) * h), energy, 1e-11 * energy);
            // The plane holds nothing below 0, so a row that the inverse never delivers stays at
            // -1 and fails the comparison.
            std::vector<double> back(plane.size(), -1.0);
            // Unlike ComplexDft, the result is compared without a division: this inverse has to
            // include the factor 1 / (w * h).
            RealInverse2d(spectrum, [&](int32_t y, const double* row) {
                std::memcpy(&back[y * w], row, w * sizeof(double));
            });
            for (std::size_t i = 0; i < plane.size(); ++i)
                ASSERT_NEAR(back[i], plane[i], 1e-9) << i;
        }
}

// A real plane's full spectrum is conjugate-symmetric: the half that is
// stored must agree with itself where it meets its own mirror image (the
// columns 0 and W / 2).
TEST(RealTransform2d, TheStoredColumnsAreConjugateSymmetricInV) {
    for (int32_t w : {1, 8, 12, 64})
        for (int32_t h : {2, 7, 12, 97}) {
            const std::vector<double> plane = RandomValues(static_cast<std::size_t>(w) * h, 5);
            HalfSpectrum spectrum = Forward(plane, w, h);
            for (int32_t u : {0, w / 2}) {
                // An odd width has no middle column of its own: for w = 7, w / 2 is 3, whose
                // mirror image is column 4, which is not stored.
                if (u != 0 && 2 * u != w) continue;
                for (int32_t v = 0; v < h; ++v) {
                    const double* a = spectrum.Row(v) + 2 * u;
                    // The remainder sends v = 0 to itself instead of to row h, which does not
                    // exist. For h = 7, row 2 is paired with row 5.
                    const double* b = spectrum.Row((h - v) % h) + 2 * u;
                    EXPECT_NEAR(a[0], b[0], 1e-9 * w * h)
                        << w << "x" << h << " u " << u << " v " << v;
                    EXPECT_NEAR(a[1], -b[1], 1e-9 * w * h)
                        << w << "x" << h << " u " << u << " v " << v;
                }
            }
        }
}

// Reads all rows in one run from Row(0), which relies on the rows lying one after another with no
// padding, each 2 * halfWidth doubles long.
std::vector<double> SpectrumBits(const HalfSpectrum& spectrum) {
    const std::size_t n = static_cast<std::size_t>(2 * spectrum.halfWidth) * spectrum.height;
    return std::vector<double>(spectrum.Row(0), spectrum.Row(0) + n);
}

// Byte for byte: 1 thread and many, baseline and AVX2, on sizes that take
// every kind of pass and Bluestein's transform in both directions.
TEST(RealTransform2d, GivesTheSameBitsOnEveryThreadCountAndBothBuilds) {
    // The primes 97, 1009 and 1013 stand once as the width and twice as the height, so prime
    // lengths occur along rows as well as along columns.
    for (auto [w, h] : {std::pair{360, 97}, std::pair{1009, 64}, std::pair{77, 1013}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const std::vector<double> plane = RandomValues(static_cast<std::size_t>(w) * h, 9);
        ASSERT_TRUE(SetFilterIsaForTesting(FilterIsa::kBaseline));
        const std::vector<double> reference = SpectrumBits(Forward(plane, w, h, WorkContext{1}));
        std::vector<FilterIsa> paths = {FilterIsa::kBaseline};
        // On a processor without AVX2 the test still compares the thread counts on the baseline
        // build.
        if (FilterIsaRuns(FilterIsa::kAvx2)) paths.push_back(FilterIsa::kAvx2);
        for (FilterIsa isa : paths) {
            ASSERT_TRUE(SetFilterIsaForTesting(isa));
            for (unsigned threads : {1u, 3u, 8u}) {
                const std::vector<double> bits =
                    SpectrumBits(Forward(plane, w, h, WorkContext{threads}));
                // memcmp is stricter than ==: it tells -0.0 from 0.0 and would accept a NaN only
                // with the same bits.
                ASSERT_EQ(std::memcmp(bits.data(), reference.data(), bits.size() * sizeof(double)),
                          0)
                    << "isa " << static_cast<int>(isa) << ", " << threads << " threads";
            }
        }
        // The chosen instruction set outlives the test body, so the detected one is put back for
        // the tests that follow.
        SetFilterIsaForTesting(DetectedFilterIsa());
    }
}

}  // namespace
