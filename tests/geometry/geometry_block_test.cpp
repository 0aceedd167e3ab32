// A resize and a rotation computed block by block (ResizeSourceOf and
// ResizeBlock, RotateSourceOf and RotateBlock) give the bytes of the whole
// operation: every filter and interpolation, shrinking and enlarging, angles
// with a grown or a kept canvas, on blocks that do not divide the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "geometry/geometry.h"
#include "tests/support/test_images.h"

namespace {

// The pixels of rect of image as a record of their own.
template <class Rect>
TestImage Window(const ImageRecord& image, const Rect& rect) {
    // Works for the source rectangles of both ResizeSourceOf and RotateSourceOf, since it needs
    // nothing but x, y, width and height. The rectangle must lie inside image: the copy below does
    // not clip, so a row past the edge would read beyond the plane.
    TestImage part(rect.width, rect.height);
    for (int32_t y = 0; y < rect.height; ++y)
        for (int c = 0; c < 3; ++c)
            std::memcpy(part.record.PictureRow(c, y), image.PictureRow(c, rect.y + y) + rect.x,
                        static_cast<std::size_t>(rect.width));
    return part;
}

TEST(ResizeBlock, BlocksGiveTheBytesOfTheWholeResize) {
    // The wider the filter, the more source a block needs beyond its own area, so a rectangle cut
    // too tight shows up as a wrong byte at a block's border.
    const ResizeFilter filters[] = {ResizeFilter::kNearest, ResizeFilter::kBox,
                                    ResizeFilter::kBilinear, ResizeFilter::kBicubic,
                                    ResizeFilter::kLanczos};
    // From 77 x 53 these shrink both axes (30 x 20 by about 2.6), nearly halve them (38 x 26),
    // keep the width (77 x 13), enlarge both (200 x 120), and shrink one while enlarging the other
    // (61 x 151).
    const struct {
        int32_t width, height;
    } sizes[] = {{30, 20}, {38, 26}, {77, 13}, {200, 120}, {61, 151}};
    // Stays unchanged for the whole test, because the blocks are cut from it. The whole resize
    // works in place and so gets its own picture, built from the same size and seed.
    TestImage source = RandomImage(77, 53, 4);
    for (ResizeFilter filter : filters)
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message()
                         << static_cast<int>(filter) << " " << size.width << " x " << size.height);
            TestImage whole = RandomImage(77, 53, 4);
            Resize(whole.record, size.width, size.height, filter);
            // A result 30 wide splits by 7 into four blocks of 7 and one of 2, while 64 covers all
            // of 30 x 20 in a single block.
            for (const int32_t block : {7, 16, 64}) {
                for (int32_t y = 0; y < size.height; y += block)
                    for (int32_t x = 0; x < size.width; x += block) {
                        // The last block of a row or column is cut at the result's edge: at x = 28
                        // of 30 with blocks of 7, w is 2.
                        const int32_t w = std::min(block, size.width - x);
                        const int32_t h = std::min(block, size.height - y);
                        // The block is given in pixels of the result, the answer in pixels of the
                        // source. The full sizes go along because the scale follows from them and
                        // not from the block.
                        const ResizeBlockSource rect =
                            ResizeSourceOf(77, 53, size.width, size.height, filter, x, y, w, h);
                        // These bounds come before Window, which copies without checking. ASSERT
                        // leaves the test at once, so a bad rectangle is never read.
                        ASSERT_GE(rect.x, 0);
                        ASSERT_GE(rect.y, 0);
                        ASSERT_LE(rect.x + rect.width, 77);
                        ASSERT_LE(rect.y + rect.height, 53);
                        TestImage part = Window(source.record, rect);
                        // part goes in holding the source rectangle and comes out holding the
                        // finished block. The full sizes, filter and block must be the ones given
                        // to ResizeSourceOf, or the taps would not match the pixels that were cut
                        // out.
                        ResizeBlock(part.record, 77, 53, size.width, size.height, filter, x, y, w,
                                    h, WorkContext{3});
                        // The size is settled before the bytes are compared, as the loop below
                        // reads w bytes from h rows of part.
                        ASSERT_EQ(part.record.Width(), w);
                        ASSERT_EQ(part.record.Height(), h);
                        // Row r of the block is row y + r of the whole, starting at column x. The
                        // bytes must be equal, with no tolerance, so that blocks can be joined
                        // without a seam.
                        for (int32_t r = 0; r < h; ++r)
                            for (int c = 0; c < 3; ++c)
                                ASSERT_EQ(std::memcmp(part.record.PictureRow(c, r),
                                                      whole.record.PictureRow(c, y + r) + x,
                                                      static_cast<std::size_t>(w)),
                                          0)
                                    << "block at " << x << "," << y << " row " << r;
                    }
            }
        }
}

