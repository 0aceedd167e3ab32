// The public 3 x 3 filters: each names its kernel, which runs with the
// instruction-set build chosen in filter_isa.cpp.
#include "filters/filters.h"

#include "filters/filter_kernels.h"

namespace {

// Which of the X, Y and strength kernels of one operator a mode selects; the
// three kinds of each operator are consecutive in FilterKind.
void RunEdge(ImageRecord& image, FilterKind xKind, EdgeMode mode, const WorkContext& work) {
    if (mode != EdgeX && mode != EdgeY && mode != EdgeStrength) return;
    RunSelectedFilter(image, static_cast<FilterKind>(static_cast<int>(xKind) + mode), work);
}

}  // namespace

void SmoothMean3x3(ImageRecord& image, const WorkContext& work) {
    RunSelectedFilter(image, FilterKind::kMean, work);
}

void Sharpen3x3(ImageRecord& image, int neighbours, const WorkContext& work) {
    if (neighbours == 4) RunSelectedFilter(image, FilterKind::kSharpen4, work);
    if (neighbours == 8) RunSelectedFilter(image, FilterKind::kSharpen8, work);
}

void Laplacian3x3(ImageRecord& image, int neighbours, const WorkContext& work) {
    if (neighbours == 4) RunSelectedFilter(image, FilterKind::kLaplacian4, work);
    if (neighbours == 8) RunSelectedFilter(image, FilterKind::kLaplacian8, work);
}

void EdgeRoberts(ImageRecord& image, EdgeMode mode, const WorkContext& work) {
    RunEdge(image, FilterKind::kRobertsX, mode, work);
}
void EdgePrewitt(ImageRecord& image, EdgeMode mode, const WorkContext& work) {
    RunEdge(image, FilterKind::kPrewittX, mode, work);
}
void EdgeSobel(ImageRecord& image, EdgeMode mode, const WorkContext& work) {
    RunEdge(image, FilterKind::kSobelX, mode, work);
}

void Median3x3(ImageRecord& image, const WorkContext& work) {
    RunSelectedFilter(image, FilterKind::kMedian, work);
}
