// Colour component views: worked values, and the table and select forms
// against the plain branching HSV definition on every colour.
#include "ops/color_views.h"

#include <gtest/gtest.h>

#include "tests/support/test_images.h"

namespace {

using ViewOp = void (*)(ImageRecord&, int32_t, const WorkContext&);

// Runs one view on a single pixel and returns the gray value it leaves. The two checks make sure
// that all three planes got the same value, so returning red stands for the whole pixel.
uint8_t ViewOf(ViewOp op, int32_t component, Rgb colour) {
    TestImage image(1, 1, {colour});
    op(image.record, component, {});
    EXPECT_EQ(image.record.red[0], image.record.green[0]);
    EXPECT_EQ(image.record.red[0], image.record.blue[0]);
    return image.record.red[0];
}

// The index into each array is the component number passed to the view. All results are scaled to
// bytes: hue maps 360 degrees to 255, and U and V are shifted up by 127 so that gray gives 127.
struct ViewCase {
    Rgb colour;
    int rgb[3], cmy[3], yuv[3], hsv[3];
};

// For (200, 100, 50), hue is 50 * 60 / 150 = 20 degrees, which scales to 14.17 and is cut to 14;
// saturation is 150 / 200 * 255 = 191.25, cut to 191. U is -41900 / 1000 = -41, plus 127 = 86.
const ViewCase kViewCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {0, 127, 127}, {0, 0, 0}},
    {{77, 77, 77}, {77, 77, 77}, {178, 178, 178}, {77, 127, 127}, {0, 0, 77}},
    {{255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 127, 127}, {0, 0, 255}},
    {{255, 0, 0}, {255, 0, 0}, {0, 255, 255}, {76, 84, 254}, {0, 255, 255}},
    {{0, 255, 0}, {0, 255, 0}, {255, 0, 255}, {149, 43, 21}, {85, 255, 255}},
    {{0, 0, 255}, {0, 0, 255}, {255, 255, 0}, {29, 254, 107}, {170, 255, 255}},
    {{255, 255, 0}, {255, 255, 0}, {0, 0, 255}, {225, 0, 147}, {42, 255, 255}},
    {{0, 255, 255}, {0, 255, 255}, {255, 0, 0}, {178, 170, 0}, {127, 255, 255}},
    {{255, 0, 255}, {255, 0, 255}, {0, 255, 0}, {105, 211, 233}, {212, 255, 255}},
    {{200, 100, 50}, {200, 100, 50}, {55, 155, 205}, {124, 86, 181}, {14, 191, 200}},
    // Truncation toward zero of negative sums: -1257 / 1000 is -1, not -2.
    {{0, 3, 0}, {0, 3, 0}, {255, 252, 255}, {1, 127, 126}, {85, 255, 3}},
};

TEST(ColorViews, WorkedValues) {
    ForEachSimdForm([&] {
        for (const ViewCase& c : kViewCases) {
            // The trace adds the colour to failures reported from inside ViewOf as well, which do
            // not know which table row they belong to.
            SCOPED_TRACE(testing::Message() << c.colour);
            for (int32_t k = 0; k < 3; ++k) {
                EXPECT_EQ(ViewOf(ShowRgbComponent, k, c.colour), c.rgb[k]) << "RGB " << k;
                EXPECT_EQ(ViewOf(ShowCmyComponent, k, c.colour), c.cmy[k]) << "CMY " << k;
                EXPECT_EQ(ViewOf(ShowYuvComponent, k, c.colour), c.yuv[k]) << "YUV " << k;
                EXPECT_EQ(ViewOf(ShowHsvComponent, k, c.colour), c.hsv[k]) << "HSV " << k;
            }
        }
    });
}

