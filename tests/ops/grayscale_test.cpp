// The five grayscale conversions: worked values, and the fast forms against
// the plain formulas (HDTV on every colour).
#include "ops/grayscale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/test_images.h"

namespace {

// Checks the grayscale operations first on colours with known results, then against plain
// per-pixel formulas on random images, and for NTSC and HDTV on every colour. The operations
// change a record in place, so the tests keep the source and work on copies. Most comparisons run
// inside ForEachSimdForm, which makes the fast forms answer to the same expected values.
struct GrayCase {
    Rgb colour;
    int average, midValue, green, ntsc, hdtv;
};

// The divisions drop the fraction. For (10, 20, 31) the average is 61 / 3 = 20, the middle value
// (31 + 10) / 2 = 20, and NTSC 18264 / 1000 = 18.
const GrayCase kGrayCases[] = {
    {{255, 255, 255}, 255, 255, 255, 255, 254}, {{0, 0, 0}, 0, 0, 0, 0, 0},
    {{255, 0, 0}, 85, 127, 0, 76, 128},         {{0, 255, 0}, 85, 127, 255, 149, 217},
    {{0, 0, 255}, 85, 127, 0, 29, 76},          {{1, 1, 0}, 0, 0, 1, 0, 0},
    {{10, 20, 31}, 20, 20, 20, 18, 19},
};

using GrayOp = void (*)(ImageRecord&, const WorkContext&);

// Runs op on a single pixel. The three planes must come out equal, so that the red value can speak
// for the whole pixel.
uint8_t GrayOf(GrayOp op, Rgb colour) {
    TestImage image(1, 1, {colour});
    op(image.record, {});
    EXPECT_EQ(image.record.red[0], image.record.green[0]);
    EXPECT_EQ(image.record.red[0], image.record.blue[0]);
    return image.record.red[0];
}

TEST(Grayscale, WorkedValues) {
    ForEachSimdForm([&] {
        for (const GrayCase& c : kGrayCases) {
            SCOPED_TRACE(testing::Message() << c.colour);
            EXPECT_EQ(GrayOf(GrayscaleAverage, c.colour), c.average);
            EXPECT_EQ(GrayOf(GrayscaleMidValue, c.colour), c.midValue);
            EXPECT_EQ(GrayOf(GrayscaleGreen, c.colour), c.green);
            EXPECT_EQ(GrayOf(GrayscaleNtsc, c.colour), c.ntsc);
            EXPECT_EQ(GrayOf(GrayscaleHdtv, c.colour), c.hdtv);
        }
    });
}

// For r = g = b = v the integer formulas give v exactly: 3v / 3, 2v / 2 and 1000v / 1000. In HDTV
// the exponents multiply to 2.2 * 0.454545 = 0.999999, so from 2 up the result lies just under v
// and is cut to v - 1; 0 and 1 stay.
TEST(Grayscale, GrayPixelsKeepTheirValueExceptHdtvLowersFromTwoUp) {
    TestImage grays(256, 1);
    for (int v = 0; v < 256; ++v) grays.Set(v, {uint8_t(v), uint8_t(v), uint8_t(v)});
    for (GrayOp op : {GrayscaleAverage, GrayscaleMidValue, GrayscaleGreen, GrayscaleNtsc}) {
        TestImage image(grays);
        op(image.record, {});
        EXPECT_TRUE(SamePixels(image, grays));
    }
    TestImage image(grays);
    GrayscaleHdtv(image.record);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(image.At(v).r, v < 2 ? v : v - 1) << "gray " << v;
}

// Each run cuts the fraction anew: 200 becomes 199, then 198. The operation is therefore not
// idempotent on gray pictures.
TEST(Grayscale, HdtvRunTwiceLowersGrayAgain) {
    TestImage image(1, 1, {{200, 200, 200}});
    GrayscaleHdtv(image.record);
    GrayscaleHdtv(image.record);
    EXPECT_EQ(image.At(0), (Rgb{198, 198, 198}));
}

TEST(Grayscale, LeavesHeadersAlone) {
    TestImage image = RandomImage(7, 3, 1);
    // A size that does not fit this picture, so an operation that recomputed the header would be
    // noticed.
    image.record.fileHeader.bfSize = 1234;
    const BmpInfoHeader before = image.record.infoHeader;
    for (GrayOp op :
         {GrayscaleAverage, GrayscaleMidValue, GrayscaleGreen, GrayscaleNtsc, GrayscaleHdtv}) {
        op(image.record, {});
        EXPECT_EQ(image.record.fileHeader.bfSize, 1234U);
        EXPECT_EQ(std::memcmp(&image.record.infoHeader, &before, sizeof before), 0);
    }
}

// The formulas as written, one pixel at a time.
Rgb Gray(int v) {
    return {uint8_t(v), uint8_t(v), uint8_t(v)};
}
Rgb PlainAverage(Rgb c) {
    return Gray((int32_t{c.r} + c.g + c.b) / 3);
}
Rgb PlainMidValue(Rgb c) {
    const int32_t high = std::max({c.r, c.g, c.b});
    const int32_t low = std::min({c.r, c.g, c.b});
    return Gray((high + low) / 2);
}
Rgb PlainGreen(Rgb c) {
    return Gray(c.g);
}
Rgb PlainNtsc(Rgb c) {
    // The weights add up to 1000, so white gives 255000 / 1000 = 255 and no sum leaves the 32-bit
    // range.
    return Gray((299 * int32_t{c.r} + 587 * int32_t{c.g} + 114 * int32_t{c.b}) / 1000);
}
Rgb PlainHdtv(Rgb c) {
    const double b = c.b, r = c.r, g = c.g;
    // The terms are added in the order blue, red, green. Floating-point sums depend on their
    // order, and because the result is truncated, a tiny difference near a whole number can change
    // the gray value by one.
    double t = std::pow(b, 2.2) * 0.07133;
    t = std::pow(r, 2.2) * 0.222015 + t;
    t = std::pow(g, 2.2) * 0.706655 + t;
    return Gray(static_cast<int>(std::pow(t, 0.454545)));
}

TEST(Grayscale, FastFormsMatchThePlainFormulasOnRandomImages) {
    ForEachSimdForm([&] {
        struct Pair {
            GrayOp op;
            Rgb (*plain)(Rgb);
        };
        for (const Pair& pair :
             {Pair{GrayscaleAverage, PlainAverage}, Pair{GrayscaleMidValue, PlainMidValue},
              Pair{GrayscaleGreen, PlainGreen}, Pair{GrayscaleNtsc, PlainNtsc},
              Pair{GrayscaleHdtv, PlainHdtv}}) {
            for (auto [w, h] : ReferenceSizes()) {
                const TestImage source = RandomImage(w, h, uint32_t(w * 1000 + h));
                // A fresh copy for each operation, since the untouched source is still needed to
                // compute the expected picture.
                TestImage image(source);
                pair.op(image.record, {});
                EXPECT_TRUE(SamePixels(image, MapPixels(source, pair.plain))) << w << " x " << h;
            }
        }
    });
}

TEST(Grayscale, NtscMatchesThePlainFormulaOnEveryColour) {
    const TestImage source = EveryColourImage();
    // Computed once, outside the loop over the forms, because the expected picture is the same for
    // each of them.
    const TestImage expected = MapPixels(source, PlainNtsc);
    ForEachSimdForm([&] {
        TestImage image(source);
        GrayscaleNtsc(image.record);
        EXPECT_TRUE(SamePixels(image, expected));
    });
}

// The threshold search replaces pow(t, 0.454545) per pixel; every form of
// it must agree with the formula on every colour there is.
TEST(Grayscale, HdtvMatchesThePlainFormulaOnEveryColour) {
    const TestImage source = EveryColourImage();
    const TestImage expected = MapPixels(source, PlainHdtv);
    ForEachSimdForm([&] {
        TestImage image(source);
        GrayscaleHdtv(image.record);
        EXPECT_TRUE(SamePixels(image, expected));
    });
}

TEST(Grayscale, ImageWithoutPixelsIsLeftAlone) {
    // After ResetImage the record has no planes, so an operation must neither read through the
    // null pointers nor allocate anything.
    ImageRecord empty;
    ResetImage(empty);
    for (GrayOp op :
         {GrayscaleAverage, GrayscaleMidValue, GrayscaleGreen, GrayscaleNtsc, GrayscaleHdtv}) {
        op(empty, {});
        EXPECT_EQ(empty.red, nullptr);
    }
}

}  // namespace
