// lumarin_convert_bench [--runs N] [--warmup N]: lumarin-batch convert side by
// side with OpenCV's imread + imwrite of the same files, each a whole process
// (lumarin_cv_convert is OpenCV's), on one LUMARIN_BENCH_SIZE square picture
// (4096 by default). Rows: BMP to BMP, JPEG to BMP and PNG to BMP, BMP to
// PNG; a row whose format lumarin-batch cannot read or write (tried on a tiny
// file first) says "skipped". The two programs run in turn, A B A B, after
// the warm-up runs; each row prints the median wall time of each, the median
// of the pairs' ratios against the row's target, a second ratio against
// OpenCV's calls alone (without its process start-up and the loading of its
// libraries), and the peak memory of each process (wait4's maxrss) beside the
// size of the picture's three planes. It checks that Lumarin's output holds
// the pixels OpenCV's does. LUMARIN_BENCH_BATCH names another lumarin-batch
// to measure, e.g. an older build's. Figures are for people to read; nothing
// is asserted.
//
// Before each run the disk is synced, untimed: OpenCV leaves its output to be
// written back later, and Lumarin, which flushes its file before replacing
// the target, would otherwise wait for that too.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "bench/bench_size.h"
#include "bench/photo_picture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    int exitCode = -1;
    double wallMs = 0;
    double peakMiB = 0;
    std::string output;  // what the program printed
};

