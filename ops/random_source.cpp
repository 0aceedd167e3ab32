// PCG32 with 15-bit draws, and the clock seed (see random_source.h).
#include "ops/random_source.h"

#include <ctime>

namespace {

// Both seeding and drawing step the generator through NextOutput, which changes the source it is
// given. A source has to be seeded before its first draw.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kStream = 1442695040888963407ULL;

uint32_t NextOutput(RandomSource& source) {
    const uint64_t old = source.state;
    source.state = old * kMultiplier + source.increment;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
    const uint32_t rotation = static_cast<uint32_t>(old >> 59U);
    // A rotation of 0 would need a shift by 32, which is undefined; the mask turns it into 0.
    return (xorshifted >> rotation) | (xorshifted << ((32U - rotation) & 31U));
}

}  // namespace

void SeedRandomStream(RandomSource& source, uint64_t seed, uint64_t stream) {
    source.state = 0;
    // The low bit keeps the increment odd, which the generator needs for its full period.
    source.increment = (stream << 1U) | 1U;
    NextOutput(source);
    source.state += seed;
    NextOutput(source);
}

void SeedRandom(RandomSource& source, uint32_t seed) {
    SeedRandomStream(source, seed, kStream);
}

int32_t NextDraw(RandomSource& source) {
    return static_cast<int32_t>(NextOutput(source) >> 17U);
}

uint32_t SeedFromClock() {
    return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
}