// Orange lies at 128 * 60 / 255 = 30.1 degrees, which scales to 21.3. The trace of blue makes the
// hue slightly negative, -0.24 degrees; it has to wrap to 359.76 and give 254, near the top of the
// range, instead of 0.
TEST(ColorViews, HueOfOrangeAndOfRedWithATraceOfBlue) {
    EXPECT_EQ(ViewOf(ShowHsvComponent, 0, {255, 128, 0}), 21);
    EXPECT_EQ(ViewOf(ShowHsvComponent, 0, {255, 0, 1}), 254);
}

// The component numbers just outside the valid range on both sides, and one far outside, must
// leave every pixel as it was.
TEST(ColorViews, ComponentOutsideZeroToTwoLeavesTheImageUnchanged) {
    const TestImage source = RandomImage(5, 4, 9);
    for (ViewOp op : {ShowRgbComponent, ShowCmyComponent, ShowYuvComponent, ShowHsvComponent}) {
        for (int32_t component : {-1, 3, 1000}) {
            TestImage image(source);
            op(image.record, component, {});
            EXPECT_TRUE(SamePixels(image, source)) << component;
        }
    }
}

TEST(ColorViews, SecondRunOfAViewOnItsGrayResult) {
    const TestImage source = RandomImage(31, 9, 10);
    // The first run leaves gray pixels, where r = g = b. On gray the Y weights add up to 1000 and
    // return v, the U and V weights cancel to 0 and leave 127, and hue and saturation are 0.
    struct Repeat {
        ViewOp op;
        int32_t component;
        int fixed;  // -1: a second run changes nothing; -2: a second run gives back v
    };
    for (const Repeat& r : {Repeat{ShowRgbComponent, 0, -1}, Repeat{ShowYuvComponent, 0, -1},
                            Repeat{ShowHsvComponent, 2, -1}, Repeat{ShowCmyComponent, 1, -2},
                            Repeat{ShowYuvComponent, 1, 127}, Repeat{ShowYuvComponent, 2, 127},
                            Repeat{ShowHsvComponent, 0, 0}, Repeat{ShowHsvComponent, 1, 0}}) {
        TestImage once(source);
        r.op(once.record, r.component, {});
        TestImage twice(once);
        r.op(twice.record, r.component, {});
        for (std::size_t i = 0; i < twice.size(); ++i) {
            const uint8_t v = once.At(i).r;
            // Here v is the result of the first run. For the CMY view a source green of 40 gives
            // 215 and then 255 - 215 = 40, the source value again.
            const int expected = r.fixed == -1 ? v : r.fixed == -2 ? 255 - v : r.fixed;
            ASSERT_EQ(twice.At(i).r, expected) << "pixel " << i << ", component " << r.component;
        }
    }
}

// The HSV definition as written, with its branches.
Rgb PlainHsv(Rgb c, int component) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    double h = 0, s = 0, v = 0;
    // Black skips the division by high and keeps hue, saturation and value at 0.
    if (high != 0) {
        v = high;
        const double d = high - low;
        s = d / high;
        // Saturation is 0 exactly when d is 0, so this test also keeps gray from dividing by zero
        // in the hue formulas.
        if (s != 0) {
            // These are separate tests, so on a tie for the highest channel the last match wins.
            // The tied formulas agree up to a full turn: magenta gives -60 from red, then 300 from
            // blue.
            if (r == high) h = (g - b) * 60.0 / d;
            if (g == high) h = (b - r) * 60.0 / d + 120.0;
            if (b == high) h = (r - g) * 60.0 / d + 240.0;
            // Only the red formula can go below zero, when blue exceeds green; the green one
            // starts at 60 degrees and the blue one at 180.
            if (h < 0) h += 360.0;
        }
    }
    const double scaled[3] = {h * 255.0 / 360.0, s * 255.0, v * 255.0};
    // The conversion to int truncates: cyan has hue 180, which scales to 127.5 and becomes 127.
    const auto value = static_cast<uint8_t>(static_cast<int>(scaled[component]));
    return {value, value, value};
}

