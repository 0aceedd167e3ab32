// A resize computed block by block (ResizeSourceOf, ResizeBlock) gives the
// bytes of the whole Resize, for every filter, shrinking and enlarging, on
// blocks that do not divide the result, and with one side kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "geometry/geometry.h"
#include "tests/support/test_images.h"

namespace {

// The pixels of rect of image as a record of their own.
TestImage Window(const ImageRecord& image, const ResizeBlockSource& rect) {
    // The part has exactly the size of rect, so pixel (0, 0) of it is pixel (rect.x, rect.y) of
    // image. The copy goes row by row through PictureRow because the two records differ in width.
    TestImage part(rect.width, rect.height);
    for (int32_t y = 0; y < rect.height; ++y)
        for (int c = 0; c < 3; ++c)
            std::memcpy(part.record.PictureRow(c, y), image.PictureRow(c, rect.y + y) + rect.x,
                        static_cast<std::size_t>(rect.width));
    return part;
}

TEST(ResizeBlock, BlocksGiveTheBytesOfTheWholeResize) {
    const ResizeFilter filters[] = {ResizeFilter::kNearest, ResizeFilter::kBox,
                                    ResizeFilter::kBilinear, ResizeFilter::kBicubic,
                                    ResizeFilter::kLanczos};
    // From 77 x 53 these shrink both sides, keep the width (77 x 13), enlarge both (200 x 120),
    // and shrink one side while enlarging the other (61 x 151).
    const struct {
        int32_t width, height;
    } sizes[] = {{30, 20}, {38, 26}, {77, 13}, {200, 120}, {61, 151}};
    // Drawn with the same size and seed as whole below, so both start from equal pixels. This one
    // is never resized; the windows are cut from it.
    TestImage source = RandomImage(77, 53, 4);
    for (ResizeFilter filter : filters)
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(filter) << " " << size.width
                                            << " x " << size.height);
            // Drawn afresh for each size, since Resize replaces the picture in its record.
            TestImage whole = RandomImage(77, 53, 4);
            Resize(whole.record, size.width, size.height, filter);
            for (const int32_t block : {7, 16, 64}) {
                for (int32_t y = 0; y < size.height; y += block)
                    for (int32_t x = 0; x < size.width; x += block) {
                        // Blocks at the right and bottom edges are cut to what is left: 30 wide in
                        // blocks of 7 ends with x 28 and w 2. Blocks of 64 cover the 30 x 20
                        // result in one piece.
                        const int32_t w = std::min(block, size.width - x);
                        const int32_t h = std::min(block, size.height - y);
                        const ResizeBlockSource rect = ResizeSourceOf(
                            77, 53, size.width, size.height, filter, x, y, w, h);
                        // The rectangle has to lie inside the source before Window copies from it,
                        // or the memcpy would read outside the planes.
                        ASSERT_GE(rect.x, 0);
                        ASSERT_GE(rect.y, 0);
                        ASSERT_LE(rect.x + rect.width, 77);
                        ASSERT_LE(rect.y + rect.height, 53);
                        TestImage part = Window(source.record, rect);
                        // The part goes in as a window of the source and comes out as the w x h
                        // block. The sizes, filter and block position must be those given to
                        // ResizeSourceOf, as they tell which source pixels the window holds.
                        ResizeBlock(part.record, 77, 53, size.width, size.height, filter, x, y, w,
                                    h, WorkContext{3});
                        // The size is settled first, because the comparison below reads w bytes
                        // from each of h rows.
                        ASSERT_EQ(part.record.Width(), w);
                        ASSERT_EQ(part.record.Height(), h);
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

}  // namespace
