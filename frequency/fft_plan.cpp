// Plans of the one-dimensional transform (fft_plan.h): the factorisation of
// n into the radices, the twiddle tables and Bluestein's chirp tables.
#include "frequency/fft_plan.h"

#include "frequency/fft_kernels.h"
#include "geometry/exact_trig.h"

namespace {

// exp(-2 pi i k / n) for 0 <= k < n: the angle as the exact fraction k / n
// of a turn, so that no multiple of pi is rounded before the sine.
void Root(int64_t k, int64_t n, double& re, double& im) {
    double s = 0.0, c = 0.0;
    SinCosPi(-2.0 * static_cast<double>(k) / static_cast<double>(n), s, c);
    re = c;
    im = s;
}

// The radices of n when they are all small, in the order the passes use
// them (fours, then one two, then the odd ones); empty otherwise. No
// eights: a pass of radix r reads r streams n v / r doubles apart, which for
// a power of two n all fall into one set of the cache, and eight of them
// (with the outputs) thrash it; four run 2.5 times faster at 4096.
std::vector<int> SmallRadices(int64_t n) {
    std::vector<int> radices;
    while (n % 4 == 0) radices.push_back(4), n /= 4;
    if (n % 2 == 0) radices.push_back(2), n /= 2;
    for (int p : {3, 5, 7, 11, 13})
        while (n % p == 0) radices.push_back(p), n /= p;
    if (n != 1) radices.clear();
    return radices;
}

bool IsSmooth(int64_t m) {
    for (int p : {2, 3, 5})
        while (m % p == 0) m /= p;
    return m == 1;
}

void MakePasses(FftPlan& plan, const std::vector<int>& radices) {
    int64_t length = plan.n;
    int64_t stride = 1;
    for (int radix : radices) {
        FftPass pass;
        pass.radix = radix;
        pass.m = length / radix;
        pass.stride = stride;
        const std::size_t entries = static_cast<std::size_t>(pass.m) * (radix - 1);
        pass.twiddleRe.resize(entries);
        pass.twiddleIm.resize(entries);
        for (int64_t p = 0; p < pass.m; ++p)
            for (int k = 1; k < radix; ++k) {
                const std::size_t at = static_cast<std::size_t>(p) * (radix - 1) + k - 1;
                Root(p * k % length, length, pass.twiddleRe[at], pass.twiddleIm[at]);
            }
        if (radix % 2 == 1 && plan.oddCos[radix].empty()) {
            const int h = (radix - 1) / 2;
            for (int k = 1; k <= h; ++k)
                for (int j = 1; j <= h; ++j) {
                    double c = 0.0, s = 0.0;
                    Root(j * k % radix, radix, c, s);
                    plan.oddCos[radix].push_back(c);
                    // Root gives -sin; the butterfly wants +sin.
                    plan.oddSin[radix].push_back(-s);
                }
        }
        plan.passes.push_back(std::move(pass));
        length /= radix;
        stride *= radix;
    }
}

void MakeBluestein(FftPlan& plan) {
    const int64_t n = plan.n;
    int64_t m = 2 * n - 1;
    while (!IsSmooth(m)) ++m;
    plan.bluesteinM = m;
    plan.inner = MakeFftPlan(m);
    plan.chirpRe.resize(n);
    plan.chirpIm.resize(n);
    for (int64_t k = 0; k < n; ++k) {
        // exp(-i pi k^2 / n) = exp(-2 pi i (k^2 mod 2n) / 2n), with k^2 exact.
        const int64_t k2 = static_cast<int64_t>(static_cast<uint64_t>(k) * k % (2 * n));
        Root(k2, 2 * n, plan.chirpRe[k], plan.chirpIm[k]);
    }
    std::vector<double> re(m, 0.0), im(m, 0.0);
    for (int64_t k = 0; k < n; ++k) {
        re[k] = plan.chirpRe[k];
        im[k] = -plan.chirpIm[k];
        if (k > 0) re[m - k] = re[k], im[m - k] = im[k];
    }
    std::vector<double> scratch(FftScratchDoubles(*plan.inner, 1));
    frequency_baseline::Transform(*plan.inner, 1, re.data(), im.data(), scratch.data());
    const double scale = 1.0 / static_cast<double>(m);
    for (int64_t k = 0; k < m; ++k) re[k] *= scale, im[k] *= scale;
    plan.kernelRe = std::move(re);
    plan.kernelIm = std::move(im);
}

}  // namespace

std::unique_ptr<FftPlan> MakeFftPlan(int64_t n) {
    auto plan = std::make_unique<FftPlan>();
    plan->n = n;
    if (n <= 1) return plan;
    const std::vector<int> radices = SmallRadices(n);
    if (radices.empty())
        MakeBluestein(*plan);
    else
        MakePasses(*plan, radices);
    return plan;
}

std::size_t FftScratchDoubles(const FftPlan& plan, int64_t v) {
    if (plan.inner)
        return static_cast<std::size_t>(2 * plan.bluesteinM * v) +
               FftScratchDoubles(*plan.inner, v);
    return static_cast<std::size_t>(2 * plan.n * v);
}
