// lumarin._lumarin: the operations of lumarin-batch on numpy arrays. The
// step words are read by lumarin-batch's own plan (operation_plan.h), files
// go through its codec entry (cli_files.h) and its messages become the
// exceptions' texts, so that Python and the command line cannot drift apart.
//
// An array comes in as three planes and goes out as a new (H, W, 3) array;
// the copies run on the work context's threads, and every step runs with the
// GIL released on a worker thread while the calling thread, every 50 ms,
// looks for Ctrl+C (which sets the work's cancel flag) and reports progress.
#include <immintrin.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_formats.h"
#include "cli/batch_options.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "cli/operation_plan.h"
#include "codecs/decoded_image.h"
#include "codecs/image_file.h"
#include "commands/command_table.h"
#include "commands/geometry_args.h"
#include "commands/step_class.h"
#include "commands/step_syntax.h"
#include "geometry/geometry.h"
#include "image/memory.h"
#include "image/wide_text.h"
#include "lumarin_version.h"
#include "ops/auto_threshold.h"
#include "ops/grayscale.h"
#include "ops/histogram.h"
#include "ops/levels.h"
#include "ops/random_source.h"
#include "ops/region_stats.h"
#include "ops/simd.h"
#include "text/language_system.h"
#include "text/text.h"
#include "work/work_context.h"

namespace py = pybind11;

namespace {

constexpr unsigned kMaxThreads = 1024;
// Below this many pixels times steps an apply runs on the calling thread
// without a watcher: it ends before Ctrl+C or a progress report would matter,
// and a thread of its own would cost more than the work.
constexpr uint64_t kWatchedWork = uint64_t{1} << 18;
constexpr auto kWatchInterval = std::chrono::milliseconds(50);

// What lumarin-batch writes to standard error while fn runs, instead of
// writing it.
template <class Fn>
std::string Captured(Fn fn) {
    std::string text;
    SetErrSinkForThisThread(&text);
    try {
        fn();
    } catch (...) {
        SetErrSinkForThisThread(nullptr);
        throw;
    }
    SetErrSinkForThisThread(nullptr);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The planes of the last picture this thread let go of, kept for the next
// one of the same size: fresh planes cost a page fault for every page at the
// first write (the system zeroes it), about an eighth of a call on a large
// picture. At most one picture's planes per thread, and none over
// kMaxKeptPlane bytes a plane, are kept.
class KeptPlanes {
  public:
    static constexpr std::size_t kMaxKeptPlane = std::size_t{32} << 20;

    ~KeptPlanes() { Drop(); }
    // Takes record's planes (of n bytes each) instead of freeing them.
    void Keep(ImageRecord& record, std::size_t n) {
        if (record.red == nullptr || record.green == nullptr || record.blue == nullptr ||
            n > kMaxKeptPlane) {
            ClearImage(record);
            return;
        }
        Drop();
        planes_[0] = record.red;
        planes_[1] = record.green;
        planes_[2] = record.blue;
        size_ = n;
        record.red = record.green = record.blue = nullptr;
        ClearImage(record);
    }
    // Puts the kept planes into record in place of its new ones when they are
    // of the same size; the new ones were never written, so freeing them
    // costs no page fault.
    void Reuse(ImageRecord& record, std::size_t n) {
        if (size_ != n || planes_[0] == nullptr) return;
        uint8_t** own[3] = {&record.red, &record.green, &record.blue};
        for (int c = 0; c < 3; ++c) {
            FreeBytes(*own[c]);
            *own[c] = planes_[c];
            planes_[c] = nullptr;
        }
        size_ = 0;
    }

  private:
    void Drop() {
        for (uint8_t*& plane : planes_) {
            FreeBytes(plane);
            plane = nullptr;
        }
        size_ = 0;
    }
    uint8_t* planes_[3] = {nullptr, nullptr, nullptr};
    std::size_t size_ = 0;
};

thread_local KeptPlanes keptPlanes;

std::size_t PlaneSize(const ImageRecord& record) {
    return static_cast<std::size_t>(record.Width()) * static_cast<std::size_t>(record.Height());
}

// An image record that frees its planes (or keeps them for the next record
// of this thread).
struct OwnedImage {
    ImageRecord record;
    OwnedImage() { ResetImage(record); }
    ~OwnedImage() {
        if (record.red == nullptr)
            ClearImage(record);
        else
            keptPlanes.Keep(record, PlaneSize(record));
    }
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;
};

// The layout of an input array: rows, columns and the byte steps between
// them, and between channels (0 for a gray array: R = G = B).
struct ArrayView {
    const uint8_t* data;
    int32_t width;
    int32_t height;
    py::ssize_t rowStep;
    py::ssize_t columnStep;
    py::ssize_t channelStep;
};

ArrayView ViewOf(const py::array& array, const char* caller) {
    const std::string who = std::string("lumarin.") + caller + ": ";
    if (!py::dtype::of<uint8_t>().is(array.dtype()) &&
        !(array.dtype().kind() == 'u' && array.dtype().itemsize() == 1))
        throw py::type_error(who + "expects a uint8 array, not dtype " +
                             std::string(py::str(array.dtype())));
    const py::ssize_t ndim = array.ndim();
    const bool shapeOk = ndim == 2 || (ndim == 3 && (array.shape(2) == 3 || array.shape(2) == 4));
    if (!shapeOk) {
        std::string shape = "(";
        for (py::ssize_t i = 0; i < ndim; ++i)
            shape += (i ? ", " : "") + std::to_string(array.shape(i));
        shape += ndim == 1 ? ",)" : ")";
        throw py::value_error(who + "expects an array of shape (H, W, 3) RGB, (H, W) gray or " +
                              "(H, W, 4) RGBA, not " + shape);
    }
    const py::ssize_t h = array.shape(0), w = array.shape(1);
    if (h == 0 || w == 0)
        throw py::value_error(who + "the array is empty (" + std::to_string(h) + " x " +
                              std::to_string(w) + "); expects at least 1 x 1 pixels");
    if (!FitsPixelLimit(static_cast<uint64_t>(w), static_cast<uint64_t>(h)))
        throw py::value_error(who + "the picture of " + std::to_string(w) + " x " +
                              std::to_string(h) + " pixels is over the limit of " +
                              std::to_string(kMaxImagePixels) + " pixels");
    ArrayView view{static_cast<const uint8_t*>(array.data()),
                   static_cast<int32_t>(w),
                   static_cast<int32_t>(h),
                   array.strides(0),
                   array.strides(1),
                   ndim == 2 ? 0 : array.strides(2)};
    return view;
}

// A record of the array's size with planes, headers as for a 24-bit picture.
void StartRecord(ImageRecord& record, int32_t width, int32_t height) {
    const uint64_t stride = (uint64_t{static_cast<uint32_t>(width)} * 3 + 3) / 4 * 4;
    RowSink sink{};
    StartDecodedImage(record, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 24,
                      static_cast<std::size_t>(54 + stride * static_cast<uint64_t>(height)), sink);
    keptPlanes.Reuse(record, PlaneSize(record));
}

// Shuffle masks that gather channel c of 16 pixels of `step` bytes each (3:
// RGB, 4: RGBA) from the step 16-byte pieces that hold them: piece k gives
// the bytes at mask[c][k] (0x80: none), and the pieces' results are ORed.
struct GatherMasks {
    alignas(16) uint8_t mask[3][4][16];
    explicit GatherMasks(int step) {
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 16; ++j) {
                    const int at = step * j + c - 16 * k;
                    mask[c][k][j] =
                        at >= 0 && at < 16 && k < step ? static_cast<uint8_t>(at) : 0x80;
                }
    }
};

// The masks that spread three planes of 16 pixels into 48 bytes of RGB:
// piece k of the output takes plane c's bytes at mask[k][c].
struct SpreadMasks {
    alignas(16) uint8_t mask[3][3][16];
    SpreadMasks() {
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                for (int j = 0; j < 16; ++j) {
                    const int at = 16 * k + j;
                    mask[k][c][j] = at % 3 == c ? static_cast<uint8_t>(at / 3) : 0x80;
                }
    }
};

// Splits a row of width pixels of step bytes (R, G, B first) into planes.
template <int kStep>
void SplitRow(const uint8_t* row, uint8_t* const planes[3], int32_t width) {
    static const GatherMasks masks(kStep);
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        __m128i piece[kStep];
        for (int k = 0; k < kStep; ++k)
            piece[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + kStep * x + 16 * k));
        for (int c = 0; c < 3; ++c) {
            __m128i out = _mm_setzero_si128();
            for (int k = 0; k < kStep; ++k)
                out = _mm_or_si128(
                    out, _mm_shuffle_epi8(piece[k], _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                        masks.mask[c][k]))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[c] + x), out);
        }
    }
    for (; x < width; ++x)
        for (int c = 0; c < 3; ++c) planes[c][x] = row[kStep * x + c];
}

