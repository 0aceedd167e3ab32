// lumarin_objects_bench: the table of objects of a binary picture of mixed
// shapes (object_picture.h; 8000 x 6000 with about 50 000 objects, or
// LUMARIN_BENCH_SIZE x 3/4 of it when set, or 800 x 600 with --smoke),
// side by side in one run: FindObjects (8 neighbours, from the three planes:
// the gray, the threshold, the labelling, and each object's area, centroid,
// box and colour means; and, as a row of its own, the map of each pixel's
// number, MapObjects) against OpenCV's connectedComponentsWithStats on the
// binary plane (8 neighbours, CV_32S: areas, boxes and centroids), each on
// one thread and on every thread (LUMARIN_BENCH_THREADS, or every logical
// processor, OpenCV's default threads), and scipy.ndimage.label with
// find_objects, timed by bench/scipy_label_bench.py under Debian's Python
// in the same run. Each figure is the median of LUMARIN_BENCH_ROUNDS rounds
// (5 unless set), Lumarin and OpenCV measured in turn within each round.
// Figures are for people to read; nothing here passes or fails on speed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "analysis/objects.h"
#include "bench/bench_size.h"
#include "bench/object_picture.h"
#include "image/image_record.h"
#include "image/memory.h"

namespace {

int Rounds(bool smoke) {
    const char* text = std::getenv("LUMARIN_BENCH_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : smoke ? 1 : 5;
}

double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

ImageRecord RecordOf(const ObjectPicture& picture) {
    ImageRecord image;
    ResetImage(image);
    SetImageSize(image, picture.width, picture.height);
    const std::size_t n = PixelCount(image);
    for (uint8_t** plane : {&image.red, &image.green, &image.blue}) *plane = AllocateBytes(n);
    const std::size_t w = static_cast<std::size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y)
        for (int c = 0; c < 3; ++c)
            std::memcpy(image.PictureRow(c, y), picture.pixels.data() + y * w, w);
    return image;
}

// scipy's median in ms and its count of objects, or a negative time when
// Debian's Python with scipy is not there.
std::pair<double, long> Scipy(const ObjectPicture& picture, int rounds) {
    const char* python = "/usr/bin/python3";
    const std::string raw =
        (std::filesystem::temp_directory_path() / "lumarin_objects_bench.raw").string();
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(picture.pixels.data()),
                  static_cast<std::streamsize>(picture.pixels.size()));
    }
    const std::string command =
        std::string(python) + " " + LUMARIN_SOURCE_DIR + "/bench/scipy_label_bench.py " + raw +
        " " + std::to_string(picture.width) + " " + std::to_string(picture.height) + " " +
        std::to_string(rounds) + " 2>/dev/null";
    double ms = -1;
    long count = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf %ld", &ms, &count) != 2) ms = -1;
        pclose(pipe);
    }
    std::remove(raw.c_str());
    return {ms, count};
}

}  // namespace

int main(int argc, char** argv) {
    bool smoke = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") == 0) smoke = true;
    int width = 8000, height = 6000;
    if (smoke) {
        width = 800, height = 600;
    } else if (std::getenv("LUMARIN_BENCH_SIZE") != nullptr) {
        width = BenchSize(), height = BenchSize() * 3 / 4;
    }
    const int rounds = Rounds(smoke);
    const unsigned threads = BenchThreads();

    const ObjectPicture picture = MakeObjectPicture(width, height);
    ImageRecord image = RecordOf(picture);
    const cv::Mat binary(height, width, CV_8UC1, const_cast<uint8_t*>(picture.pixels.data()));
    const int defaultCvThreads = cv::getNumThreads();

    std::printf("objects of a %d x %d binary picture, median of %d rounds, %u threads\n", width,
                height, rounds, threads);
    std::printf("%-44s %10s %10s %8s\n", "", "Lumarin", "OpenCV", "ratio");
    int64_t ours = 0, theirs = 0;
    for (const unsigned lumarinThreads : {1u, threads}) {
        const int cvThreads = lumarinThreads == 1 ? 1 : defaultCvThreads;
        std::vector<double> lumarinTimes, cvTimes;
        for (int round = 0; round < rounds; ++round) {
            lumarinTimes.push_back(Milliseconds([&] {
                ours = static_cast<int64_t>(
                    FindObjects(image, ObjectRule{}, WorkContext{lumarinThreads}).size());
            }));
            cv::setNumThreads(cvThreads);
            cvTimes.push_back(Milliseconds([&] {
                cv::Mat labels, stats, centroids;
                theirs =
                    cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S) -
                    1;
            }));
            cv::setNumThreads(defaultCvThreads);
        }
        const double a = Median(lumarinTimes), b = Median(cvTimes);
        const std::string name =
            "table of objects, " +
            (lumarinThreads == 1 ? std::string("one thread")
                                 : std::to_string(lumarinThreads) + " threads / OpenCV default");
        std::printf("%-44s %8.1fms %8.1fms %8.2f\n", name.c_str(), a, b, a / b);
    }
    // OpenCV writes a label for every pixel as well: the map of numbers is
    // that part of the work on Lumarin's side.
    {
        std::vector<double> lumarinTimes, cvTimes;
        for (int round = 0; round < rounds; ++round) {
            lumarinTimes.push_back(Milliseconds([&] {
                ours = MapObjects(image, ObjectRule{}, {0, 0, width, height}, WorkContext{1}).count;
            }));
            cv::setNumThreads(1);
            cvTimes.push_back(Milliseconds([&] {
                cv::Mat labels, stats, centroids;
                theirs =
                    cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S) -
                    1;
            }));
            cv::setNumThreads(defaultCvThreads);
        }
        const double a = Median(lumarinTimes), b = Median(cvTimes);
        std::printf("%-44s %8.1fms %8.1fms %8.2f\n", "map of numbers, one thread", a, b, a / b);
    }
    std::printf("objects: Lumarin %lld, OpenCV %lld\n", static_cast<long long>(ours),
                static_cast<long long>(theirs));
    const auto [scipyMs, scipyCount] = Scipy(picture, rounds);
    if (scipyMs >= 0)
        std::printf("scipy.ndimage.label + find_objects (one thread): %.1f ms, %ld objects\n",
                    scipyMs, scipyCount);
    else
        std::printf("scipy.ndimage.label: not measured (no /usr/bin/python3 with scipy)\n");
    ClearImage(image);
    return ours == theirs ? 0 : 1;
}
