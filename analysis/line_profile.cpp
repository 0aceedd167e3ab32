// The line and column profiles (line_profile.h).
//
// The points follow numpy.linspace, which profile_line uses: point i is
// start + i * step with step = (end - start) / (N - 1), and the last point
// is the end itself, so that both ends are exact.
#include "analysis/line_profile.h"

#include <algorithm>
#include <cmath>

#include "analysis/object_table.h"
#include "ops/grayscale.h"

namespace {

// Samples a picture along a line or averages it down the columns of a rectangle, and writes either
// result as CSV. LineProfile places the points, gets the neighbours of each from CornerOf and
// blends them with Bilinear, once per plane and once for gray. ColumnProfile sums whole pixels
// without interpolation. Both return an empty vector for positions outside the image, which the
// CSV functions turn into a header line alone.
struct Corner {
    int32_t low, high;  // the two neighbouring centres (equal at the last one)
    double weight;      // of high
};

// x's two nearest pixel centres in [0, size) and the weight of the higher.
Corner CornerOf(double x, int32_t size) {
    int32_t low = static_cast<int32_t>(std::floor(x));
    // Capping low at size - 2 keeps high inside the picture. With size 5, x = 4 gives low 3, high
    // 4 and weight 1; with size 1 both are 0.
    low = std::clamp(low, 0, std::max(0, size - 2));
    const int32_t high = std::min(low + 1, size - 1);
    return {low, high, x - low};
}

// Index 3 stands for gray, worked out from the pixel's three bytes, so gray is converted before it
// is interpolated.
double Value(const ImageRecord& image, int c, int32_t x, int32_t y) {
    const std::size_t i = image.PictureRowStart(y) + static_cast<std::size_t>(x);
    if (c < 3) return image.Plane(c)[i];
    return NtscGrayOf(image.red[i], image.green[i], image.blue[i]);
}

double Bilinear(const ImageRecord& image, int c, const Corner& cx, const Corner& cy) {
    const double top = Value(image, c, cx.low, cy.low) * (1 - cx.weight) +
                       Value(image, c, cx.high, cy.low) * cx.weight;
    const double bottom = Value(image, c, cx.low, cy.high) * (1 - cx.weight) +
                          Value(image, c, cx.high, cy.high) * cx.weight;
    return top * (1 - cy.weight) + bottom * cy.weight;
}

bool Inside(const ImageRecord& image, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < image.Width() && y < image.Height();
}

}  // namespace

std::vector<ProfileSample> LineProfile(const ImageRecord& image, int32_t x1, int32_t y1, int32_t x2,
                                       int32_t y2) {
    std::vector<ProfileSample> samples;
    if (!Inside(image, x1, y1) || !Inside(image, x2, y2)) return samples;
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    // sqrt is correctly rounded everywhere, so N is the same in every build.
    const double length = std::sqrt(dx * dx + dy * dy);
    // A line by 3 and 4 has length 5 and gets 6 points, 0.6 apart in x and 0.8 in y. By 1 and 1
    // the length is about 1.41, so 3 points lie half a pixel apart on each axis.
    const std::size_t count = static_cast<std::size_t>(std::ceil(length + 1));
    samples.resize(count);
    // Equal ends give a single sample, and the zero step avoids dividing by count - 1 = 0.
    const double stepX = count > 1 ? dx / static_cast<double>(count - 1) : 0;
    const double stepY = count > 1 ? dy / static_cast<double>(count - 1) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        ProfileSample& s = samples[i];
        // i * step can round to slightly beside the end, so the last point takes the end's own
        // coordinates.
        const bool last = count > 1 && i == count - 1;
        s.x = last ? x2 : static_cast<double>(i) * stepX + x1;
        s.y = last ? y2 : static_cast<double>(i) * stepY + y1;
        const Corner cx = CornerOf(s.x, image.Width());
        const Corner cy = CornerOf(s.y, image.Height());
        s.red = Bilinear(image, 0, cx, cy);
        s.green = Bilinear(image, 1, cx, cy);
        s.blue = Bilinear(image, 2, cx, cy);
        s.gray = Bilinear(image, 3, cx, cy);
    }
    return samples;
}

std::vector<ProfileSample> ColumnProfile(const ImageRecord& image, const PixelRect& rect) {
    std::vector<ProfileSample> samples;
    if (!RectInsideImage(rect, image.Width(), image.Height())) return samples;
    // The four sums of a column lie side by side, so each row can be read straight through.
    // Whole-number sums stay exact and are divided only once, at the end.
    std::vector<uint64_t> sums(4 * static_cast<std::size_t>(rect.width), 0);
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        const std::size_t start = image.PictureRowStart(y) + static_cast<std::size_t>(rect.x);
        for (int32_t i = 0; i < rect.width; ++i) {
            const uint8_t r = image.red[start + i], g = image.green[start + i],
                          b = image.blue[start + i];
            uint64_t* column = sums.data() + 4 * static_cast<std::size_t>(i);
            column[0] += r;
            column[1] += g;
            column[2] += b;
            column[3] += NtscGrayOf(r, g, b);
        }
    }
    const double n = rect.height;
    samples.resize(static_cast<std::size_t>(rect.width));
    for (int32_t i = 0; i < rect.width; ++i) {
        const uint64_t* column = sums.data() + 4 * static_cast<std::size_t>(i);
        // x is the picture's column, not the offset within rect.
        samples[i] = {static_cast<double>(rect.x + i),    0,
                      static_cast<double>(column[0]) / n, static_cast<double>(column[1]) / n,
                      static_cast<double>(column[2]) / n, static_cast<double>(column[3]) / n};
    }
    return samples;
}

std::wstring LineProfileCsv(const std::vector<ProfileSample>& samples) {
    std::wstring text = L"i,x,y,R,G,B,Gray\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const ProfileSample& s = samples[i];
        text += std::to_wstring(i);
        // The order here must match the columns of the header line.
        for (double v : {s.x, s.y, s.red, s.green, s.blue, s.gray})
            text += L"," + ThreeDecimalText(v);
        text += L"\n";
    }
    return text;
}

std::wstring ColumnProfileCsv(const std::vector<ProfileSample>& samples) {
    std::wstring text = L"i,x,R,G,B,Gray\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const ProfileSample& s = samples[i];
        // ColumnProfile stores whole column numbers in x, so the cast loses nothing.
        text += std::to_wstring(i) + L"," + std::to_wstring(static_cast<int64_t>(s.x));
        for (double v : {s.red, s.green, s.blue, s.gray}) text += L"," + ThreeDecimalText(v);
        text += L"\n";
    }
    return text;
}
