// Binarization compares bytes directly, which the compiler vectorises; gamma
// correction computes its 256 results once per call and maps the planes
// through that table.
#include "ops/binarize_gamma.h"

#include <cmath>
#include <initializer_list>

#include "ops/byte_table.h"
#include "ops/pixel_blocks.h"

namespace {

void BinarizePlane(uint8_t* __restrict plane, std::size_t n, uint8_t upper, uint8_t lower) {
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t v = plane[i];
        plane[i] = ((v >= lower) & (v <= upper)) ? 255 : 0;
    }
}

// Truncation toward zero into 0..255. Within that range it is the plain
// conversion; outside it (a negative gamma raises values above 1, or 0 to an
// infinite power) the conversion would be undefined.
uint8_t TruncateToByte(double value) {
    if (value >= 255.0) return 255;
    if (!(value > 0.0)) return 0;
    return static_cast<uint8_t>(value);
}

}  // namespace

void Binarize(ImageRecord& image, uint8_t upper, uint8_t lower, const WorkContext& work) {
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        for (uint8_t* plane : {image.red, image.green, image.blue})
            BinarizePlane(plane + i, count, upper, lower);
    });
}

void GammaCorrect(ImageRecord& image, double gamma, const WorkContext& work) {
    if (PixelCount(image) == 0 || gamma == 0.0) return;
    const double exponent = 1.0 / gamma;
    ByteTable table;
    for (int v = 0; v < 256; ++v) {
        const double x = v / 255.0;
        const double y = std::pow(x, exponent) * 255.0;
        table.entry[v] = TruncateToByte(y);
    }
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        for (uint8_t* plane : {image.red, image.green, image.blue})
            MapPlane(table, plane + i, plane + i, count);
    });
}
