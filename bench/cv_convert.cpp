// lumarin_cv_convert IN OUT: OpenCV's side of the convert benchmark, a whole
// process as lumarin-batch convert is one. cv::imread(IN, IMREAD_COLOR) and
// cv::imwrite(OUT) with OpenCV's default parameters, one thread. It prints the
// milliseconds of the two calls alone, so the benchmark can show what process
// start-up and the loading of OpenCV's libraries add.
#include <chrono>
#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumarin_cv_convert IN OUT\n");
        return 3;
    }
    cv::setNumThreads(1);
    const auto start = std::chrono::steady_clock::now();
    const cv::Mat picture = cv::imread(argv[1], cv::IMREAD_COLOR);
    if (picture.empty()) return 1;
    if (!cv::imwrite(argv[2], picture)) return 2;
    const std::chrono::duration<double, std::milli> calls =
        std::chrono::steady_clock::now() - start;
    std::printf("%.3f\n", calls.count());
    return 0;
}
