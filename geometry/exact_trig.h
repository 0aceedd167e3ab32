// Sine and cosine of pi * x built from additions and multiplications alone,
// so that every build (glibc, the mingw runtime) computes the same bits: the
// rotation's mapping and the Lanczos weights must not depend on the C
// library. Within a few units in the last place of the true values; exact at
// the multiples of 1/2 (sin(pi / 2) is exactly 1, sin(pi) exactly 0).
#pragma once

void SinCosPi(double x, double& sine, double& cosine);