// The same with AVX2, 32 pixels at a time: the low lane of each register
// holds the pieces of the first 16 pixels and the high lane those of the
// next 16, so that the 16-byte masks apply to both lanes and the lanes of a
// result are 32 consecutive bytes of a plane.
template <int kStep>
__attribute__((target("avx2"))) void SplitRowAvx2(const uint8_t* row, uint8_t* const planes[3],
                                                  int32_t width) {
    static const GatherMasks masks(kStep);
    __m256i mask[3][kStep];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < kStep; ++k)
            mask[c][k] = _mm256_broadcastsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i*>(masks.mask[c][k])));
    int32_t x = 0;
    for (; x + 32 <= width; x += 32) {
        const uint8_t* at = row + kStep * x;
        __m256i piece[kStep];
        for (int k = 0; k < kStep; ++k)
            piece[k] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(at + 16 * (kStep + k)),
                                           reinterpret_cast<const __m128i*>(at + 16 * k));
        for (int c = 0; c < 3; ++c) {
            __m256i out = _mm256_shuffle_epi8(piece[0], mask[c][0]);
            for (int k = 1; k < kStep; ++k)
                out = _mm256_or_si256(out, _mm256_shuffle_epi8(piece[k], mask[c][k]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes[c] + x), out);
        }
    }
    if (x < width) {
        uint8_t* const rest[3] = {planes[0] + x, planes[1] + x, planes[2] + x};
        SplitRow<kStep>(row + kStep * x, rest, width - x);
    }
}

