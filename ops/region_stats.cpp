// The statistics of a rectangle and its table row (region_stats.h).
//
// Sums of values and of squared values are kept in 64 bits, which hold them
// exactly for any image (at most 2^32 pixels of at most 255^2). The variance
// is (N * sum(v^2) - sum(v)^2) / N^2, whose numerator is computed exactly in
// 128 bits, so no cancellation loses digits before the one rounding to double.
#include "ops/region_stats.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ops/grayscale.h"

namespace {

// Measures a rectangle in one pass and formats the result as table cells. MeasureRegion feeds
// every pixel to four accumulators, for red, green, blue and gray, and ChannelStatsOfSums turns
// their sums into mean and deviation. MeasureRow then writes the cells in the order of the headers
// from MeasureColumns; the two are matched by index alone, so a change to one needs the same
// change in the other.
__extension__ typedef unsigned __int128 Wide;

struct Accumulator {
    uint64_t sum = 0;
    uint64_t squares = 0;
    // The extremes start at the opposite ends of the byte range, so the first value added replaces
    // both.
    int min = 255;
    int max = 0;

    void Add(int v) {
        sum += static_cast<uint64_t>(v);
        squares += static_cast<uint64_t>(v * v);
        min = std::min(min, v);
        max = std::max(max, v);
    }

    ChannelStats Result(int64_t n) const { return ChannelStatsOfSums(n, sum, squares, min, max); }
};

std::wstring Whole(int64_t value) {
    return std::to_wstring(value);
}

std::wstring ThreeDecimals(double value) {
    // A mean or deviation of byte values needs at most 7 characters, as in 255.000. to_chars
    // ignores the locale, so the separator is a point everywhere, and it writes no terminator, so
    // the text ends at result.ptr.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::wstring(text, result.ptr);
}

}  // namespace

// n must be above 0, because both the mean and the deviation divide by it.
ChannelStats ChannelStatsOfSums(int64_t n, uint64_t sum, uint64_t squares, int min, int max) {
    ChannelStats stats;
    const Wide count = static_cast<Wide>(n);
    stats.mean = static_cast<double>(sum) / static_cast<double>(n);
    // Never negative for sums of real values, so the unsigned type can hold it. For the values 1
    // and 3: 2 * 10 - 4 * 4 = 4, and sqrt(4) / 2 gives a deviation of 1.
    const Wide numerator = count * squares - static_cast<Wide>(sum) * sum;
    stats.stdDev = std::sqrt(static_cast<double>(numerator)) / static_cast<double>(n);
    stats.min = min;
    stats.max = max;
    return stats;
}

RegionStats MeasureRegion(const ImageRecord& image, const PixelRect& rect) {
    RegionStats stats;
    if (!RectInsideImage(rect, image.Width(), image.Height())) return stats;
    stats.rect = rect;
    stats.pixels = int64_t{rect.width} * rect.height;
    Accumulator red, green, blue, gray;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        const std::size_t start = image.PictureRowStart(y) + static_cast<std::size_t>(rect.x);
        for (std::size_t i = start; i < start + static_cast<std::size_t>(rect.width); ++i) {
            const uint8_t r = image.red[i], g = image.green[i], b = image.blue[i];
            red.Add(r);
            green.Add(g);
            blue.Add(b);
            gray.Add(NtscGrayOf(r, g, b));
        }
    }
    stats.red = red.Result(stats.pixels);
    stats.green = green.Result(stats.pixels);
    stats.blue = blue.Result(stats.pixels);
    stats.gray = gray.Result(stats.pixels);
    return stats;
}

const std::vector<std::wstring>& MeasureColumns() {
    // Built once, on the first call, even when threads race for it; the returned reference stays
    // valid until the program ends. 7 names plus 4 channels times 4 figures make the 23 columns.
    static const std::vector<std::wstring> columns = [] {
        std::vector<std::wstring> names = {L"No", L"File", L"X", L"Y", L"W", L"H", L"Pixels"};
        for (const wchar_t* channel : {L"R", L"G", L"B", L"Gray"})
            for (const wchar_t* what : {L"_Mean", L"_StdDev", L"_Min", L"_Max"})
                names.push_back(std::wstring(channel) + what);
        return names;
    }();
    return columns;
}

std::vector<std::wstring> MeasureRow(int number, const std::wstring& fileName,
                                     const RegionStats& stats) {
    std::vector<std::wstring> cells = {Whole(number),           fileName,
                                       Whole(stats.rect.x),     Whole(stats.rect.y),
                                       Whole(stats.rect.width), Whole(stats.rect.height),
                                       Whole(stats.pixels)};
    for (const ChannelStats* channel : {&stats.red, &stats.green, &stats.blue, &stats.gray}) {
        // Keeps its decimals even for a whole mean (12 becomes 12.000): the Python module's
        // ColumnsOf takes a cell with a point as a float and one without as an integer.
        cells.push_back(ThreeDecimals(channel->mean));
        cells.push_back(ThreeDecimals(channel->stdDev));
        cells.push_back(Whole(channel->min));
        cells.push_back(Whole(channel->max));
    }
    return cells;
}

std::wstring TabSeparated(const std::vector<std::wstring>& cells) {
    std::wstring line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The tab goes before each cell but the first, so no tab trails and an empty list gives an
        // empty line.
        if (i > 0) line += L'\t';
        line += cells[i];
    }
    return line;
}
