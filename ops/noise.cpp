// The noise generators and their shared pixel selection (see noise.h).
//
// The noise runs on one thread whatever the context allows: every swap of
// the shuffle reads the list as the swaps before it left it, and the draws
// come from one sequence in a fixed order, so neither the shuffle nor the
// changes after it can be split into bands without changing which pixels
// change and how. The context is used for cancel and progress only: the
// shuffle counts two thirds of the progress, the changes the rest.
#include "ops/noise.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

std::size_t ChangedCount(double ratioPercent, std::size_t n) {
    const double count = ratioPercent / 100.0 * static_cast<double>(n);
    // The dialog keeps the share within 0..100; other callers may not, and a
    // count beyond the list would read past it.
    if (!(count >= 1.0)) return 0;
    if (count >= static_cast<double>(n)) return n;
    return static_cast<std::size_t>(count);
}

uint8_t ClampedChannel(double t) {
    if (t > 255.0) return 255;
    // Also a t that is not a number.
    if (!(t >= 0.0)) return 0;
    return static_cast<uint8_t>(t);
}

// Counts the change of chosen pixel k (of count) towards the last third of
// the progress: height units in all. False once the work is cancelled.
class ChangeProgress {
  public:
    ChangeProgress(const ImageRecord& image, std::size_t count, const WorkContext& work)
        : work_(work), height_(static_cast<uint64_t>(image.Height())), count_(count) {}
    // Every 4096 pixels, a power of two so that the check costs no division.
    bool Continue(std::size_t k) {
        if ((k & 4095) != 0) return true;
        Report(k);
        return !IsCancelled(work_);
    }
    ~ChangeProgress() { Report(count_); }

  private:
    void Report(std::size_t k) {
        const uint64_t due = count_ == 0 ? height_ : height_ * k / count_;
        AddProgress(work_, due - reported_);
        reported_ = due;
    }
    const WorkContext& work_;
    uint64_t height_;
    std::size_t count_;
    uint64_t reported_ = 0;
};

// The loop the three rules share: shuffle, then change each chosen pixel
// with change(pixel index, random), which makes the rule's own draws.
template <class Change>
void AddNoise(ImageRecord& image, double ratioPercent, uint32_t seed, const WorkContext& work,
              Change change) {
    if (PixelCount(image) == 0) return;
    RandomSource random;
    const PixelSelection selection = ShufflePixelIndices(image, ratioPercent, seed, random, work);
    ChangeProgress progress(image, selection.count, work);
    for (std::size_t k = 0; k < selection.count && progress.Continue(k); ++k)
        change(static_cast<std::size_t>(selection.indices[k]), random);
}

}  // namespace

PixelSelection ShufflePixelIndices(const ImageRecord& image, double ratioPercent, uint32_t seed,
                                   RandomSource& random, const WorkContext& work) {
    SeedRandom(random, seed);
    const std::size_t n = PixelCount(image);
    // Indices are signed 32-bit; a larger image cannot be listed, which is
    // treated like any allocation that cannot be met.
    if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) ExitOutOfMemory();
    PixelSelection selection;
    selection.storage = AllocateZeroedScratch(n * sizeof(int32_t));
    selection.indices = reinterpret_cast<int32_t*>(selection.storage.get());
    selection.count = ChangedCount(ratioPercent, n);
    if (n == 0) return selection;
    int32_t* indices = selection.indices;
    for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<int32_t>(i);
    const auto width = static_cast<uint32_t>(image.Width());
    const auto height = static_cast<uint32_t>(image.Height());
    // 10 x n swaps, taken as height rows of 10 x width swaps: two units of
    // progress a row, and a look at the cancel flag before each.
    for (std::size_t row = 0; row < height; ++row) {
        if (IsCancelled(work)) return selection;
        for (std::size_t swap = 0; swap < 10 * std::size_t{width}; ++swap) {
            const uint32_t x1 = static_cast<uint32_t>(NextDraw(random)) % width;
            const uint32_t y1 = static_cast<uint32_t>(NextDraw(random)) % height;
            const uint32_t x2 = static_cast<uint32_t>(NextDraw(random)) % width;
            const uint32_t y2 = static_cast<uint32_t>(NextDraw(random)) % height;
            const std::size_t a = std::size_t{y1} * width + x1;
            const std::size_t b = std::size_t{y2} * width + x2;
            const int32_t kept = indices[a];
            indices[a] = indices[b];
            indices[b] = kept;
        }
        AddProgress(work, 2);
    }
    return selection;
}

void AddGaussianNoise(ImageRecord& image, double sigma, double ratioPercent, uint32_t seed,
                      const WorkContext& work) {
    AddNoise(image, ratioPercent, seed, work, [&](std::size_t i, RandomSource& random) {
        const double u1 = NextDraw(random) * 3.0517578125e-05;
        const double s = std::sin(NextDraw(random) * 3.0517578125e-05 * 6.283184);
        const double z = std::sqrt(std::log(u1) * -2.0) * sigma * s;
        for (uint8_t* plane : {image.red, image.green, image.blue})
            plane[i] = ClampedChannel(plane[i] + z);
    });
}

void AddImpulseNoise(ImageRecord& image, double ratioPercent, uint32_t seed,
                     const WorkContext& work) {
    AddNoise(image, ratioPercent, seed, work, [&](std::size_t i, RandomSource& random) {
        for (uint8_t* plane : {image.red, image.green, image.blue})
            plane[i] = static_cast<uint8_t>(NextDraw(random) % 256);
    });
}

void AddSaltPepperNoise(ImageRecord& image, double ratioPercent, uint32_t seed,
                        const WorkContext& work) {
    AddNoise(image, ratioPercent, seed, work, [&](std::size_t i, RandomSource& random) {
        const auto v = static_cast<uint8_t>(NextDraw(random) % 2 * 255);
        image.red[i] = v;
        image.green[i] = v;
        image.blue[i] = v;
    });
}
