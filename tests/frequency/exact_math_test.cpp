// ExactExp and ExactLog against the C library's exp and log: within a few
// units in the last place over the ranges the gains and the spectrum use,
// and exact where the value is known exactly.
#include "frequency/exact_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double UlpsApart(double a, double b) {
    return std::abs(a - b) / (std::nextafter(std::abs(b), HUGE_VAL) - std::abs(b));
}

TEST(ExactMath, ExpIsWithinAFewUnitsInTheLastPlace) {
    EXPECT_EQ(ExactExp(0.0), 1.0);
    EXPECT_EQ(ExactExp(-800.0), 0.0);
    for (double x = -700.0; x <= 700.0; x += 0.0137) {
        ASSERT_LT(UlpsApart(ExactExp(x), std::exp(x)), 4.0) << x;
    }
}

TEST(ExactMath, LogIsWithinAFewUnitsInTheLastPlace) {
    EXPECT_EQ(ExactLog(1.0), 0.0);
    for (double x = 1.0; x < 1e12; x = x * 1.00731 + 0.01) {
        ASSERT_LT(std::abs(ExactLog(x) - std::log(x)), 4.0 * 2.3e-16 * std::max(1.0, std::log(x)))
            << x;
    }
    for (double x = 1e-300; x < 1.0; x *= 1.9)
        ASSERT_LT(UlpsApart(ExactLog(x), std::log(x)), 4.0) << x;
}

}  // namespace
