// ExactExp and ExactLog: the argument reduced by exact steps, then a
// polynomial whose first dropped term is below 1e-17 of the result.
#include "frequency/exact_math.h"

#include <cmath>

namespace {

// ln 2 in two parts; the upper one has trailing zero bits, so that k times it
// is exact for every |k| < 2^11.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;

}  // namespace

double ExactExp(double x) {
    if (!(x > -708.0)) return 0.0;
    if (x > 709.0) return HUGE_VAL;
    const double k = std::nearbyint(x * kInvLn2);
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= 0.35
    // The Taylor series to r^14 / 14!, nested: 1 + r (1 + r/2 (1 + r/3 (...))).
    double p = 1.0;
    for (int n = 14; n >= 1; --n) p = 1.0 + p * (r / n);
    return std::ldexp(p, static_cast<int>(k));
}

double ExactLog(double x) {
    int e = 0;
    double m = std::frexp(x, &e);  // m in [0.5, 1), exact
    if (m < 0.70710678118654752440) m *= 2.0, e -= 1;
    // m in [1 / sqrt 2, sqrt 2): ln m = 2 atanh(f), f = (m - 1) / (m + 1), |f| < 0.172.
    const double f = (m - 1.0) / (m + 1.0);
    const double s = f * f;
    double series = 1.0 / 23.0;
    for (int k = 10; k >= 0; --k) series = series * s + 1.0 / (2 * k + 1);
    const double lnM = 2.0 * f * series;
    return static_cast<double>(e) * kLn2Hi + (static_cast<double>(e) * kLn2Lo + lnM);
}
