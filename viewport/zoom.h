// Zoom: the scale of the view as an exact fraction, view pixels per image
// pixel = num / den, the list of zoom steps, the fit zoom and the zoom text of
// the title. Exact fractions keep the fit zoom exact (the image fills the view
// to the last pixel) and let the sampler compute box averages with integer
// weights. Nothing here knows about windows or scrolling (view_geometry.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Both parts are positive and at most kMaxZoomPart; the fraction is kept in
// lowest terms.
struct Zoom {
    int64_t num = 1;
    int64_t den = 1;
};

// Bounds the sampler's sums (255 x den x den) to 64 bits.
constexpr int64_t kMaxZoomPart = int64_t{1} << 26;

constexpr Zoom kActualSize{1, 1};

// num / den in lowest terms; both must be positive and at most kMaxZoomPart.
Zoom MakeZoom(int64_t num, int64_t den);
// Negative, zero or positive as a is smaller than, equal to or larger than b.
int CompareZoom(Zoom a, Zoom b);
inline bool operator==(Zoom a, Zoom b) {
    return CompareZoom(a, b) == 0;
}

// The listed steps, smallest first: 1/32 ... 1/2, 1, 2 ... 32. Above 100 %
// only whole factors, so that every image pixel is a square block.
extern const Zoom kZoomSteps[];
extern const std::size_t kZoomStepCount;

// The next listed step above (ZoomStepIn) or below (ZoomStepOut) zoom; zoom
// itself at the end of the list. From a zoom between two steps (a fit zoom)
// the step goes to the neighbour on that side.
Zoom ZoomStepIn(Zoom zoom);
Zoom ZoomStepOut(Zoom zoom);

// The largest zoom, at most 1, at which an image of imageWidth x imageHeight
// fits in areaWidth x areaHeight (all positive). For images wider or taller
// than kMaxZoomPart the fraction is rounded down to a denominator of
// kMaxZoomPart, so the image still fits.
Zoom FitZoom(int64_t imageWidth, int64_t imageHeight, int64_t areaWidth, int64_t areaHeight);

// length x zoom, rounded up: the view pixels that length image pixels cover.
int64_t ZoomedLength(int64_t length, Zoom zoom);

// The zoom in tenths of a percent, truncated: 1/32 gives 31 (3.1 %).
int64_t ZoomPerMille(Zoom zoom);
// The title's zoom suffix into output (capacity characters with the null):
// empty at 100 %, " (25%)" with a whole percentage, " (3.1%)" with one decimal
// below 10 %; both truncated.
void FormatZoomSuffix(Zoom zoom, wchar_t* output, std::size_t capacity);
