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
// - The hue depends on the whole pixel. Its loop computes every case and
//   selects, instead of branching, so that the compiler can vectorise it; the
//   divisor is replaced by 1 where max - min is 0, whose hue is 0 anyway. The
//   operations and their order are those of the definition, so every result
//   is identical; the tests compare all 2^24 colours with the branching form.
#include "ops/color_views.h"

#include <cstring>
#include <initializer_list>

#include "image/memory.h"
#include "ops/byte_table.h"

namespace {

uint8_t Largest(uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t rg = r > g ? r : g;
    return rg > b ? rg : b;
}

uint8_t Smallest(uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t rg = r < g ? r : g;
    return rg < b ? rg : b;
}

uint8_t* Plane(ImageRecord& image, int32_t component) {
    return component == 0 ? image.red : component == 1 ? image.green : image.blue;
}

void Broadcast(ImageRecord& image, const uint8_t* values, std::size_t n) {
    for (uint8_t* plane : {image.red, image.green, image.blue})
        if (plane != values) std::memcpy(plane, values, n);
}

// The YUV components as signed 32-bit sums; C++ division truncates toward
// zero, as the definition asks for the negative sums of U and V.
template <int kRed, int kGreen, int kBlue, int kOffset>
void YuvComponent(ImageRecord& image, std::size_t n) {
    uint8_t* __restrict red = image.red;
    uint8_t* __restrict green = image.green;
    uint8_t* __restrict blue = image.blue;
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t sum = kRed * static_cast<int32_t>(red[i]) +
                            kGreen * static_cast<int32_t>(green[i]) +
                            kBlue * static_cast<int32_t>(blue[i]);
        const auto value = static_cast<uint8_t>(sum / 1000 + kOffset);
        red[i] = value;
        green[i] = value;
        blue[i] = value;
    }
}

void HsvValue(ImageRecord& image, std::size_t n) {
    ByteTable table;
    for (int m = 0; m < 256; ++m) {
        const double largest = m / 255.0;
        table.entry[m] = static_cast<uint8_t>(largest * 255.0);
    }
    uint8_t* __restrict red = image.red;
    uint8_t* __restrict green = image.green;
    uint8_t* __restrict blue = image.blue;
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t value = table.entry[Largest(red[i], green[i], blue[i])];
        red[i] = value;
        green[i] = value;
        blue[i] = value;
    }
}

void HsvSaturation(ImageRecord& image, std::size_t n) {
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
    uint8_t* __restrict red = image.red;
    uint8_t* __restrict green = image.green;
    uint8_t* __restrict blue = image.blue;
    const uint8_t* entry = table.get();
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t r = red[i];
        const uint8_t g = green[i];
        const uint8_t b = blue[i];
        const uint8_t value = entry[Largest(r, g, b) * 256 + Smallest(r, g, b)];
        red[i] = value;
        green[i] = value;
        blue[i] = value;
    }
}

void HsvHue(ImageRecord& image, std::size_t n) {
    uint8_t* __restrict red = image.red;
    uint8_t* __restrict green = image.green;
    uint8_t* __restrict blue = image.blue;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = red[i] / 255.0;
        const double g = green[i] / 255.0;
        const double b = blue[i] / 255.0;
        const double rg = r > g ? r : g;
        const double high = rg > b ? rg : b;
        const double lowRg = r < g ? r : g;
        const double low = lowRg < b ? lowRg : b;
        const double d = high - low;
        // Later tests win: blue over green over red when channels share the maximum.
        const double numerator = b == high ? r - g : g == high ? b - r : g - b;
        const double offset = b == high ? 240.0 : g == high ? 120.0 : 0.0;
        const double divisor = d == 0.0 ? 1.0 : d;
        double hue = numerator * 60.0 / divisor + offset;
        hue = hue < 0.0 ? hue + 360.0 : hue;
        hue = d == 0.0 ? 0.0 : hue;
        const auto value = static_cast<uint8_t>(static_cast<int32_t>(hue * 255.0 / 360.0));
        red[i] = value;
        green[i] = value;
        blue[i] = value;
    }
}

}  // namespace

void ShowRgbComponent(ImageRecord& image, int32_t component) {
    const std::size_t n = PixelCount(image);
    if (n == 0 || component < 0 || component > 2) return;
    Broadcast(image, Plane(image, component), n);
}

void ShowCmyComponent(ImageRecord& image, int32_t component) {
    const std::size_t n = PixelCount(image);
    if (n == 0 || component < 0 || component > 2) return;
    uint8_t* __restrict source = Plane(image, component);
    for (std::size_t i = 0; i < n; ++i) source[i] = static_cast<uint8_t>(255 - source[i]);
    Broadcast(image, source, n);
}

void ShowYuvComponent(ImageRecord& image, int32_t component) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    switch (component) {
        case 0:
            YuvComponent<299, 587, 114, 0>(image, n);
            break;
        case 1:
            YuvComponent<-169, -331, 500, 127>(image, n);
            break;
        case 2:
            YuvComponent<500, -419, -81, 127>(image, n);
            break;
        default:
            break;
    }
}

void ShowHsvComponent(ImageRecord& image, int32_t component) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    switch (component) {
        case 0:
            HsvHue(image, n);
            break;
        case 1:
            HsvSaturation(image, n);
            break;
        case 2:
            HsvValue(image, n);
            break;
        default:
            break;
    }
}
