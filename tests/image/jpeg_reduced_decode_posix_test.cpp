// The reduced JPEG decode against the whole decode reduced the same way:
// each pixel of a picture decoded at 1 / d of the size is close to the mean
// of the d x d block of the whole decode that it stands for (the blocks lie
// on the stored picture's grid, so a mirrored or turned side has its part
// block at the start), for every kind of JPEG the decoder reads and every
// EXIF turn; the size is rounded up, a reduction of 1 (or one not offered)
// is the whole decode, and the zoom picks the largest reduction that needs
// no enlarging.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "codecs/codec_posix.h"
#include "image/memory.h"
#include "tests/image/format_fixtures.h"
#include "tests/image/test_support.h"

namespace {

using test_support::ScopedImage;

// The EXIF orientations whose upright x (then y) runs against the stored grid.
bool XReversed(int orientation) {
    return orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
}
bool YReversed(int orientation) {
    return orientation == 3 || orientation == 4 || orientation == 7 || orientation == 8;
}

// The upright coordinates [first, last) of reduced index i along a side of
// `length` pixels: blocks of d from the start, or from the end when the side
// runs against the stored grid.
void BlockSpan(int32_t i, int32_t length, int32_t d, bool reversed, int32_t& first, int32_t& last) {
    if (!reversed) {
        first = i * d;
        last = std::min(length, first + d);
        return;
    }
    const int32_t blocks = (length + d - 1) / d;
    const int32_t stored = blocks - 1 - i;  // the block's index from the end
    last = length - stored * d;
    first = std::max(0, last - d);
}

// The whole decode reduced by d: each pixel the rounded mean of its block.
void BoxReduced(const ImageRecord& whole, int32_t d, int orientation, ImageRecord& reduced) {
    const int32_t w = whole.Width(), h = whole.Height();
    const int32_t rw = (w + d - 1) / d, rh = (h + d - 1) / d;
    ResetImage(reduced);
    SetImageSize(reduced, rw, rh);
    const std::size_t n = PixelCount(reduced);
    reduced.red = AllocateBytes(n);
    reduced.green = AllocateBytes(n);
    reduced.blue = AllocateBytes(n);
    for (int c = 0; c < 3; ++c)
        for (int32_t by = 0; by < rh; ++by)
            for (int32_t bx = 0; bx < rw; ++bx) {
                int32_t x0, x1, y0, y1;
                BlockSpan(bx, w, d, XReversed(orientation), x0, x1);
                BlockSpan(by, h, d, YReversed(orientation), y0, y1);
                long sum = 0;
                for (int32_t y = y0; y < y1; ++y)
                    for (int32_t x = x0; x < x1; ++x) sum += whole.PictureRow(c, y)[x];
                const long count = static_cast<long>(x1 - x0) * (y1 - y0);
                reduced.PictureRow(c, by)[bx] = static_cast<uint8_t>((sum + count / 2) / count);
            }
}

// The scaled inverse transforms are not box filters: on these smooth
// fixtures the two agree within a mean of 1.3 levels and 7 at most, on the
// photo's sharp edges up to about 50 levels off with a mean under 0.5. A
// block out of place on the grid costs a mean of 2 to 12.
constexpr double kMeanTolerance = 1.5;
constexpr int kSmoothMaxTolerance = 8;
constexpr int kPhotoMaxTolerance = 64;

struct Fixture {
    const char* stem;
    int orientation;
    int maxTolerance = kSmoothMaxTolerance;
};

TEST(JpegReducedDecode, IsTheWholeDecodeReducedTheSameWayForEveryKindAndTurn) {
    const Fixture fixtures[] = {{"jpeg-baseline-420", 1},
                                {"jpeg-baseline-444", 1},
                                {"jpeg-gray", 1},
                                {"jpeg-cmyk", 1},
                                {"jpeg-progressive", 1},
                                {"jpeg-orientation-2", 2},
                                {"jpeg-orientation-3", 3},
                                {"jpeg-orientation-4", 4},
                                {"jpeg-orientation-5", 5},
                                {"jpeg-orientation-6", 6},
                                {"jpeg-orientation-7", 7},
                                {"jpeg-orientation-8", 8},
                                {"phone-orientation-6", 6, kPhotoMaxTolerance}};
    for (const Fixture& fixture : fixtures) {
        const std::vector<uint8_t> bytes =
            format_fixtures::Bytes(fixture.stem + std::string(".jpg"));
        ScopedImage whole;
        ASSERT_EQ(DecodeJpeg(*whole, bytes.data(), bytes.size()), kImageDecoded) << fixture.stem;
        for (const int32_t d : {2, 4, 8}) {
            SCOPED_TRACE(std::string(fixture.stem) + " / " + std::to_string(d));
            ScopedImage reduced, expected;
            ASSERT_EQ(DecodeJpegReduced(*reduced, bytes.data(), bytes.size(), d), kImageDecoded);
            BoxReduced(*whole, d, fixture.orientation, *expected);
            ASSERT_EQ(reduced->Width(), expected->Width());
            ASSERT_EQ(reduced->Height(), expected->Height());
            const format_fixtures::Difference difference =
                format_fixtures::Compare(*reduced, *expected);
            EXPECT_LE(difference.mean, kMeanTolerance);
            EXPECT_LE(difference.max, fixture.maxTolerance);
        }
    }
}

TEST(JpegReducedDecode, ReductionOfOneOrOneNotOfferedIsTheWholeDecode) {
    const std::vector<uint8_t> bytes = format_fixtures::Bytes("jpeg-orientation-6.jpg");
    ScopedImage whole;
    ASSERT_EQ(DecodeJpeg(*whole, bytes.data(), bytes.size()), kImageDecoded);
    for (const int reduction : {1, 0, 3, 16, -2}) {
        ScopedImage same;
        ASSERT_EQ(DecodeJpegReduced(*same, bytes.data(), bytes.size(), reduction), kImageDecoded);
        EXPECT_EQ(format_fixtures::Compare(*same, *whole).max, 0) << reduction;
        EXPECT_EQ(same->Width(), whole->Width()) << reduction;
    }
}

TEST(JpegReducedDecode, ABrokenFileIsRefusedAtEveryReduction) {
    std::vector<uint8_t> bytes = format_fixtures::Bytes("jpeg-baseline-444.jpg");
    bytes.resize(bytes.size() / 2);
    for (const int reduction : {1, 2, 8}) {
        ScopedImage image;
        EXPECT_EQ(DecodeJpegReduced(*image, bytes.data(), bytes.size(), reduction), kImageRefused)
            << reduction;
        EXPECT_EQ(image->red, nullptr);
    }
}

TEST(JpegReductionForZoom, IsTheLargestThatNeedsNoEnlarging) {
    const struct {
        double zoom;
        int reduction;
    } cases[] = {{0.05, 8}, {0.125, 8}, {0.126, 4}, {0.25, 4}, {0.3, 2},
                 {0.5, 2},  {0.51, 1},  {1.0, 1},   {4.0, 1}};
    for (const auto& c : cases) EXPECT_EQ(JpegReductionForZoom(c.zoom), c.reduction) << c.zoom;
}

}  // namespace