// True when block (x, y) of part holds the pixels of whole there.
testing::AssertionResult SameBlock(const ImageRecord& part, const ImageRecord& whole, int32_t x,
                                   int32_t y) {
    // The area compared is the size of part, so the caller first checks that it is w x h; the
    // block must also lie inside whole. The first differing row ends the search, and its place and
    // plane go into the message.
    for (int32_t r = 0; r < part.Height(); ++r)
        for (int c = 0; c < 3; ++c)
            if (std::memcmp(part.PictureRow(c, r), whole.PictureRow(c, y + r) + x,
                            static_cast<std::size_t>(part.Width())) != 0)
                return testing::AssertionFailure()
                       << "block at " << x << "," << y << " row " << r << " plane " << c;
    return testing::AssertionSuccess();
}

TEST(RotateBlock, BlocksGiveTheBytesOfTheWholeRotation) {
    // These reach further and further around a mapped point, so the source rectangle has to grow
    // with them.
    const Interpolation interpolations[] = {Interpolation::kNearest, Interpolation::kBilinear,
                                            Interpolation::kBicubic};
    // 90 with a kept canvas is a case of its own: the turned picture is 43 wide on a canvas of 71,
    // which leaves blocks at the sides with nothing but background.
    const struct {
        double degrees;
        bool keep;
    } angles[] = {{15, false}, {-30, false}, {12.5, true}, {200, false}, {90, true},
                  {45, false}, {90, false},  {-90, false}, {180, false}};
    TestImage source = RandomImage(71, 43, 6);
    for (Interpolation interpolation : interpolations)
        for (const auto& angle : angles) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(interpolation) << " "
                                            << angle.degrees << (angle.keep ? " keep" : ""));
            // The three background values differ, so a mix-up of planes would show in the corners.
            const RotationSpec rotation = {angle.degrees, interpolation, angle.keep, {10, 200, 30}};
            TestImage whole = RandomImage(71, 43, 6);
            RotateByAngle(whole.record, rotation);
            // Read after the rotation, since a grown canvas has a new size: 71 x 43 at 15 degrees
            // becomes 80 x 60.
            const int32_t width = whole.record.Width(), height = whole.record.Height();
            // 300 is larger than any canvas here, whose sides stay within the diagonal of about
            // 83, so that round computes the result as one block.
            for (const int32_t block : {5, 16, 300}) {
                for (int32_t y = 0; y < height; y += block)
                    for (int32_t x = 0; x < width; x += block) {
                        const int32_t w = std::min(block, width - x);
                        const int32_t h = std::min(block, height - y);
                        const RotateBlockSource rect = RotateSourceOf(71, 43, rotation, x, y, w, h);
                        // A block may see no source at all: at 15 degrees the 5 x 5 block at (0,
                        // 0) maps to x between about -10.3 and -5.4. The rectangle must still hold
                        // a pixel, because Window makes an image of that size.
                        ASSERT_GE(rect.width, 1);
                        ASSERT_GE(rect.height, 1);
                        ASSERT_LE(rect.x + rect.width, 71);
                        ASSERT_LE(rect.y + rect.height, 43);
                        TestImage part = Window(source.record, rect);
                        // As with the resize, part changes from source rectangle to finished
                        // block, and the rotation and block must be those given to RotateSourceOf.
                        // The full 71 x 43 is needed to find the centre of the turn.
                        RotateBlock(part.record, 71, 43, rotation, x, y, w, h, WorkContext{2});
                        ASSERT_EQ(part.record.Width(), w);
                        ASSERT_EQ(part.record.Height(), h);
                        ASSERT_TRUE(SameBlock(part.record, whole.record, x, y));
                    }
            }
        }
}

}  // namespace