// Three planes' rows of w pixels into one row of RGB.
void SpreadRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* row, int32_t w) {
    static const SpreadMasks masks;
    int32_t x = 0;
    for (; x + 16 <= w; x += 16) {
        const __m128i plane[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x))};
        for (int k = 0; k < 3; ++k) {
            __m128i piece = _mm_setzero_si128();
            for (int c = 0; c < 3; ++c)
                piece = _mm_or_si128(
                    piece, _mm_shuffle_epi8(
                               plane[c],
                               _mm_load_si128(reinterpret_cast<const __m128i*>(masks.mask[k][c]))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * x + 16 * k), piece);
        }
    }
    for (; x < w; ++x) {
        row[3 * x] = r[x];
        row[3 * x + 1] = g[x];
        row[3 * x + 2] = b[x];
    }
}

// The same with AVX2: the lanes of the planes' 32 pixels give the output's
// pieces of the first and of the next 16 pixels.
__attribute__((target("avx2"))) void SpreadRowAvx2(const uint8_t* r, const uint8_t* g,
                                                   const uint8_t* b, uint8_t* row, int32_t w) {
    static const SpreadMasks masks;
    __m256i mask[3][3];
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            mask[k][c] = _mm256_broadcastsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i*>(masks.mask[k][c])));
    int32_t x = 0;
    for (; x + 32 <= w; x += 32) {
        const __m256i plane[3] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + x)),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g + x)),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x))};
        uint8_t* at = row + 3 * x;
        for (int k = 0; k < 3; ++k) {
            const __m256i piece =
                _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(plane[0], mask[k][0]),
                                                _mm256_shuffle_epi8(plane[1], mask[k][1])),
                                _mm256_shuffle_epi8(plane[2], mask[k][2]));
            _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(at + 48 + 16 * k),
                                 reinterpret_cast<__m128i*>(at + 16 * k), piece);
        }
    }
    if (x < w) SpreadRow(r + x, g + x, b + x, row + 3 * x, w - x);
}

// Rows [begin, end) of an array whose columns are runs of bytes (a
// Fortran-ordered array: the step from row to row is 1): blocks of 16 x 16
// pixels go through a small buffer, so that the reads follow the columns and
// the writes the plane rows. Straight down a column, each pixel's read or
// write fell on its own cache line, and with a picture width that is a power
// of two, on a few cache sets only.
void CopyColumns(const ArrayView& view, ImageRecord& record, int64_t begin, int64_t end) {
    constexpr int32_t kBlock = 16;
    uint8_t block[kBlock][kBlock];
    uint8_t* rows[kBlock];
    for (int c = 0; c < 3; ++c) {
        const uint8_t* base = view.data + c * view.channelStep;
        for (int64_t y0 = begin; y0 < end; y0 += kBlock) {
            const int32_t ny = static_cast<int32_t>(std::min<int64_t>(kBlock, end - y0));
            for (int32_t i = 0; i < ny; ++i)
                rows[i] = record.PictureRow(c, static_cast<int32_t>(y0 + i));
            for (int32_t x0 = 0; x0 < view.width; x0 += kBlock) {
                const int32_t nx = std::min(kBlock, view.width - x0);
                for (int32_t j = 0; j < nx; ++j)
                    std::memcpy(block[j], base + (x0 + j) * view.columnStep + y0, ny);
                for (int32_t i = 0; i < ny; ++i)
                    for (int32_t j = 0; j < nx; ++j) rows[i][x0 + j] = block[j][i];
            }
        }
    }
}

// Rows [begin, end) of an array of any other layout, pixel by pixel.
void CopyPixels(const ArrayView& view, ImageRecord& record, int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; ++y) {
        const uint8_t* row = view.data + y * view.rowStep;
        for (int c = 0; c < 3; ++c) {
            const uint8_t* from = row + c * view.channelStep;
            uint8_t* to = record.PictureRow(c, static_cast<int32_t>(y));
            for (int32_t x = 0; x < view.width; ++x) to[x] = from[x * view.columnStep];
        }
    }
}

// How the bytes of one row of an array lie, for the row-by-row copies.
enum class RowForm {
    kRgb,          // R, G, B, R, G, B, ...
    kBgr,          // a view with the channels reversed (a[..., ::-1]): B, G, R, ...
    kRgbMirrored,  // a view with the columns reversed (a[:, ::-1]): the last pixel first
    kRgba,
    kGray,
    kOther
};

RowForm FormOf(const ArrayView& view) {
    if (view.channelStep == 0) return view.columnStep == 1 ? RowForm::kGray : RowForm::kOther;
    if (view.channelStep == 1 && view.columnStep == 3) return RowForm::kRgb;
    if (view.channelStep == -1 && view.columnStep == 3) return RowForm::kBgr;
    if (view.channelStep == 1 && view.columnStep == -3) return RowForm::kRgbMirrored;
    if (view.channelStep == 1 && view.columnStep == 4) return RowForm::kRgba;
    return RowForm::kOther;
}

