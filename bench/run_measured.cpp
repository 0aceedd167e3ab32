// lumarin_run_measured PROGRAM [ARG...]: runs PROGRAM, its standard output
// passed through, and then prints one line "measured EXIT WALL_MS PEAK_KIB":
// its exit code, its wall time and its peak resident size from wait4.
//
// A process's peak as the kernel reports it starts from that of the process
// that started it (exec keeps the high-water mark of the address space it
// replaces), so the benchmark, which holds a large picture and OpenCV's many
// libraries, cannot start the programs it measures itself: this small
// program starts them instead, and its own few MiB are the floor.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>

extern char** environ;

namespace {

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lumarin_run_measured PROGRAM [ARG...]\n");
        return 3;
    }
    std::fflush(stdout);
    const double start = NowMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) return 127;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return 127;
    const double wall = NowMs() - start;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("\nmeasured %d %.3f %ld\n", code, wall, usage.ru_maxrss);
    return 0;
}
