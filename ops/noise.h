// The noise generators: Gaussian, impulse and salt-and-pepper noise added to
// a share of the pixels. All three choose their pixels alike: a list of every
// pixel index is shuffled by random swaps and its first entries are taken, so
// no pixel changes twice. Each operation seeds its own RandomSource with the
// seed it is given (the window passes SeedFromClock()), so the same seed on
// an image of the same size gives the same output. An image without pixels
// is left as it is. The noise runs on the calling thread alone (noise.cpp
// says why); the context only cancels it and counts its progress.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_record.h"
#include "image/memory.h"
#include "ops/random_source.h"
#include "work/work_context.h"

// The shuffled list of all n pixel indices, and how many of its first
// entries are to be changed. Owns its memory, which ends with the selection.
struct PixelSelection {
    ScratchBuffer storage;
    int32_t* indices;  // n entries
    std::size_t count;
};

// Seeds random with seed, sets entry i of the list to i, then 10 x n times
// swaps the entries at (y1 * width + x1) and (y2 * width + x2) with
// x1 = draw % width, y1 = draw % height, x2 = draw % width, y2 = draw % height,
// drawn in this order. count = trunc(ratioPercent / 100.0 * n), limited to
// 0..n. random is left where the operation's own draws continue.
// A cancelled context may stop the shuffle early; the operation's output is
// then thrown away.
PixelSelection ShufflePixelIndices(const ImageRecord& image, double ratioPercent, uint32_t seed,
                                   RandomSource& random, const WorkContext& work = {});

// For each chosen pixel: u1 = draw * 3.0517578125e-05,
// s = sin(draw * 3.0517578125e-05 * 6.283184), z = sqrt(log(u1) * -2.0) * sigma * s,
// and each channel v becomes v + z clamped to 0..255 and truncated; where z
// is not a number (a first draw of 0 with sigma or s of 0) the channels become 0.
void AddGaussianNoise(ImageRecord& image, double sigma, double ratioPercent, uint32_t seed,
                      const WorkContext& work = {});
// Each chosen pixel takes the colour (draw % 256, draw % 256, draw % 256).
void AddImpulseNoise(ImageRecord& image, double ratioPercent, uint32_t seed,
                     const WorkContext& work = {});
// Each chosen pixel becomes black or white: (draw % 2) * 255 in all three channels.
void AddSaltPepperNoise(ImageRecord& image, double ratioPercent, uint32_t seed,
                        const WorkContext& work = {});