// Copies the array into the record's planes, rows split between threads.
// Rows of RGB (in either order of channels or of columns), RGBA or gray
// pixels one after another (whatever the step from row to row, a view with
// negative steps of rows included) go row by row through the shuffles;
// columns that are runs of bytes by blocks; any other layout pixel by pixel.
void ArrayToPlanes(const ArrayView& view, ImageRecord& record, const WorkContext& work) {
    const bool avx2 = UseAvx2();
    const RowForm form = FormOf(view);
    const int32_t w = view.width;
    const auto split3 = [&](const uint8_t* row, uint8_t* const planes[3]) {
        avx2 ? SplitRowAvx2<3>(row, planes, w) : SplitRow<3>(row, planes, w);
    };
    ForEachBand(work, view.height, 64, [&](int64_t begin, int64_t end) {
        if (form == RowForm::kOther)
            return view.rowStep == 1 ? CopyColumns(view, record, begin, end)
                                     : CopyPixels(view, record, begin, end);
        for (int64_t y = begin; y < end; ++y) {
            const uint8_t* row = view.data + y * view.rowStep;
            const int32_t yy = static_cast<int32_t>(y);
            uint8_t* const planes[] = {record.PictureRow(0, yy), record.PictureRow(1, yy),
                                       record.PictureRow(2, yy)};
            switch (form) {
                case RowForm::kGray:
                    for (uint8_t* plane : planes) std::memcpy(plane, row, w);
                    break;
                case RowForm::kRgb:
                    split3(row, planes);
                    break;
                case RowForm::kBgr: {
                    // From the row's blue byte on, the bytes are B, G, R.
                    uint8_t* const reversed[] = {planes[2], planes[1], planes[0]};
                    split3(row - 2, reversed);
                    break;
                }
                case RowForm::kRgbMirrored:
                    // From the last pixel on, the bytes are RGB from right to left.
                    split3(row - 3 * static_cast<std::ptrdiff_t>(w - 1), planes);
                    for (uint8_t* plane : planes) std::reverse(plane, plane + w);
                    break;
                case RowForm::kRgba:
                    avx2 ? SplitRowAvx2<4>(row, planes, w) : SplitRow<4>(row, planes, w);
                    break;
                case RowForm::kOther:
                    break;
            }
        }
    });
}

// Copies the record's planes into a C-contiguous (H, W, 3) buffer.
void PlanesToArray(const ImageRecord& record, uint8_t* out, const WorkContext& work) {
    const int32_t w = record.Width();
    const bool avx2 = UseAvx2();
    ForEachBand(work, record.Height(), 64, [&](int64_t begin, int64_t end) {
        for (int64_t y = begin; y < end; ++y) {
            const int32_t yy = static_cast<int32_t>(y);
            uint8_t* row = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3;
            const uint8_t* r = record.PictureRow(0, yy);
            const uint8_t* g = record.PictureRow(1, yy);
            const uint8_t* b = record.PictureRow(2, yy);
            avx2 ? SpreadRowAvx2(r, g, b, row, w) : SpreadRow(r, g, b, row, w);
        }
    });
}

py::array_t<uint8_t> ArrayOf(const ImageRecord& record, const WorkContext& work) {
    py::array_t<uint8_t> out({static_cast<py::ssize_t>(record.Height()),
                              static_cast<py::ssize_t>(record.Width()), py::ssize_t{3}});
    uint8_t* data = out.mutable_data();
    {
        py::gil_scoped_release release;
        PlanesToArray(record, data, work);
    }
    return out;
}

[[noreturn]] void ThrowUsage(const std::string& problem) {
    throw py::value_error(Captured([&] { ApplyUsageError(problem); }));
}

std::vector<PlannedStep> Plan(const std::vector<std::string>& words) {
    std::vector<PlannedStep> steps(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string problem = PlanStep(FromUtf8(words[i]), steps[i]);
        if (!problem.empty()) ThrowUsage(problem);
    }
    return steps;
}

unsigned ThreadsOf(const std::optional<long long>& threads) {
    if (!threads.has_value()) return LogicalProcessorCount();
    if (*threads < 1 || *threads > static_cast<long long>(kMaxThreads))
        ThrowUsage("--threads takes a whole number from 1 to 1024, not '" +
                   std::to_string(*threads) + "'");
    return static_cast<unsigned>(*threads);
}

uint32_t SeedOf(const std::optional<long long>& seed) {
    if (!seed.has_value()) return SeedFromClock();
    if (*seed < 0 || *seed > static_cast<long long>(UINT32_MAX))
        ThrowUsage("--seed takes a whole number from 0 to 4294967295, not '" +
                   std::to_string(*seed) + "'");
    return static_cast<uint32_t>(*seed);
}

