// The colour component views.
//
// HSV keeps the double arithmetic of the definition, with each view reduced
// to what it depends on:
// - r = R / 255.0 is monotonic and one-to-one in R, so max(r, g, b) is the
//   quotient of the largest channel value and "r equals max" holds exactly
//   when R is the largest value. V x 255 therefore depends on the largest
//   channel value only, and S x 255 = (max - min) / max x 255 on the largest
//   and smallest: both come from tables computed with the definition's own
//   expressions.
// - The hue depends on the whole pixel. It is computed on vectors of doubles
//   (two lanes, or four with AVX2) with the definition's operations in the
//   definition's order; instead of branching, every case is computed and one
//   is selected, and where max - min is 0 (hue 0 anyway) the divisor is 1.
//   The quotients v / 255.0 come from a table of the 256 values. The tests
//   compare every one of the 2^24 colours with the branching form.
//
// The YUV components are plain loops that the compiler vectorises, built
// twice: for the baseline and for AVX2. Y is the NTSC gray value.
#include "ops/color_views.h"

#include <immintrin.h>

#include <cstring>
#include <initializer_list>

#include "image/memory.h"
#include "ops/byte_table.h"
#include "ops/grayscale.h"
#include "ops/pixel_blocks.h"
#include "ops/simd.h"

namespace {

uint8_t Largest(uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t rg = r > g ? r : g;
    return rg > b ? rg : b;
}

uint8_t Smallest(uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t rg = r < g ? r : g;
    return rg < b ? rg : b;
}

// Copies pixels [i, i + n) of the plane values into the other two planes.
void Broadcast(ImageRecord& image, const uint8_t* values, std::size_t i, std::size_t n) {
    for (uint8_t* plane : {image.red, image.green, image.blue})
        if (plane != values) std::memcpy(plane + i, values + i, n);
}

// The YUV components as signed 32-bit sums; C++ division truncates toward
// zero, as the definition asks for the negative sums of U and V.
template <int kRed, int kGreen, int kBlue>
[[gnu::always_inline]] inline void YuvLoop(uint8_t* __restrict red, uint8_t* __restrict green,
                                           uint8_t* __restrict blue, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t sum = kRed * static_cast<int32_t>(red[i]) +
                            kGreen * static_cast<int32_t>(green[i]) +
                            kBlue * static_cast<int32_t>(blue[i]);
        const auto value = static_cast<uint8_t>(sum / 1000 + 127);
        red[i] = value;
        green[i] = value;
        blue[i] = value;
    }
}

template <int kRed, int kGreen, int kBlue>
void YuvBaseline(uint8_t* red, uint8_t* green, uint8_t* blue, std::size_t n) {
    YuvLoop<kRed, kGreen, kBlue>(red, green, blue, n);
}

template <int kRed, int kGreen, int kBlue>
__attribute__((target("avx2"))) void YuvAvx2(uint8_t* red, uint8_t* green, uint8_t* blue,
                                             std::size_t n) {
    YuvLoop<kRed, kGreen, kBlue>(red, green, blue, n);
}

template <int kRed, int kGreen, int kBlue>
void YuvComponent(ImageRecord& image, const WorkContext& work) {
    const auto form = UseAvx2() ? YuvAvx2<kRed, kGreen, kBlue> : YuvBaseline<kRed, kGreen, kBlue>;
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        form(image.red + i, image.green + i, image.blue + i, count);
    });
}

// The pixels are taken in runs of kRun: the largest and smallest channel
// values of a run are found by loops the compiler vectorises, then looked up.
constexpr std::size_t kRun = 2048;

void LargestAndSmallest(const uint8_t* __restrict red, const uint8_t* __restrict green,
                        const uint8_t* __restrict blue, std::size_t n, uint8_t* __restrict largest,
                        uint8_t* __restrict smallest) {
    for (std::size_t i = 0; i < n; ++i) {
        largest[i] = Largest(red[i], green[i], blue[i]);
        smallest[i] = Smallest(red[i], green[i], blue[i]);
    }
}

void HsvValueRuns(const ByteTable& table, ImageRecord& image, std::size_t first, std::size_t end) {
    for (std::size_t start = first; start < end; start += kRun) {
        const std::size_t count = end - start < kRun ? end - start : kRun;
        uint8_t* red = image.red + start;
        uint8_t* __restrict green = image.green + start;
        uint8_t* __restrict blue = image.blue + start;
        for (std::size_t i = 0; i < count; ++i) red[i] = Largest(red[i], green[i], blue[i]);
        MapPlane(table, red, red, count);
        std::memcpy(green, red, count);
        std::memcpy(blue, red, count);
    }
}