// Runs argv through lumarin_run_measured (see there why) and reads back what
// the program printed, its exit code, wall time and peak memory. Standard
// error goes to /dev/null.
Run RunProcess(const std::vector<std::string>& command) {
    Run run;
    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argv = {LUMARIN_RUN_MEASURED_EXE};
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while (spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (spawned != 0) return run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::size_t last = text.rfind("\nmeasured ");
    long peakKiB = 0;
    if (last == std::string::npos || std::sscanf(text.c_str() + last, "\nmeasured %d %lf %ld",
                                                 &run.exitCode, &run.wallMs, &peakKiB) != 3)
        return Run{};
    run.peakMiB = static_cast<double>(peakKiB) / 1024.0;
    run.output = text.substr(0, last);
    return run;
}

double Median(std::vector<double> values) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

bool StartsWith(const fs::path& file, const std::string& magic) {
    std::ifstream in(file, std::ios::binary);
    std::string head(magic.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in && head == magic;
}

// The lumarin-batch of this build, or LUMARIN_BENCH_BATCH: another build's,
// to compare before and after a change in one table.
std::string BatchProgram() {
    const char* other = std::getenv("LUMARIN_BENCH_BATCH");
    return other != nullptr && *other != '\0' ? other : LUMARIN_BATCH_EXE;
}

const std::string kBmpMagic = "BM";
const std::string kPngMagic = "\x89PNG";

// Whether lumarin-batch converts a tiny `from` file into a real `to` file: a
// build that cannot read the input refuses it, and one that cannot write the
// output format may refuse it or write a file of another format.
bool LumarinConverts(const fs::path& folder, const std::string& from, const std::string& to,
                     const std::string& magic) {
    const fs::path in = folder / ("probe-in." + from);
    const fs::path out = folder / ("probe-out." + to);
    if (!cv::imwrite(in.string(), MakePicture(8))) return false;
    const Run run = RunProcess({BatchProgram(), "convert", in.string(), out.string()});
    return run.exitCode == 0 && StartsWith(out, magic);
}

// The largest difference of any sample between the two files as OpenCV
// reads them; -1 when they differ in size or one does not read.
int LargestDifference(const fs::path& a, const fs::path& b) {
    const cv::Mat first = cv::imread(a.string(), cv::IMREAD_COLOR);
    const cv::Mat second = cv::imread(b.string(), cv::IMREAD_COLOR);
    if (first.empty() || second.empty() || first.size() != second.size()) return -1;
    cv::Mat difference;
    cv::absdiff(first, second, difference);
    double largest = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    return static_cast<int>(largest);
}

struct Row {
    const char* name;
    const char* from;  // input extension
    const char* to;    // output extension
    double target;     // Lumarin's wall time at most this times OpenCV's
    bool lossless;     // Lumarin's output must hold exactly OpenCV's pixels
};

struct Options {
    int runs = 7;
    int warmup = 1;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--runs" && value > 0) options.runs = value;
        if (name == "--warmup" && value >= 0) options.warmup = value;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const int size = BenchSize();
    char pattern[] = "lumarin-convert-bench-XXXXXX";
    const fs::path base = fs::temp_directory_path();
    const std::string templatePath = (base / pattern).string();
    std::vector<char> folderName(templatePath.begin(), templatePath.end());
    folderName.push_back('\0');
    if (::mkdtemp(folderName.data()) == nullptr) {
        std::perror("lumarin_convert_bench: mkdtemp");
        return 1;
    }
    const fs::path folder = folderName.data();

    const cv::Mat picture = MakePicture(size);
    for (const char* ext : {"bmp", "png", "jpg"})
        cv::imwrite((folder / (std::string("picture.") + ext)).string(), picture);
    const double planesMiB = 3.0 * size * size / (1024.0 * 1024.0);

    std::printf(
        "convert benchmark: %d x %d picture, three planes of %.1f MiB in all; runs: %d of each "
        "after %d warm-up, in turn, the disk synced (untimed) before each; whole processes, "
        "figures are medians\n",
        size, size, planesMiB, options.runs, options.warmup);
    std::printf(
        "  Lumarin: %s convert IN OUT (flushes the file to the disk before it replaces the "
        "target)\n",
        BatchProgram().c_str());
    std::printf(
        "  OpenCV %s: a process doing cv::imread(IN, IMREAD_COLOR) + cv::imwrite(OUT) with "
        "default parameters, one thread (no flush)\n",
        CV_VERSION);
    std::printf("%-12s %8s %8s %6s %6s %8s %6s %8s %7s %8s  %s\n", "row", "Lumarin", "OpenCV",
                "ratio", "target", "calls", "ratio", "Lumarin", "/planes", "OpenCV", "pixels");
    std::printf("%-12s %8s %8s %6s %6s %8s %6s %8s %7s %8s\n", "", "ms", "ms", "", "", "ms",
                "calls", "MiB", "", "MiB");

    const Row rows[] = {
        {"BMP -> BMP", "bmp", "bmp", 1.0, true},
        {"JPEG -> BMP", "jpg", "bmp", 1.3, false},
        {"PNG -> BMP", "png", "bmp", 1.3, true},
        {"BMP -> PNG", "bmp", "png", 1.5, true},
    };
    for (const Row& row : rows) {
        const std::string magic = std::string(row.to) == "png" ? kPngMagic : kBmpMagic;
        if (!LumarinConverts(folder, row.from, row.to, magic)) {
            std::printf("%-12s skipped: this lumarin-batch does not %s\n", row.name,
                        std::string(row.to) == "png" ? "write PNG"
                                                     : (std::string("read ") + row.from).c_str());
            continue;
        }
        const std::string in = (folder / (std::string("picture.") + row.from)).string();
        const fs::path lumarinOut = folder / (std::string("lumarin-out.") + row.to);
        const fs::path cvOut = folder / (std::string("opencv-out.") + row.to);
        const std::vector<std::string> lumarin = {BatchProgram(), "convert", in,
                                                  lumarinOut.string()};
        const std::vector<std::string> opencv = {LUMARIN_CV_CONVERT_EXE, in, cvOut.string()};
        std::vector<double> lumarinMs, cvMs, callsMs, ratios, callRatios, lumarinPeak, cvPeak;
        bool failed = false;
        for (int i = 0; i < options.warmup + options.runs && !failed; ++i) {
            // Untimed: no run waits behind the writes the run before left to the disk.
            ::sync();
            const Run a = RunProcess(lumarin);
            ::sync();
            const Run b = RunProcess(opencv);
            failed = a.exitCode != 0 || b.exitCode != 0;
            if (failed) {
                std::printf("%-12s failed: Lumarin exit %d, OpenCV exit %d\n", row.name, a.exitCode,
                            b.exitCode);
                break;
            }
            if (i < options.warmup) continue;
            lumarinMs.push_back(a.wallMs);
            cvMs.push_back(b.wallMs);
            const double calls = std::atof(b.output.c_str());
            callsMs.push_back(calls);
            ratios.push_back(a.wallMs / b.wallMs);
            callRatios.push_back(a.wallMs / calls);
            lumarinPeak.push_back(a.peakMiB);
            cvPeak.push_back(b.peakMiB);
        }
        if (failed) continue;
        const int difference = LargestDifference(lumarinOut, cvOut);
        std::string pixels = difference < 0    ? "DIFFERENT SIZE OR UNREADABLE"
                             : difference == 0 ? "identical"
                                               : "largest difference " + std::to_string(difference);
        if (row.lossless && difference != 0) pixels += " (SHOULD BE IDENTICAL)";
        const double ratio = Median(ratios);
        std::printf("%-12s %8.1f %8.1f %6.2f %5.1fx %8.1f %6.2f %8.1f %7.2f %8.1f  %s%s\n",
                    row.name, Median(lumarinMs), Median(cvMs), ratio, row.target, Median(callsMs),
                    Median(callRatios), Median(lumarinPeak), Median(lumarinPeak) / planesMiB,
                    Median(cvPeak), pixels.c_str(),
                    ratio <= row.target ? "" : "  (slower than the target)");
    }
    std::printf(
        "ratio: the median over the pairs of runs of Lumarin's time over that of OpenCV's whole "
        "process (the target's measure); calls: OpenCV's imread + imwrite alone, timed inside "
        "its process, and Lumarin's whole process over them; MiB: each process's peak resident "
        "size; /planes: Lumarin's peak over the three planes (goal: 1.2 at most)\n");
    std::error_code error;
    fs::remove_all(folder, error);
    return 0;
}