// Runs the steps on a worker while this thread watches for Ctrl+C and calls
// progress; rethrows the KeyboardInterrupt, or an exception of progress,
// once the worker has stopped.
void RunWatched(ImageRecord& image, const std::vector<PlannedStep>& steps, uint32_t seed,
                unsigned threads, const py::object& progress) {
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> done{0};
    const WorkContext work{threads, &cancel, &done};
    const uint64_t total =
        std::max<uint64_t>(1, steps.size() * 3 * static_cast<uint64_t>(image.Height()));
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::exception_ptr failure;
    std::optional<py::error_already_set> pythonError;
    {
        py::gil_scoped_release release;
        std::thread worker([&] {
            try {
                RunSteps(image, steps, seed, work);
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard hold(mutex);
            finished = true;
            changed.notify_one();
        });
        auto lastReport = std::chrono::steady_clock::now() - kWatchInterval;
        std::unique_lock hold(mutex);
        while (!changed.wait_for(hold, kWatchInterval, [&] { return finished; })) {
            if (cancel) continue;
            hold.unlock();
            {
                py::gil_scoped_acquire acquire;
                try {
                    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
                    if (!progress.is_none()) {
                        lastReport = std::chrono::steady_clock::now();
                        progress(std::min(
                            1.0, static_cast<double>(done.load()) / static_cast<double>(total)));
                    }
                } catch (py::error_already_set& e) {
                    pythonError = std::move(e);
                    cancel = true;
                }
            }
            hold.lock();
        }
        hold.unlock();
        worker.join();
        if (!cancel && !progress.is_none()) {
            const auto wait = lastReport + kWatchInterval - std::chrono::steady_clock::now();
            if (wait > wait.zero()) std::this_thread::sleep_for(wait);
        }
    }
    if (pythonError.has_value()) throw std::move(*pythonError);
    if (failure) std::rethrow_exception(failure);
    if (!progress.is_none()) progress(1.0);
}

py::array_t<uint8_t> Apply(const py::array& array, const std::vector<std::string>& words,
                           std::optional<long long> threadsOption,
                           std::optional<long long> seedOption, const py::object& progress) {
    const ArrayView view = ViewOf(array, "apply");
    const std::vector<PlannedStep> steps = Plan(words);
    const unsigned threads = ThreadsOf(threadsOption);
    const uint32_t seed = SeedOf(seedOption);
    const std::string sizeProblem = CheckStepSizes(view.width, view.height, steps);
    if (!sizeProblem.empty()) ThrowUsage(sizeProblem);

    OwnedImage image;
    const WorkContext copies{threads};
    const uint64_t work = uint64_t{static_cast<uint32_t>(view.width)} *
                          static_cast<uint32_t>(view.height) *
                          std::max<std::size_t>(1, steps.size());
    if (work <= kWatchedWork && progress.is_none()) {
        py::gil_scoped_release release;
        StartRecord(image.record, view.width, view.height);
        ArrayToPlanes(view, image.record, copies);
        RunSteps(image.record, steps, seed, copies);
    } else {
        {
            py::gil_scoped_release release;
            StartRecord(image.record, view.width, view.height);
            ArrayToPlanes(view, image.record, copies);
        }
        RunWatched(image.record, steps, seed, threads, progress);
    }
    return ArrayOf(image.record, copies);
}

OwnedImage* RecordOf(const py::array& array, const char* caller, OwnedImage& image) {
    const ArrayView view = ViewOf(array, caller);
    py::gil_scoped_release release;
    const WorkContext work{LogicalProcessorCount()};
    StartRecord(image.record, view.width, view.height);
    ArrayToPlanes(view, image.record, work);
    return &image;
}

std::wstring PathOf(const py::object& path) {
    const py::object fspath = py::module_::import("os").attr("fsdecode")(path);
    return FromUtf8(fspath.cast<std::string>());
}

py::array_t<uint8_t> Read(const py::object& pathObject) {
    const std::wstring path = PathOf(pathObject);
    OwnedImage image;
    int rc = kExitOk;
    std::string message;
    {
        py::gil_scoped_release release;
        message = Captured([&] { rc = LoadOrReport(image.record, path); });
    }
    if (rc != kExitOk) {
        const py::str name = py::str(ToUtf8(path));
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::path(ToUtf8(path)), ignored)) {
            PyErr_SetObject(PyExc_FileNotFoundError, py::make_tuple(2, message, name).ptr());
            throw py::error_already_set();
        }
        PyErr_SetObject(PyExc_OSError, py::make_tuple(py::none(), message, name).ptr());
        throw py::error_already_set();
    }
    return ArrayOf(image.record, WorkContext{LogicalProcessorCount()});
}

void Write(const py::object& pathObject, const py::array& array, int quality) {
    const std::wstring path = PathOf(pathObject);
    if (const std::string problem = Captured([&] { CheckOutputFormat(path); }); !problem.empty())
        throw py::value_error(problem);
    if (quality < kMinJpegQuality || quality > kMaxJpegQuality)
        throw py::value_error("--quality takes a whole number from 1 to 100, not '" +
                              std::to_string(quality) + "'");
    OwnedImage image;
    RecordOf(array, "write", image);
    const OutputFormat format = OutputFormatFromPath(path.c_str());
    ImageSaveResult result;
    FileFailure failure;
    {
        py::gil_scoped_release release;
        result = SaveImageFile(image.record, path.c_str(), format, quality, &failure);
    }
    if (result != ImageSaveResult::kSaved) {
        std::string message = ToUtf8(SaveFailureText(result, format, failure, path));
        while (!message.empty() && message.back() == '\n') message.pop_back();
        PyErr_SetObject(PyExc_OSError,
                        py::make_tuple(py::none(), message, py::str(ToUtf8(path))).ptr());
        throw py::error_already_set();
    }
}

py::dict ColumnsOf(const RegionStats& stats);

