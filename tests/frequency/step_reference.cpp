// Reference values of the frequency steps (step_reference.h).
#include "tests/frequency/step_reference.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <sstream>

#include "ops/grayscale.h"

namespace {

using Complex = std::complex<long double>;
constexpr long double kTurn = 2.0L * 3.141592653589793238462643383279502884L;

// In place along one axis: count sequences of length n, element j of
// sequence s at s * sStep + j * jStep; sign -1 forward, +1 inverse.
void NaiveAxis(std::vector<Complex>& data, int64_t n, int64_t count, int64_t jStep, int64_t sStep,
               int sign) {
    // in keeps a copy of the sequence, because the results are written over data while later sums
    // still need all the inputs.
    std::vector<Complex> roots(n), in(n);
    for (int64_t k = 0; k < n; ++k) {
        const long double angle = sign * kTurn * static_cast<long double>(k) / n;
        roots[k] = Complex(std::cos(angle), std::sin(angle));
    }
    for (int64_t s = 0; s < count; ++s) {
        for (int64_t j = 0; j < n; ++j) in[j] = data[s * sStep + j * jStep];
        for (int64_t k = 0; k < n; ++k) {
            Complex sum = 0;
            for (int64_t j = 0; j < n; ++j) sum += in[j] * roots[j * k % n];
            data[s * sStep + k * jStep] = sum;
        }
    }
}

void Naive2d(std::vector<Complex>& data, int64_t w, int64_t h, int sign) {
    // Rows first: h sequences of length w, neighbours 1 apart. Then columns: w sequences of length
    // h, neighbours w apart. With w = 5, the value at x = 2, y = 3 is at 3 * 5 + 2 = 17 in both
    // passes. Neither pass scales, so forward and inverse together multiply by w * h.
    NaiveAxis(data, w, h, 1, w, sign);
    NaiveAxis(data, h, w, w, 1, sign);
}

// getline drops an empty part at the end, so "3," gives one part. That is enough for the valid
// words passed in here, but the function cannot be used to check syntax.
std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, at)) parts.push_back(part);
    return parts;
}

// Turns an index into a frequency around zero. For n = 8, 3 stays 3, 4 becomes -4 and 7 becomes
// -1; for n = 5, 3 becomes -2. The sign given to the middle index does not matter, as only squares
// are used.
int64_t Signed(int64_t u, int64_t n) {
    return 2 * u < n ? u : u - n;
}

// The lowpass gain at distance d. At d = r, ideal still passes everything, gauss gives exp(-0.5),
// about 0.61, and butterworth gives 0.5 whatever the order. Any other type name counts as
// butterworth. r must not be 0, as both smooth types divide by it.
long double Low(const std::string& type, long double d, long double r, int order) {
    if (type == "ideal") return d <= r ? 1.0L : 0.0L;
    if (type == "gauss") return std::exp(-d * d / (2 * r * r));
    return 1.0L / (1.0L + std::pow(d / r, 2.0L * order));
}

}  // namespace

