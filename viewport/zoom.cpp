// The zoom fraction, its steps, the fit zoom and its text.
#include "viewport/zoom.h"

#include <cwchar>
#include <numeric>

// Does all zoom arithmetic in integers, with no state beyond this constant table. The table must
// stay in ascending order, because both step functions scan it and return the first entry past the
// given zoom by CompareZoom. FitZoom reduces its fractions through MakeZoom, and the title text is
// built from ZoomPerMille.
const Zoom kZoomSteps[] = {
    {1, 32}, {1, 24}, {1, 16}, {1, 12}, {1, 8}, {1, 6},  {1, 4},  {1, 3},  {1, 2},  {1, 1},
    {2, 1},  {3, 1},  {4, 1},  {6, 1},  {8, 1}, {12, 1}, {16, 1}, {24, 1}, {32, 1},
};
const std::size_t kZoomStepCount = sizeof kZoomSteps / sizeof kZoomSteps[0];

Zoom MakeZoom(int64_t num, int64_t den) {
    const int64_t divisor = std::gcd(num, den);
    return {num / divisor, den / divisor};
}

int CompareZoom(Zoom a, Zoom b) {
    // Both parts are below 2^27, so the cross products fit.
    const int64_t left = a.num * b.den;
    const int64_t right = b.num * a.den;
    return left < right ? -1 : left > right ? 1 : 0;
}

// A fit zoom of 2/5 steps in to 1/2 and out to 1/3.
Zoom ZoomStepIn(Zoom zoom) {
    for (std::size_t i = 0; i < kZoomStepCount; ++i)
        if (CompareZoom(kZoomSteps[i], zoom) > 0) return kZoomSteps[i];
    return zoom;
}

Zoom ZoomStepOut(Zoom zoom) {
    // The test comes before the decrement, so index 0 is still visited and the unsigned counter
    // ends the loop there.
    for (std::size_t i = kZoomStepCount; i-- > 0;)
        if (CompareZoom(kZoomSteps[i], zoom) < 0) return kZoomSteps[i];
    return zoom;
}

Zoom FitZoom(int64_t imageWidth, int64_t imageHeight, int64_t areaWidth, int64_t areaHeight) {
    // The tighter of the two sides decides: areaWidth / imageWidth against
    // areaHeight / imageHeight, compared without division.
    int64_t num = areaWidth;
    int64_t den = imageWidth;
    // Sides below 2^31 keep the products within 64 bits.
    if (areaHeight * imageWidth < areaWidth * imageHeight) {
        num = areaHeight;
        den = imageHeight;
    }
    // An image that already fits is shown at actual size, never enlarged.
    if (num >= den) return kActualSize;
    Zoom zoom = MakeZoom(num, den);
    if (zoom.den > kMaxZoomPart) {
        const int64_t scaled = zoom.num * kMaxZoomPart / zoom.den;
        // A numerator truncated to 0 becomes 1, since both parts must be positive.
        zoom = MakeZoom(scaled > 0 ? scaled : 1, kMaxZoomPart);
    }
    return zoom;
}

int64_t ZoomedLength(int64_t length, Zoom zoom) {
    // Adding den - 1 keeps a partly covered last pixel: length 10 at 1/3 gives 12 / 3 = 4.
    return (length * zoom.num + zoom.den - 1) / zoom.den;
}

int64_t ZoomPerMille(Zoom zoom) {
    return zoom.num * 1000 / zoom.den;
}

void FormatZoomSuffix(Zoom zoom, wchar_t* output, std::size_t capacity) {
    const int64_t perMille = ZoomPerMille(zoom);
    // Even the empty text needs room for its null.
    if (capacity == 0) return;
    if (zoom == kActualSize)
        output[0] = L'\0';
    else if (perMille < 100)
        std::swprintf(output, capacity, L" (%lld.%lld%%)", static_cast<long long>(perMille / 10),
                      static_cast<long long>(perMille % 10));
    else
        std::swprintf(output, capacity, L" (%lld%%)", static_cast<long long>(perMille / 10));
}
