// The references of large_filter_reference.h.
#include "tests/filters/large_filter_reference.h"

#include <algorithm>
#include <cmath>

namespace {

// Recomputes each output pixel from its own window, so that no result depends on a neighbour's.
// The box, median, minimum and maximum references hand ForEachPixel a function that reduces a
// window to one byte; the Gaussian and the kernels run their own weighted loops. Clamp serves both
// routes by repeating the edge pixel: with size 5, index -2 reads 0 and index 6 reads 4. It needs
// a size of at least 1, which holds because the callers' loops visit existing pixels.
int Clamp(int i, int size) {
    return std::clamp(i, 0, size - 1);
}

// The (2r + 1)^2 values around (x, y) of one plane.
std::vector<int> Window(const TestImage& image, int colour, int x, int y, int r) {
    std::vector<int> values;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            values.push_back(
                image.at(colour, Clamp(x + dx, image.width()), Clamp(y + dy, image.height())));
    return values;
}

template <class Pick>
void ForEachPixel(TestImage& image, int radius, Pick pick) {
    // Windows read this copy, because image is overwritten as the loop advances and later windows
    // would otherwise mix in results.
    const TestImage input(image);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.at(c, x, y) = pick(Window(input, c, x, y, radius));
}

// C++ division truncates toward zero, so negative quotients are handled apart: -7 over 2 gives
// -((7 + 1) / 2) = -4, not -3. A negative b is first made positive by flipping both signs; b must
// not be 0.
int64_t FloorDivide(int64_t a, int64_t b) {
    if (b < 0) a = -a, b = -b;
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

uint8_t RoundHalfUpToByte(double value) {
    // Ties go upward, also below zero: 7.5 gives 8 and -2.5 gives -2, which is then clamped to 0.
    return static_cast<uint8_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
}

std::vector<double> ReferenceGaussianValues(const TestImage& image, int colour, double sigma) {
    // The window ends at three sigmas, but never below radius 1: sigma 0.1 gives 1, sigma 30 gives
    // 90.
    const int r = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<double> weight(2 * r + 1);
    double total = 0;
    for (int i = -r; i <= r; ++i) total += weight[i + r] = std::exp(-i * i / (2 * sigma * sigma));
    std::vector<double> values;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            double sum = 0;
            for (int i = -r; i <= r; ++i)
                for (int j = -r; j <= r; ++j)
                    sum +=
                        weight[i + r] * weight[j + r] *
                        image.at(colour, Clamp(x + j, image.width()), Clamp(y + i, image.height()));
            // The two-dimensional weights are products, so they add up to total squared; dividing
            // by it keeps a constant image constant.
            values.push_back(sum / (total * total));
        }
    return values;
}

std::vector<double> ReferenceUnsharpValues(const TestImage& image, int colour, double sigma,
                                           double amount) {
    std::vector<double> values = ReferenceGaussianValues(image, colour, sigma);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Index i pairs the pixel with its blur because the Gaussian values were pushed in plane
        // order. With v = 100, a blur of 90 and amount 1.5 the result is 115; it is not clamped
        // here.
        const double v = image.plane(colour)[i];
        values[i] = v + amount * (v - values[i]);
    }
    return values;
}

// In screen coordinates (row 0 at the top): the coefficient at text row i,
// column j multiplies the pixel at (x + j - cx, y + i - cy).
std::vector<double> ReferenceKernelValues(const TestImage& image, int colour,
                                          const CustomKernel& kernel) {
    const int w = image.width(), h = image.height();
    // An even size has no middle, so the centre falls on the earlier of the two: width 4 gives cx
    // = 1.
    const int cx = (kernel.width - 1) / 2, cy = (kernel.height - 1) / 2;
    std::vector<double> values(static_cast<std::size_t>(w) * h);
    for (int screenY = 0; screenY < h; ++screenY)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int i = 0; i < kernel.height; ++i)
                for (int j = 0; j < kernel.width; ++j) {
                    const int sy = Clamp(screenY + i - cy, h);
                    sum += kernel.coefficients[i * kernel.width + j] *
                           image.pictureAt(colour, Clamp(x + j - cx, w), sy);
                }
            // The loop runs over screen rows, but the result goes where that row starts in the
            // plane, so that callers can compare it with plane bytes by index.
            values[image.record().PictureRowStart(screenY) + static_cast<std::size_t>(x)] =
                sum / kernel.divisor + kernel.offset;
        }
    return values;
}

void ReferenceBox(TestImage& image, int radius) {
    ForEachPixel(image, radius, [](const std::vector<int>& values) {
        int sum = 0;
        for (int v : values) sum += v;
        const int n = static_cast<int>(values.size());
        // Adding n / 2 rounds to nearest: over 9 values a sum of 40 gives 4 and 41 gives 5. The
        // count is odd, so there are no ties.
        return static_cast<uint8_t>((sum + n / 2) / n);
    });
}

void ReferenceMedian(TestImage& image, int radius) {
    // Taken by value because sorting reorders it; the odd count leaves one true middle, index 4 of
    // 9.
    ForEachPixel(image, radius, [](std::vector<int> values) {
        std::sort(values.begin(), values.end());
        return static_cast<uint8_t>(values[values.size() / 2]);
    });
}

void ReferenceMinimum(TestImage& image, int radius) {
    ForEachPixel(image, radius, [](const std::vector<int>& values) {
        return static_cast<uint8_t>(*std::min_element(values.begin(), values.end()));
    });
}

void ReferenceMaximum(TestImage& image, int radius) {
    ForEachPixel(image, radius, [](const std::vector<int>& values) {
        return static_cast<uint8_t>(*std::max_element(values.begin(), values.end()));
    });
}

void ReferenceIntegerKernel(TestImage& image, const CustomKernel& kernel) {
    const TestImage input(image);
    const int w = image.width(), h = image.height();
    const int cx = (kernel.width - 1) / 2, cy = (kernel.height - 1) / 2;
    // The casts drop any fraction, so coefficients, divisor and offset must be whole numbers and
    // the divisor not 0.
    const int64_t d = static_cast<int64_t>(kernel.divisor);
    const int64_t offset = static_cast<int64_t>(kernel.offset);
    for (int c = 0; c < 3; ++c)
        for (int screenY = 0; screenY < h; ++screenY)
            for (int x = 0; x < w; ++x) {
                int64_t sum = 0;
                for (int i = 0; i < kernel.height; ++i)
                    for (int j = 0; j < kernel.width; ++j) {
                        const int sy = Clamp(screenY + i - cy, h);
                        sum += static_cast<int64_t>(kernel.coefficients[i * kernel.width + j]) *
                               input.pictureAt(c, Clamp(x + j - cx, w), sy);
                    }
                // floor(sum / d + offset + 1/2) = floor((2 sum + (2 offset + 1) d) / 2d)
                const int64_t q = FloorDivide(2 * sum + (2 * offset + 1) * d, 2 * d);
                // Clamped while still 64 bits wide, since a direct cast would wrap 256 to 0. For a
                // sum of 7, divisor -2 and offset 255, q is -1008 / -4 = 252.
                image.pictureAt(c, x, screenY) =
                    static_cast<uint8_t>(std::clamp<int64_t>(q, 0, 255));
            }
}
