// SinCosPi: the argument folded into [-1/4, 1/4] by exact steps (subtracting
// whole and half turns of a double is exact here), then Taylor polynomials.
#include "geometry/exact_trig.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// sin and cos of t for |t| <= pi / 4, to well below one unit in the last place
// of the result: the first dropped terms are t^17 / 17! and t^18 / 18!.
void SinCosSmall(double t, double& sine, double& cosine) {
    const double t2 = t * t;
    double s = 1.0 / 355687428096000.0;  // 1 / 17!
    double c = 1.0 / 20922789888000.0;   // 1 / 16!
    static const double kSin[] = {
        -1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0,
        -1.0 / 5040.0,          1.0 / 120.0,        -1.0 / 6.0,        1.0};
    static const double kCos[] = {
        -1.0 / 87178291200.0, 1.0 / 479001600.0, -1.0 / 3628800.0, 1.0 / 40320.0,
        -1.0 / 720.0,         1.0 / 24.0,        -1.0 / 2.0,       1.0};
    for (double k : kSin) s = s * t2 + k;
    for (double k : kCos) c = c * t2 + k;
    sine = s * t;
    cosine = c;
}

}  // namespace

void SinCosPi(double x, double& sine, double& cosine) {
    // Whole turns away: r in [-1, 1].
    const double r = x - 2.0 * std::nearbyint(x * 0.5);
    // Quarter turns: r = q / 2 + f with f in [-1/4, 1/4].
    const double q = std::nearbyint(r * 2.0);
    const double f = r - q * 0.5;
    double s = 0.0;
    double c = 0.0;
    SinCosSmall(f * kPi, s, c);
    switch ((static_cast<int>(q) % 4 + 4) % 4) {
        case 0:
            sine = s, cosine = c;
            break;
        case 1:
            sine = c, cosine = -s;
            break;
        case 2:
            sine = -s, cosine = -c;
            break;
        default:
            sine = -c, cosine = s;
            break;
    }
    // -0.0 would print and compare like 0; keep the signs plain.
    sine += 0.0;
    cosine += 0.0;
}
