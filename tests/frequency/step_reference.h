// The frequency steps computed the plain way, for the tests: the full
// complex transform by the O(N^2) sums along rows and then columns in long
// double, the gains from their formulas with the C library's exp and pow,
// and the values before rounding, so that a test can tell a reference that
// lies within a hair of a half (which may round either way) from one that
// must come out exactly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_record.h"

// The step's word (as lumarin-batch takes it) on image: per plane c, value
// [c][y * W + x] for picture row y, before rounding and clamping.
std::vector<std::vector<double>> ReferenceValues(const ImageRecord& image, const std::string& word);

// Every value of actual within 1 of round(reference), equal to it where the
// reference is not within 1e-7 of a half, and at least 99.9 % equal in all.
testing::AssertionResult MatchesReference(const ImageRecord& actual,
                                          const std::vector<std::vector<double>>& reference);
