// lumarin_fft_bench: the frequency domain against the libraries that people
// compare with, side by side in one run. The forward transform of one real
// plane to its half spectrum at S x S, at about 0.98 S x 0.73 S (4000 x 3000
// for S = 4096) and at the largest prime up to S (4093), on one thread and on
// every thread (LUMARIN_BENCH_THREADS, default every logical processor),
// against numpy, scipy.fft, cv2.dft and FFTW through pyfftw, which
// bench/fft_peers_bench.py times in the same run on the same kind of data;
// then the whole lowpass=30 step on an S x S RGB picture against the same
// done with scipy.fft on every thread. S is LUMARIN_BENCH_SIZE (4096 unless
// set). Prints each figure (the median of several runs) and each ratio
// Lumarin / peer (below 1: Lumarin faster). Nothing passes or fails on speed;
// arguments (Google Benchmark's, from scripts/run-bench.sh) are ignored.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_size.h"
#include "filters/filter_isa.h"
#include "frequency/fft.h"
#include "frequency/frequency.h"
#include "image/image_record.h"
#include "image/memory.h"

namespace {

double MedianMs(int repeats, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool IsPrime(int n) {
    if (n < 2) return false;
    for (int d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

struct Size {
    int w, h;
    std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

// name -> size -> ms (negative: not installed).
using PeerTimes = std::map<std::string, std::map<std::string, double>>;

PeerTimes RunPeers(int repeats, const std::vector<Size>& sizes) {
    PeerTimes times;
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on a chain of +.
    std::string command = "/usr/bin/python3 \"";
    command += LUMARIN_SOURCE_DIR;
    command += "/bench/fft_peers_bench.py\" ";
    command += std::to_string(repeats);
    if (repeats < 3) command += " --quick";
    for (const Size& size : sizes) {
        command += " ";
        command += size.Name();
    }
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return times;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char* tab1 = std::strchr(line, '\t');
        if (tab1 == nullptr) continue;
        char* tab2 = std::strchr(tab1 + 1, '\t');
        if (tab2 == nullptr) continue;
        const std::string name(line, tab1), size(tab1 + 1, tab2);
        times[name][size] = tab2[1] == '-' ? -1.0 : std::atof(tab2 + 1);
    }
    pclose(pipe);
    return times;
}

ImageRecord RandomPicture(int w, int h) {
    ImageRecord image;
    ResetImage(image);
    SetImageSize(image, w, h);
    std::mt19937 random(7);
    const std::size_t n = static_cast<std::size_t>(w) * h;
    for (uint8_t** plane : {&image.red, &image.green, &image.blue}) {
        *plane = AllocateBytes(n);
        for (std::size_t i = 0; i < n; ++i) (*plane)[i] = static_cast<uint8_t>(random() >> 24);
    }
    return image;
}

void PrintRatio(const char* what, double ours, const std::string& peer, double theirs) {
    if (theirs <= 0) {
        std::printf("  %-44s %9.2f ms   %s: not measured\n", what, ours, peer.c_str());
        return;
    }
    std::printf("  %-44s %9.2f ms   %-34s %9.2f ms   ratio %.2f\n", what, ours, peer.c_str(),
                theirs, ours / theirs);
}

}  // namespace

int main() {
    const int s = BenchSize();
    const bool full = s >= 1024;
    const int repeats = full ? 3 : 2;
    const unsigned threads = BenchThreads();
    int prime = s;
    while (!IsPrime(prime)) --prime;
    const std::vector<Size> sizes = {{s, s}, {s * 125 / 128, s * 375 / 512}, {prime, prime}};
    std::printf("lumarin_fft_bench: %s instruction set, %u threads for the every-thread figures\n",
                ActiveFilterIsa() >= FilterIsa::kAvx2 ? "AVX2" : "baseline", threads);
    const PeerTimes peers = RunPeers(repeats, sizes);
    auto peer = [&](const std::string& name, const Size& size) {
        auto it = peers.find(name);
        if (it == peers.end()) return -1.0;
        auto at = it->second.find(size.Name());
        return at == it->second.end() ? -1.0 : at->second;
    };

    std::printf("\nforward transform of one real plane to its half spectrum, median of %d runs\n",
                repeats);
    for (const Size& size : sizes) {
        std::vector<double> plane(static_cast<std::size_t>(size.w) * size.h);
        std::mt19937_64 random(1);
        for (double& v : plane) v = static_cast<double>(random() >> 11) * 0x1p-53 * 255.0;
        const PlaneRowSource source = [&](int32_t y, double* row) {
            std::memcpy(row, &plane[static_cast<std::size_t>(y) * size.w], sizeof(double) * size.w);
        };
        double ms[2];
        for (int t = 0; t < 2; ++t) {
            const WorkContext work{t == 0 ? 1u : threads};
            ms[t] = MedianMs(repeats, [&] {
                HalfSpectrum spectrum;
                RealForward2d(size.w, size.h, source, spectrum, work);
            });
        }
        std::printf("%s:\n", size.Name().c_str());
        // The fastest of numpy, scipy and OpenCV, on one thread and on every thread.
        const char* oneThread[] = {"numpy.fft.rfft2", "scipy.fft.rfft2 workers=1",
                                   "cv2.dft 1 thread"};
        const char* everyThread[] = {"numpy.fft.rfft2", "scipy.fft.rfft2 workers=-1",
                                     "cv2.dft default threads"};
        for (int t = 0; t < 2; ++t) {
            std::string best;
            double bestMs = -1;
            for (const char* name : t == 0 ? oneThread : everyThread) {
                const double theirs = peer(name, size);
                if (theirs > 0 && (bestMs < 0 || theirs < bestMs)) best = name, bestMs = theirs;
            }
            for (const char* name : t == 0 ? oneThread : everyThread)
                PrintRatio(t == 0 ? "Lumarin, 1 thread" : "Lumarin, every thread", ms[t], name,
                           peer(name, size));
            PrintRatio(t == 0 ? "Lumarin, 1 thread: the fastest peer"
                              : "Lumarin, every thread: the fastest peer",
                       ms[t], best.empty() ? "(none)" : best, bestMs);
            const std::string fftw =
                t == 0 ? "pyfftw FFTW_ESTIMATE 1 thread" : "pyfftw FFTW_ESTIMATE every thread";
            const std::string measure =
                t == 0 ? "pyfftw FFTW_MEASURE 1 thread" : "pyfftw FFTW_MEASURE every thread";
            PrintRatio(t == 0 ? "Lumarin, 1 thread" : "Lumarin, every thread", ms[t], fftw,
                       peer(fftw, size));
            PrintRatio(t == 0 ? "Lumarin, 1 thread" : "Lumarin, every thread", ms[t], measure,
                       peer(measure, size));
        }
        PrintRatio("Lumarin, 1 thread", ms[0], "numpy.fft.fft2 (full spectrum)",
                   peer("numpy.fft.fft2", size));
    }

    std::printf("\nlowpass=30 (gauss) on a %d x %d RGB picture, median of %d runs\n", s, s,
                repeats);
    ImageRecord picture = RandomPicture(s, s);
    const FrequencyFilterSpec filter = {FrequencyPass::kLowPass, FrequencyShape::kGauss, 30.0, 0.0,
                                        2};
    double lowMs[2];
    for (int t = 0; t < 2; ++t) {
        const WorkContext work{t == 0 ? 1u : threads};
        lowMs[t] = MedianMs(repeats, [&] { FrequencyFilter(picture, filter, work); });
    }
    const double scipyLow = peer("scipy.fft lowpass=30 workers=-1", sizes[0]);
    PrintRatio("Lumarin lowpass=30, 1 thread", lowMs[0], "scipy.fft lowpass=30 workers=-1",
               scipyLow);
    PrintRatio("Lumarin lowpass=30, every thread", lowMs[1], "scipy.fft lowpass=30 workers=-1",
               scipyLow);
    ClearImage(picture);
    return 0;
}