py::dict Measure(const py::array& array, const std::optional<std::vector<long long>>& region) {
    OwnedImage image;
    RecordOf(array, "measure", image);
    const int32_t width = image.record.Width(), height = image.record.Height();
    PixelRect rect{0, 0, width, height};
    if (region.has_value()) {
        const std::vector<long long>& r = *region;
        const auto fits = [](long long v) { return v >= 0 && v <= INT32_MAX; };
        if (r.size() != 4 || !fits(r[0]) || !fits(r[1]) || !fits(r[2]) || !fits(r[3]) || r[2] < 1 ||
            r[3] < 1)
            throw py::value_error(
                "lumarin.measure: region takes (X, Y, W, H): whole numbers, W and H at least 1");
        rect = {static_cast<int32_t>(r[0]), static_cast<int32_t>(r[1]), static_cast<int32_t>(r[2]),
                static_cast<int32_t>(r[3])};
    }
    if (!RectInsideImage(rect, width, height))
        throw py::value_error("lumarin-batch measure: " +
                              NotInsideImage(TextId::kBatchRegionNotInside,
                                             ToUtf8(FormatStepRect(rect)), width, height));
    RegionStats stats;
    {
        py::gil_scoped_release release;
        stats = MeasureRegion(image.record, rect);
    }
    return ColumnsOf(stats);
}

// The columns as lumarin-batch measure prints them, without its No and File.
py::dict ColumnsOf(const RegionStats& stats) {
    const std::vector<std::wstring>& columns = MeasureColumns();
    const std::vector<std::wstring> cells = MeasureRow(1, L"", stats);
    py::dict result;
    for (std::size_t i = 2; i < columns.size(); ++i) {
        const std::string text = ToUtf8(cells[i]);
        if (text.find('.') != std::string::npos)
            result[py::str(ToUtf8(columns[i]))] = std::stod(text);
        else
            result[py::str(ToUtf8(columns[i]))] = std::stoll(text);
    }
    return result;
}

py::array_t<int64_t> HistogramOf(const py::array& array) {
    OwnedImage image;
    RecordOf(array, "histogram", image);
    HistogramTables tables;
    {
        py::gil_scoped_release release;
        ComputeHistogram(image.record, tables, WorkContext{LogicalProcessorCount()});
    }
    py::array_t<int64_t> out({py::ssize_t{3}, py::ssize_t{256}});
    auto counts = out.mutable_unchecked<2>();
    for (int v = 0; v < 256; ++v) {
        counts(0, v) = tables.redCount[v];
        counts(1, v) = tables.greenCount[v];
        counts(2, v) = tables.blueCount[v];
    }
    return out;
}

py::list Ops() {
    py::list rows;
    for (const ProcessingCommand& command : ProcessingCommands())
        rows.append(py::make_tuple(command.batchName, command.valuesSynopsis != nullptr
                                                          ? std::string(command.valuesSynopsis)
                                                          : SlotLabels(command)));
    return rows;
}

// What block-wise callers need of each step word: its row's name, its class,
// its reach, its region, and the size that it leaves.
py::list Describe(const std::vector<std::string>& words, int32_t width, int32_t height) {
    const std::vector<PlannedStep> steps = Plan(words);
    const std::string sizeProblem = CheckStepSizes(width, height, steps);
    if (!sizeProblem.empty()) ThrowUsage(sizeProblem);
    py::list out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PlannedStep& step = steps[i];
        py::dict d;
        d["word"] = words[i];
        d["name"] = step.command->batchName;
        d["class"] = std::string(StepClassName(ClassifyStep(*step.command, step.args)));
        d["reach"] = StepReach(*step.command, step.args);
        if (step.args.region.has_value()) {
            const PixelRect& r = *step.args.region;
            d["region"] = py::make_tuple(r.x, r.y, r.width, r.height);
        } else {
            d["region"] = py::none();
        }
        d["size_before"] = py::make_tuple(width, height);
        if (step.command->sizeAfter != nullptr) step.command->sizeAfter(step.args, width, height);
        d["size_after"] = py::make_tuple(width, height);
        out.append(d);
    }
    return out;
}

// The one table of levels for every channel: its own LO and HI, or those
// that levels=auto picks from the three channels' counts together.
void FillLevelsTables(const std::string& word, const uint64_t (&counts)[3][256],
                      py::detail::unchecked_mutable_reference<uint8_t, 2>& table) {
    const std::size_t mark = word.find('=');
    CommandArgs args{};
    const std::string problem = FindCommandByName("levels")->parseValues(
        FromUtf8(mark == std::string::npos ? "" : word.substr(mark + 1)), mark != std::string::npos,
        args);
    if (!problem.empty()) throw py::value_error(problem);
    LevelsRange range = {static_cast<int32_t>(args.values[0]),
                         static_cast<int32_t>(args.values[1])};
    double gamma = args.values[2];
    if (!args.extra.empty()) {
        uint64_t together[256];
        for (int v = 0; v < 256; ++v) together[v] = counts[0][v] + counts[1][v] + counts[2][v];
        range = AutoLevelsRange(together, args.extra[0]);
        gamma = 1.0;
    }
    for (int p = 0; p < 3; ++p)
        for (int v = 0; v < 256; ++v)
            table(p, v) = range.low < range.high ? LevelsValue(v, range.low, range.high, gamma)
                                                 : static_cast<uint8_t>(v);
}

