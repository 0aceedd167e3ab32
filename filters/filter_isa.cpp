// Chooses the instruction-set build of the filter kernels: AVX-512 or AVX2
// where the CPU and the OS support it, the x86-64-v2 baseline elsewhere,
// unless a test has forced one; and runs a kernel over the image in blocks of
// rows on the context's threads.
#include "filters/filter_isa.h"

#include <cstdint>
#include <cstring>

#include "filters/filter_kernels.h"
#include "image/memory.h"
#include "work/cpu_features.h"

namespace {

FilterIsa DetectIsa() {
    const CpuFeatures& cpu = DetectedCpuFeatures();
    if (cpu.avx512) return FilterIsa::kAvx512;
    return cpu.avx2 ? FilterIsa::kAvx2 : FilterIsa::kBaseline;
}

// Only tests force a path, between runs, so a plain variable is enough.
bool g_forced = false;
FilterIsa g_forcedIsa = FilterIsa::kBaseline;

}  // namespace

FilterIsa DetectedFilterIsa() {
    static const FilterIsa detected = DetectIsa();
    return detected;
}

FilterIsa ActiveFilterIsa() {
    return g_forced ? g_forcedIsa : DetectedFilterIsa();
}

bool FilterIsaRuns(FilterIsa isa) {
    return static_cast<int>(isa) <= static_cast<int>(DetectedFilterIsa());
}

const char* FilterIsaName(FilterIsa isa) {
    switch (isa) {
        case FilterIsa::kAvx2:
            return "avx2";
        case FilterIsa::kAvx512:
            return "avx512";
        default:
            return "baseline";
    }
}

bool SetFilterIsaForTesting(FilterIsa isa) {
    if (!FilterIsaRuns(isa)) return false;
    g_forced = true;
    g_forcedIsa = isa;
    return true;
}

namespace {

// A block holds about this many pixels. Each boundary between blocks costs a
// copy of two rows per plane before the pass, about 1.5 % of the image at
// this size, and lets the pass stop or count its progress between blocks.
constexpr std::size_t kBlockPixels = std::size_t{1} << 17;

BorderMode BorderOf(FilterKind kind) {
    switch (kind) {
        case FilterKind::kMean:
        case FilterKind::kSharpen4:
        case FilterKind::kSharpen8:
        case FilterKind::kMedian:
            return KeepBorder;
        default:
            return ZeroBorder;
    }
}

}  // namespace

// The interior rows 1 .. h - 2 are cut into blocks of blockRows rows, the
// same for every number of threads. Block k starts at plane row
// t = 1 + k * blockRows; it reads the old row t - 1 and block k - 1 reads the
// old row t, and both may be overwritten by the other block before it reads
// them, so both are copied for every boundary first. The outermost rows are
// written (ZeroBorder) only after every block is done.
void RunSelectedFilter(ImageRecord& image, FilterKind kind, const WorkContext& work) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    const std::size_t w = static_cast<std::size_t>(image.Width());
    const std::size_t h = static_cast<std::size_t>(image.Height());
    uint8_t* const planes[3] = {image.red, image.green, image.blue};
    const BorderMode border = BorderOf(kind);
    if (w < 3 || h < 3) {
        if (border == ZeroBorder)
            for (uint8_t* plane : planes) std::memset(plane, 0, n);
        AddProgress(work, 3 * h);
        return;
    }
    const FilterIsa isa = ActiveFilterIsa();
    const auto run = isa == FilterIsa::kAvx512 ? filters_avx512::RunFilterBlock
                     : isa == FilterIsa::kAvx2 ? filters_avx2::RunFilterBlock
                                               : filters_baseline::RunFilterBlock;
    const int64_t interior = static_cast<int64_t>(h - 2);
    const int64_t blockRows = static_cast<int64_t>(kBlockPixels / w > 0 ? kBlockPixels / w : 1);
    const int64_t boundaries = (interior + blockRows - 1) / blockRows - 1;
    // Boundary k (1 .. boundaries) at slot k - 1: per colour the old rows
    // t - 1 and t.
    ScratchBuffer saved = AllocateScratch(static_cast<std::size_t>(boundaries) * 6 * w);
    auto savedRow = [&](int64_t k, int c, int side) {
        return saved.get() + ((static_cast<std::size_t>(k - 1) * 3 + c) * 2 + side) * w;
    };
    ForEachBand(work, boundaries, 32, [&](int64_t first, int64_t last) {
        for (int64_t k = first + 1; k <= last; ++k) {
            const std::size_t t = static_cast<std::size_t>(1 + k * blockRows);
            for (int c = 0; c < 3; ++c)
                std::memcpy(savedRow(k, c, 0), planes[c] + (t - 1) * w, 2 * w);
        }
    });
    ForEachBlock(work, interior, blockRows, 3, [&](int64_t begin, int64_t end) {
        FilterBlock block;
        block.width = w;
        block.begin = static_cast<std::size_t>(1 + begin);
        block.end = static_cast<std::size_t>(1 + end);
        block.border = border;
        const int64_t k = begin / blockRows;
        for (int c = 0; c < 3; ++c) {
            block.planes[c] = planes[c];
            block.rowBelow[c] = k == 0 ? planes[c] : savedRow(k, c, 0);
            block.rowAbove[c] =
                block.end == h - 1 ? planes[c] + (h - 1) * w : savedRow(k + 1, c, 1);
        }
        run(kind, block);
    });
    if (border == ZeroBorder) {
        for (uint8_t* plane : planes) {
            std::memset(plane, 0, w);
            std::memset(plane + (h - 1) * w, 0, w);
        }
    }
    AddProgress(work, 6);
}