// The values are returned neither rounded nor clamped, so that the comparison can see how close
// each one is to a rounding boundary. The word must be valid; nothing is checked here.
std::vector<std::vector<double>> ReferenceValues(const ImageRecord& image,
                                                 const std::string& word) {
    const int64_t w = image.Width(), h = image.Height();
    const std::size_t n = static_cast<std::size_t>(w * h);
    auto at = [&](int c, int64_t x, int64_t y) {
        return image.PictureRow(c, static_cast<int32_t>(y))[x];
    };
    if (word == "spectrum") {
        std::vector<Complex> f(n);
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x)
                f[y * w + x] = NtscGrayOf(at(0, x, y), at(1, x, y), at(2, x, y));
        Naive2d(f, w, h, -1);
        std::vector<long double> s(n);
        long double most = 0;
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x) {
                // Moves the zero frequency to the middle. Adding w keeps the left side of the
                // remainder from going negative: for w = 5, x = 0 gives u = 3, which is frequency
                // -2, and x = 2 gives 0.
                const int64_t u = (x - w / 2 + w) % w, v = (y - h / 2 + h) % h;
                s[y * w + x] = std::log1p(std::abs(f[v * w + u]));
                most = std::max(most, s[y * w + x]);
            }
        std::vector<double> plane(n, 0.0);
        // The scaling needs the maximum of the whole plane, hence a second pass. A black picture
        // has a maximum of 0 and stays 0 instead of dividing by it.
        for (std::size_t i = 0; i < n; ++i)
            plane[i] = most > 0 ? static_cast<double>(255 * s[i] / most) : 0.0;
        return {plane, plane, plane};
    }
    const std::string name = word.substr(0, word.find('='));
    const std::vector<std::string> values = Split(word.substr(word.find('=') + 1), ',');
    // The number of radii decides where the type and the order stand: in
    // "bandpass=3,20,butterworth,5" they are values 2 and 3, in a lowpass word values 1 and 2.
    const std::size_t radii = name == "bandpass" ? 2 : 1;
    const long double r1 = std::stold(values[0]);
    const long double r2 = radii == 2 ? std::stold(values[1]) : 0;
    const std::string type = values.size() > radii ? values[radii] : "gauss";
    const int order = values.size() > radii + 1 ? std::stoi(values[radii + 1]) : 2;
    std::vector<std::vector<double>> planes;
    for (int c = 0; c < 3; ++c) {
        std::vector<Complex> f(n);
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x) f[y * w + x] = at(c, x, y);
        Naive2d(f, w, h, -1);
        for (int64_t v = 0; v < h; ++v)
            for (int64_t u = 0; u < w; ++u) {
                const long double fu = Signed(u, w), fv = Signed(v, h);
                const long double d = std::sqrt(fu * fu + fv * fv);
                // Bandpass is the lowpass of the outer radius times the highpass of the inner one.
                // For "1,3,ideal" the gain is 0 at d = 1, and 1 at d = 2 and d = 3.
                long double gain = name == "lowpass" ? Low(type, d, r1, order)
                                   : name == "highpass"
                                       ? 1 - Low(type, d, r1, order)
                                       : Low(type, d, r2, order) * (1 - Low(type, d, r1, order));
                // The mean always passes. Highpass and bandpass would otherwise remove it, since
                // Low is 1 at distance 0, and the picture would be centred on 0 instead of its own
                // brightness.
                if (u == 0 && v == 0) gain = 1;
                f[v * w + u] *= gain;
            }
        Naive2d(f, w, h, +1);
        std::vector<double> plane(n);
        // The division by n makes up for the two unscaled transforms. The gain is the same at a
        // frequency and its mirror image, so the exact result is real and the dropped imaginary
        // part is only rounding error.
        for (std::size_t i = 0; i < n; ++i)
            plane[i] = static_cast<double>(f[i].real() / static_cast<long double>(n));
        planes.push_back(plane);
    }
    return planes;
}

testing::AssertionResult MatchesReference(const ImageRecord& actual,
                                          const std::vector<std::vector<double>>& reference) {
    const int64_t w = actual.Width(), h = actual.Height();
    std::size_t equal = 0, total = 0;
    for (int c = 0; c < 3; ++c)
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x) {
                const double r = reference[c][y * w + x];
                // Halves round up: 2.5 becomes 3.
                const double expected = std::clamp(std::floor(r + 0.5), 0.0, 255.0);
                const double got = actual.PictureRow(c, static_cast<int32_t>(y))[x];
                // This close to a half, a tiny error in the tested arithmetic can tip the
                // rounding. For r = 12.49999999 the expected value is 12, but 13 is accepted as
                // well.
                const bool nearHalf = std::abs(r - std::floor(r) - 0.5) < 1e-7;
                ++total;
                equal += got == expected ? 1 : 0;
                if (got == expected) continue;
                if (!nearHalf || std::abs(got - expected) > 1)
                    return testing::AssertionFailure() << "plane " << c << " x " << x << " y " << y
                                                       << ": " << got << ", the reference " << r;
            }
    // At least 999 in 1000 values must be equal, so the allowance for halves cannot hide a general
    // shift. A picture with fewer than 1000 values over its three planes may not have a single
    // difference: 20 of 21 fails, while 999 of 1000 passes.
    if (equal * 1000 < total * 999)
        return testing::AssertionFailure() << equal << " of " << total << " values equal";
    return testing::AssertionSuccess();
}