// The tables that equalize, otsu, triangle or levels (the step's word) map
// each channel through, from the channels' counts over the whole picture:
// (3, 256) uint8.
py::array_t<uint8_t> HistogramTablesOf(const std::string& word,
                                       const py::array_t<int64_t>& counts) {
    if (counts.ndim() != 2 || counts.shape(0) != 3 || counts.shape(1) != 256)
        throw py::value_error("expects counts of shape (3, 256)");
    const std::string name = word.substr(0, word.find('='));
    auto c = counts.unchecked<2>();
    py::array_t<uint8_t> out({py::ssize_t{3}, py::ssize_t{256}});
    auto table = out.mutable_unchecked<2>();
    if (name == "levels") {
        uint64_t all[3][256];
        for (int p = 0; p < 3; ++p)
            for (int v = 0; v < 256; ++v) all[p][v] = static_cast<uint64_t>(c(p, v));
        FillLevelsTables(word, all, table);
        return out;
    }
    for (int p = 0; p < 3; ++p) {
        int64_t plane[256];
        uint64_t unsignedPlane[256];
        int64_t total = 0;
        for (int v = 0; v < 256; ++v) {
            plane[v] = c(p, v);
            unsignedPlane[v] = static_cast<uint64_t>(plane[v]);
            total += plane[v];
        }
        if (name == "equalize") {
            if (total == 0) throw py::value_error("no pixels");
            const ByteTable t = EqualizationTable(unsignedPlane, total);
            for (int v = 0; v < 256; ++v) table(p, v) = t.entry[v];
            continue;
        }
        int32_t threshold;
        if (name == "otsu")
            threshold = OtsuThresholdOf(unsignedPlane);
        else if (name == "triangle")
            threshold = TriangleThresholdOf(unsignedPlane);
        else
            throw py::value_error("'" + name + "' does not map through a histogram's table");
        // As the thresholds binarize: every value above t becomes 255.
        for (int v = 0; v < 256; ++v) table(p, v) = v > threshold ? 255 : 0;
    }
    return out;
}

// Exact sums of a block for measure: rows red, green, blue, gray (NTSC, as
// the measure's gray column) of (sum, sum of squares, min, max).
py::array_t<int64_t> BlockSums(const py::array& array) {
    OwnedImage image;
    RecordOf(array, "dask.measure", image);
    int64_t sums[4][4];
    {
        py::gil_scoped_release release;
        const std::size_t n = PixelCount(image.record);
        for (auto& row : sums) row[0] = 0, row[1] = 0, row[2] = 255, row[3] = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const uint8_t r = image.record.red[i], g = image.record.green[i],
                          b = image.record.blue[i];
            const int values[4] = {r, g, b, NtscGrayOf(r, g, b)};
            for (int k = 0; k < 4; ++k) {
                sums[k][0] += values[k];
                sums[k][1] += values[k] * values[k];
                sums[k][2] = std::min<int64_t>(sums[k][2], values[k]);
                sums[k][3] = std::max<int64_t>(sums[k][3], values[k]);
            }
        }
    }
    py::array_t<int64_t> out({py::ssize_t{4}, py::ssize_t{4}});
    auto o = out.mutable_unchecked<2>();
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j) o(k, j) = sums[k][j];
    return out;
}

// The measure's columns from the sums of all blocks (Python ints: rows of
// sum, squares, min, max), computed as the measure computes them.
py::dict MeasureFromSums(const std::vector<std::vector<unsigned long long>>& sums,
                         const std::vector<long long>& rect) {
    RegionStats stats;
    stats.rect = {static_cast<int32_t>(rect[0]), static_cast<int32_t>(rect[1]),
                  static_cast<int32_t>(rect[2]), static_cast<int32_t>(rect[3])};
    stats.pixels = static_cast<int64_t>(rect[2]) * rect[3];
    ChannelStats* const channels[] = {&stats.red, &stats.green, &stats.blue, &stats.gray};
    for (int k = 0; k < 4; ++k)
        *channels[k] =
            ChannelStatsOfSums(stats.pixels, sums[k][0], sums[k][1], static_cast<int>(sums[k][2]),
                               static_cast<int>(sums[k][3]));
    return ColumnsOf(stats);
}

// The size and filter that a resize word gives for an inWidth x inHeight picture.
struct ResizePlan {
    int32_t width;
    int32_t height;
    ResizeFilter filter;
};

ResizePlan ResizePlanOf(const std::string& word, int32_t inWidth, int32_t inHeight) {
    const std::vector<PlannedStep> steps = Plan({word});
    if (std::string_view(steps[0].command->batchName) != "resize")
        throw py::value_error("'" + word + "' is not a resize");
    const std::string problem = CheckStepSizes(inWidth, inHeight, steps);
    if (!problem.empty()) ThrowUsage(problem);
    const ResizeRequest request = ResizeRequestOfArgs(steps[0].args);
    const GeometrySize size = ResizedSize(request, inWidth, inHeight);
    const ResizeFilter filter =
        request.filterGiven ? request.filter
                            : DefaultResizeFilter(inWidth, inHeight, size.width, size.height);
    return {static_cast<int32_t>(size.width), static_cast<int32_t>(size.height), filter};
}

void CheckBlock(const ResizePlan& plan, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (x < 0 || y < 0 || w < 1 || h < 1 || int64_t{x} + w > plan.width ||
        int64_t{y} + h > plan.height)
        throw py::value_error("the block does not lie inside the resized picture");
}

// The source rectangle (X, Y, W, H) that output block (x, y, w, h) of the
// resize reads.
py::tuple ResizeSource(const std::string& word, int32_t inWidth, int32_t inHeight, int32_t x,
                       int32_t y, int32_t w, int32_t h) {
    const ResizePlan plan = ResizePlanOf(word, inWidth, inHeight);
    CheckBlock(plan, x, y, w, h);
    const ResizeBlockSource source =
        ResizeSourceOf(inWidth, inHeight, plan.width, plan.height, plan.filter, x, y, w, h);
    return py::make_tuple(source.x, source.y, source.width, source.height);
}

