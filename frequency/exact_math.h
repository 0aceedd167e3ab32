// exp and the natural logarithm built from additions, multiplications,
// divisions and exact scalings by powers of two alone, so that every build
// (glibc, the mingw runtime; baseline and AVX2) computes the same bits for
// the gains and the spectrum. Within a few units in the last place.
#pragma once

// e^x; 0 below -708 (where the true value is under 1e-307).
double ExactExp(double x);
// ln x for x > 0.
double ExactLog(double x);