void HsvValue(ImageRecord& image, const WorkContext& work) {
    ByteTable table;
    for (int m = 0; m < 256; ++m) {
        const double largest = m / 255.0;
        table.entry[m] = static_cast<uint8_t>(largest * 255.0);
    }
    ForEachPixelBlock(image, work, [&](std::size_t first, std::size_t n) {
        HsvValueRuns(table, image, first, first + n);
    });
}

void HsvSaturationRuns(const uint8_t* entry, ImageRecord& image, std::size_t first,
                       std::size_t end) {
    uint8_t largest[kRun];
    uint8_t smallest[kRun];
    for (std::size_t start = first; start < end; start += kRun) {
        const std::size_t count = end - start < kRun ? end - start : kRun;
        uint8_t* red = image.red + start;
        LargestAndSmallest(red, image.green + start, image.blue + start, count, largest, smallest);
        for (std::size_t i = 0; i < count; ++i)
            red[i] = entry[std::size_t{largest[i]} * 256 + smallest[i]];
        std::memcpy(image.green + start, red, count);
        std::memcpy(image.blue + start, red, count);
    }
}

void HsvSaturation(ImageRecord& image, const WorkContext& work) {
    // Entry largest * 256 + smallest, for smallest <= largest.
    ScratchBuffer table = AllocateZeroedScratch(256 * 256);
    for (int largest = 1; largest < 256; ++largest) {
        const double high = largest / 255.0;
        for (int smallest = 0; smallest <= largest; ++smallest) {
            const double low = smallest / 255.0;
            const double saturation = (high - low) / high;
            table[largest * 256 + smallest] = static_cast<uint8_t>(saturation * 255.0);
        }
    }
    const uint8_t* entry = table.get();
    ForEachPixelBlock(image, work, [&](std::size_t first, std::size_t n) {
        HsvSaturationRuns(entry, image, first, first + n);
    });
}

// Vectors of kLanes doubles with their masks, channel bytes and integers.
template <int kLanes>
struct HueVectors {
    using Doubles [[gnu::vector_size(kLanes * 8)]] = double;
    using Masks [[gnu::vector_size(kLanes * 8)]] = int64_t;
    using Integers [[gnu::vector_size(kLanes * 4)]] = int32_t;
    using Bytes [[gnu::vector_size(kLanes)]] = uint8_t;
};

struct UnitTable {
    double quotient[256];  // v / 255.0
};

// The hue view value of kLanes pixels.
template <int kLanes>
[[gnu::always_inline]] inline typename HueVectors<kLanes>::Integers HueGroup(const UnitTable& unit,
                                                                             const uint8_t* red,
                                                                             const uint8_t* green,
                                                                             const uint8_t* blue) {
    using Doubles = typename HueVectors<kLanes>::Doubles;
    using Masks = typename HueVectors<kLanes>::Masks;
    using Integers = typename HueVectors<kLanes>::Integers;
    const Doubles zero = {};
    Doubles r, g, b;
    for (int k = 0; k < kLanes; ++k) {
        r[k] = unit.quotient[red[k]];
        g[k] = unit.quotient[green[k]];
        b[k] = unit.quotient[blue[k]];
    }
    const Doubles rg = r > g ? r : g;
    const Doubles high = rg > b ? rg : b;
    const Doubles lowRg = r < g ? r : g;
    const Doubles low = lowRg < b ? lowRg : b;
    const Doubles d = high - low;
    const Masks gray = d == 0.0;
    const Doubles divisor = gray ? zero + 1.0 : d;
    // Later tests win: blue over green over red when channels share the
    // maximum. The hue is (x - y) * 60 / d + offset with the case's x, y and
    // offset; adding 0.0 in the red case changes nothing, since g - b is
    // never -0.
    const Masks blueHigh = b == high;
    const Masks greenHigh = g == high;
    const Doubles x = blueHigh ? r : greenHigh ? b : g;
    const Doubles y = blueHigh ? g : greenHigh ? r : b;
    const Doubles offset = blueHigh ? zero + 240.0 : greenHigh ? zero + 120.0 : zero;
    Doubles hue = (x - y) * 60.0 / divisor + offset;
    hue = hue < 0.0 ? hue + 360.0 : hue;
    hue = gray ? zero : hue;
    return __builtin_convertvector(hue * 255.0 / 360.0, Integers);
}