// Output block (x, y, w, h) of the resize from window, the pixels of the
// source rectangle that ResizeSource gives.
py::array_t<uint8_t> ResizeBlockOf(const py::array& window, const std::string& word,
                                   int32_t inWidth, int32_t inHeight, int32_t x, int32_t y,
                                   int32_t w, int32_t h, std::optional<long long> threadsOption) {
    const ResizePlan plan = ResizePlanOf(word, inWidth, inHeight);
    CheckBlock(plan, x, y, w, h);
    const ResizeBlockSource source =
        ResizeSourceOf(inWidth, inHeight, plan.width, plan.height, plan.filter, x, y, w, h);
    OwnedImage image;
    RecordOf(window, "dask.apply", image);
    if (image.record.Width() != source.width || image.record.Height() != source.height)
        throw py::value_error("the window is not the block's source rectangle");
    const WorkContext work{ThreadsOf(threadsOption)};
    {
        py::gil_scoped_release release;
        ResizeBlock(image.record, inWidth, inHeight, plan.width, plan.height, plan.filter, x, y, w,
                    h, work);
    }
    return ArrayOf(image.record, work);
}

RotationSpec RotationOf(const std::string& word, int32_t inWidth, int32_t inHeight) {
    const std::vector<PlannedStep> steps = Plan({word});
    if (std::string_view(steps[0].command->batchName) != "rotate")
        throw py::value_error("'" + word + "' is not a rotation");
    const std::string problem = CheckStepSizes(inWidth, inHeight, steps);
    if (!problem.empty()) ThrowUsage(problem);
    return RotationOfArgs(steps[0].args);
}

// The source rectangle (X, Y, W, H) that output block (x, y, w, h) of the
// rotation reads.
py::tuple RotateSource(const std::string& word, int32_t inWidth, int32_t inHeight, int32_t x,
                       int32_t y, int32_t w, int32_t h) {
    const RotateBlockSource source =
        RotateSourceOf(inWidth, inHeight, RotationOf(word, inWidth, inHeight), x, y, w, h);
    return py::make_tuple(source.x, source.y, source.width, source.height);
}

py::array_t<uint8_t> RotateBlockOf(const py::array& window, const std::string& word,
                                   int32_t inWidth, int32_t inHeight, int32_t x, int32_t y,
                                   int32_t w, int32_t h, std::optional<long long> threadsOption) {
    const RotationSpec rotation = RotationOf(word, inWidth, inHeight);
    const GeometrySize size = RotatedSize(inWidth, inHeight, rotation.degrees, rotation.keepCanvas);
    if (x < 0 || y < 0 || w < 1 || h < 1 || int64_t{x} + w > size.width ||
        int64_t{y} + h > size.height)
        throw py::value_error("the block does not lie inside the rotated picture");
    const RotateBlockSource source = RotateSourceOf(inWidth, inHeight, rotation, x, y, w, h);
    OwnedImage image;
    RecordOf(window, "dask.apply", image);
    if (image.record.Width() != source.width || image.record.Height() != source.height)
        throw py::value_error("the window is not the block's source rectangle");
    const WorkContext work{ThreadsOf(threadsOption)};
    {
        py::gil_scoped_release release;
        RotateBlock(image.record, inWidth, inHeight, rotation, x, y, w, h, work);
    }
    return ArrayOf(image.record, work);
}

}  // namespace

PYBIND11_MODULE(_lumarin, m) {
    m.doc() = "Lumarin's operations on numpy arrays (the compiled part of lumarin)";
    // The messages in lumarin-batch's language, chosen as it chooses it.
    SetLanguage(BatchLanguage(CurrentBatchEnvironment()));
    // An allocation that fails raises MemoryError and leaves the interpreter running.
    SetOutOfMemoryRule(OutOfMemoryRule::kThrow);
    m.attr("version") = LUMARIN_VERSION_STRING;
    m.attr("max_pixels") = kMaxImagePixels;
    m.def("apply", &Apply, py::arg("image"), py::arg("steps"), py::arg("threads") = py::none(),
          py::arg("seed") = py::none(), py::arg("progress") = py::none());
    m.def("read", &Read, py::arg("path"));
    m.def("write", &Write, py::arg("path"), py::arg("array"), py::arg("quality") = 90);
    m.def("measure", &Measure, py::arg("image"), py::arg("region") = py::none());
    m.def("histogram", &HistogramOf, py::arg("image"));
    m.def("ops", &Ops);
    m.def("describe", &Describe, py::arg("steps"), py::arg("width"), py::arg("height"));
    m.def("histogram_tables", &HistogramTablesOf, py::arg("word"), py::arg("counts"));
    m.def("resize_source", &ResizeSource);
    m.def("rotate_source", &RotateSource);
    m.def("rotate_block", &RotateBlockOf);
    m.def("resize_block", &ResizeBlockOf);
    m.def("block_sums", &BlockSums, py::arg("image"));
    m.def("measure_from_sums", &MeasureFromSums, py::arg("sums"), py::arg("rect"));
}
