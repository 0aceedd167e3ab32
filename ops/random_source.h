// RandomSource: the pseudo-random generator of the noise operations, and the
// clock seed that the window passes them.
//
// The algorithm is PCG32 (O'Neill's permuted congruential generator, XSH-RR
// output): a 64-bit linear congruential state stepped by
//   state = state * 6364136223846793005 + increment
// and a 32-bit output of the old state, xorshifted and rotated. A draw keeps
// the top 15 bits of that output (output >> 17), so every draw is uniform in
// 0..32767; the noise arithmetic relies on that range (3.0517578125e-05 is
// 1/32768). Seeding follows PCG's reference pcg32_srandom_r with the fixed
// stream 1442695040888963407: the same seed gives the same draws on every
// platform.
#pragma once

#include <cstdint>

constexpr int32_t kRandomDrawMax = 32767;

struct RandomSource {
    uint64_t state;
    uint64_t increment;
};

void SeedRandom(RandomSource& source, uint32_t seed);
// PCG's seeding with a stream of the caller's choice; SeedRandom uses the fixed
// stream. Exists so that the generator can be checked against PCG's published
// output.
void SeedRandomStream(RandomSource& source, uint64_t seed, uint64_t stream);
// The next draw, in 0..kRandomDrawMax.
int32_t NextDraw(RandomSource& source);

// The calendar time in seconds, its low 32 bits: the seed of the window's
// noise commands, so that two runs within one second draw alike.
uint32_t SeedFromClock();
