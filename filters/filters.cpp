// The public 3 x 3 filters: each names its kernel, which runs with the
// instruction-set build chosen in filter_isa.cpp.
#include "filters/filters.h"

#include "filters/filter_kernels.h"

namespace {

// Which of the X, Y and strength kernels of one operator a mode selects; the
// three kinds of each operator are consecutive in FilterKind.
void RunEdge(ImageRecord& image, FilterKind xKind, EdgeMode mode) {
    if (mode != EdgeX && mode != EdgeY && mode != EdgeStrength) return;
    RunSelectedFilter(image, static_cast<FilterKind>(static_cast<int>(xKind) + mode));
}

}  // namespace

void SmoothMean3x3(ImageRecord& image) {
    RunSelectedFilter(image, FilterKind::kMean);
}

void Sharpen3x3(ImageRecord& image, int neighbours) {
    if (neighbours == 4) RunSelectedFilter(image, FilterKind::kSharpen4);
    if (neighbours == 8) RunSelectedFilter(image, FilterKind::kSharpen8);
}

void Laplacian3x3(ImageRecord& image, int neighbours) {
    if (neighbours == 4) RunSelectedFilter(image, FilterKind::kLaplacian4);
    if (neighbours == 8) RunSelectedFilter(image, FilterKind::kLaplacian8);
}

void EdgeRoberts(ImageRecord& image, EdgeMode mode) {
    RunEdge(image, FilterKind::kRobertsX, mode);
}
void EdgePrewitt(ImageRecord& image, EdgeMode mode) {
    RunEdge(image, FilterKind::kPrewittX, mode);
}
void EdgeSobel(ImageRecord& image, EdgeMode mode) {
    RunEdge(image, FilterKind::kSobelX, mode);
}

void Median3x3(ImageRecord& image) {
    RunSelectedFilter(image, FilterKind::kMedian);
}