TEST(ColorViews, HsvMatchesThePlainDefinitionOnEveryColour) {
    ForEachSimdForm([&] {
        const TestImage source = EveryColourImage();
        for (int component = 0; component < 3; ++component) {
            // Each view overwrites all three planes with gray, so every component needs a fresh
            // copy of the colours.
            TestImage image(source);
            ShowHsvComponent(image.record, component);
            EXPECT_TRUE(SamePixels(
                image, MapPixels(source, [component](Rgb c) { return PlainHsv(c, component); })))
                << "component " << component;
        }
    });
}

// Each quotient is truncated toward zero before 127 is added; moving the 127 inside the division
// would change negative sums. For (0, 3, 0), V is -1 + 127 = 126, while (127000 - 1257) / 1000
// would give 125. U and V sums stay within -127500..127500, so the results lie in 0..254 and fit a
// byte.
Rgb PlainYuv(Rgb c, int component) {
    const int32_t r = c.r, g = c.g, b = c.b;
    const int32_t values[3] = {(299 * r + 587 * g + 114 * b) / 1000,
                               (500 * b - 331 * g - 169 * r) / 1000 + 127,
                               (500 * r - 419 * g - 81 * b) / 1000 + 127};
    const auto v = static_cast<uint8_t>(values[component]);
    return {v, v, v};
}

TEST(ColorViews, EveryViewMatchesThePlainFormulaOnRandomImagesOfManySizes) {
    ForEachSimdForm([&] {
        for (auto [w, h] : ReferenceSizes()) {
            const TestImage source = RandomImage(w, h, uint32_t(3 * w + h));
            for (int component = 0; component < 3; ++component) {
                // Picks the source channel that the RGB view shows and the CMY view inverts:
                // component 0 is red or cyan, 1 green or magenta, 2 blue or yellow.
                auto channel = [component](Rgb c) {
                    return component == 0 ? c.r : component == 1 ? c.g : c.b;
                };
                // Four separate copies keep one view's gray output from becoming the next view's
                // input.
                TestImage rgb(source), cmy(source), yuv(source), hsv(source);
                ShowRgbComponent(rgb.record, component);
                ShowCmyComponent(cmy.record, component);
                ShowYuvComponent(yuv.record, component);
                ShowHsvComponent(hsv.record, component);
                EXPECT_TRUE(SamePixels(rgb, MapPixels(source, [&](Rgb c) {
                                           const uint8_t v = channel(c);
                                           return Rgb{v, v, v};
                                       })));
                EXPECT_TRUE(SamePixels(cmy, MapPixels(source, [&](Rgb c) {
                                           const auto v = uint8_t(255 - channel(c));
                                           return Rgb{v, v, v};
                                       })));
                EXPECT_TRUE(SamePixels(
                    yuv, MapPixels(source, [&](Rgb c) { return PlainYuv(c, component); })));
                EXPECT_TRUE(SamePixels(
                    hsv, MapPixels(source, [&](Rgb c) { return PlainHsv(c, component); })));
            }
        }
    });
}

// Covering every colour catches a faster form of the division by 1000 that is off by one for only
// a few sums, which random images could miss.
TEST(ColorViews, YuvOnEveryColourMatchesThePlainFormula) {
    ForEachSimdForm([&] {
        const TestImage source = EveryColourImage();
        for (int component = 0; component < 3; ++component) {
            TestImage image(source);
            ShowYuvComponent(image.record, component);
            EXPECT_TRUE(SamePixels(
                image, MapPixels(source, [component](Rgb c) { return PlainYuv(c, component); })));
        }
    });
}

TEST(ColorViews, ImageWithoutPixelsIsLeftAlone) {
    ImageRecord empty;
    ResetImage(empty);
    // All twelve combinations run on the same record with null planes; red must still be null
    // afterwards, so no view may allocate one.
    for (ViewOp op : {ShowRgbComponent, ShowCmyComponent, ShowYuvComponent, ShowHsvComponent})
        for (int32_t component = 0; component < 3; ++component) op(empty, component, {});
    EXPECT_EQ(empty.red, nullptr);
}

}  // namespace