// The hue view values of four pixels as four 32-bit integers.
template <int kLanes>
[[gnu::always_inline]] inline __m128i HueQuad(const UnitTable& unit, const uint8_t* red,
                                              const uint8_t* green, const uint8_t* blue) {
    if constexpr (kLanes == 4) {
        return reinterpret_cast<__m128i>(HueGroup<4>(unit, red, green, blue));
    } else {
        const auto first = HueGroup<2>(unit, red, green, blue);
        const auto second = HueGroup<2>(unit, red + 2, green + 2, blue + 2);
        return reinterpret_cast<__m128i>(__builtin_shufflevector(first, second, 0, 1, 2, 3));
    }
}

// Sixteen pixels per step: several independent groups keep the divider
// busy, and the results are packed to bytes in registers.
template <int kLanes>
[[gnu::always_inline]] inline void HueLoop(const UnitTable& unit, uint8_t* __restrict red,
                                           uint8_t* __restrict green, uint8_t* __restrict blue,
                                           std::size_t n) {
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
        const __m128i a = HueQuad<kLanes>(unit, red + i, green + i, blue + i);
        const __m128i b = HueQuad<kLanes>(unit, red + i + 4, green + i + 4, blue + i + 4);
        const __m128i c = HueQuad<kLanes>(unit, red + i + 8, green + i + 8, blue + i + 8);
        const __m128i d = HueQuad<kLanes>(unit, red + i + 12, green + i + 12, blue + i + 12);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(red + i), bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(green + i), bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blue + i), bytes);
    }
}

void HueBaseline(const UnitTable& unit, uint8_t* red, uint8_t* green, uint8_t* blue,
                 std::size_t n) {
    HueLoop<2>(unit, red, green, blue, n);
}

__attribute__((target("avx2"))) void HueAvx2(const UnitTable& unit, uint8_t* red, uint8_t* green,
                                             uint8_t* blue, std::size_t n) {
    HueLoop<4>(unit, red, green, blue, n);
}

// Pixels [0, n) of the three planes; the last n % 16 one at a time.
void HueRun(const UnitTable& unit, bool avx2, uint8_t* red, uint8_t* green, uint8_t* blue,
            std::size_t n) {
    if (avx2)
        HueAvx2(unit, red, green, blue, n);
    else
        HueBaseline(unit, red, green, blue, n);
    for (std::size_t i = n / 16 * 16; i < n; ++i) {
        const auto value = static_cast<uint8_t>(HueGroup<1>(unit, red + i, green + i, blue + i)[0]);
        red[i] = value;
        green[i] = value;
        blue[i] = value;
    }
}

void HsvHue(ImageRecord& image, const WorkContext& work) {
    UnitTable unit;
    for (int v = 0; v < 256; ++v) unit.quotient[v] = v / 255.0;
    const bool avx2 = UseAvx2();
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        HueRun(unit, avx2, image.red + i, image.green + i, image.blue + i, count);
    });
}

}  // namespace

void ShowRgbComponent(ImageRecord& image, int32_t component, const WorkContext& work) {
    if (component < 0 || component > 2) return;
    const uint8_t* source = image.Plane(component);
    ForEachPixelBlock(
        image, work, [&](std::size_t i, std::size_t count) { Broadcast(image, source, i, count); });
}

void ShowCmyComponent(ImageRecord& image, int32_t component, const WorkContext& work) {
    if (component < 0 || component > 2) return;
    uint8_t* const source = image.Plane(component);
    ForEachPixelBlock(image, work, [&](std::size_t first, std::size_t count) {
        uint8_t* __restrict values = source + first;
        for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<uint8_t>(255 - values[i]);
        Broadcast(image, source, first, count);
    });
}

void ShowYuvComponent(ImageRecord& image, int32_t component, const WorkContext& work) {
    switch (component) {
        case 0:
            GrayscaleNtsc(image, work);
            break;
        case 1:
            YuvComponent<-169, -331, 500>(image, work);
            break;
        case 2:
            YuvComponent<500, -419, -81>(image, work);
            break;
        default:
            break;
    }
}

void ShowHsvComponent(ImageRecord& image, int32_t component, const WorkContext& work) {
    if (PixelCount(image) == 0) return;
    switch (component) {
        case 0:
            HsvHue(image, work);
            break;
        case 1:
            HsvSaturation(image, work);
            break;
        case 2:
            HsvValue(image, work);
            break;
        default:
            break;
    }
}
