// The worker pool of the many-files form; see batch_run.h. Workers never
// print: each file's messages are caught on its worker's thread (cli.h's
// error sink) and handed to the calling thread, which owns standard error,
// so that a failure line never tears the progress line or another failure.
#include "cli/batch_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "cli/batch_platform.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "image/wide_text.h"

namespace {

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

std::string TimeLeft(double seconds) {
    const long whole = static_cast<long>(seconds + 0.5);
    if (whole < 60) return std::to_string(whole) + " s";
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

// A file's messages as one line: the messages end in newlines.
std::string OneLine(const std::string& messages) {
    std::string line;
    for (char c : messages) {
        if (c == '\n' || c == '\r') {
            if (!line.empty() && line.back() != ' ') line += "; ";
        } else {
            line += c;
        }
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
    return line;
}

struct Shared {
    Shared(const BatchFiles& files, std::span<const PlannedStep> plan, uint32_t noiseSeed)
        : batch(files), steps(plan), seed(noiseSeed) {}

    const BatchFiles& batch;
    std::span<const PlannedStep> steps;
    uint32_t seed;

    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t done = 0;
    std::size_t failed = 0;
    unsigned running = 0;
    int worst = kExitOk;
    std::vector<std::string> lines;  // failure lines not printed yet

    // Inputs that a worker has open: an input named twice (by itself and
    // in a folder) is read by one worker at a time, since the reader opens
    // its file without sharing.
    std::set<FileIdentity> inUse;
    std::condition_variable released;
};

// Holds file's input in shared.inUse for the scope, waiting while another
// worker has it.
class InputClaim {
  public:
    InputClaim(Shared& shared, const BatchFile& file)
        : shared_(shared), identity_(IdentityOf(FsPath(file.input))) {
        if (!identity_) return;
        std::unique_lock lock(shared_.mutex);
        shared_.released.wait(lock, [&] { return !shared_.inUse.contains(*identity_); });
        shared_.inUse.insert(*identity_);
    }
    ~InputClaim() {
        if (!identity_) return;
        const std::lock_guard lock(shared_.mutex);
        shared_.inUse.erase(*identity_);
        shared_.released.notify_all();
    }
    InputClaim(const InputClaim&) = delete;
    InputClaim& operator=(const InputClaim&) = delete;

  private:
    Shared& shared_;
    std::optional<FileIdentity> identity_;
};

// Read, process and write one file, as apply IN OUT OP... does.
int ProcessFile(const BatchFile& file, std::span<const PlannedStep> steps, uint32_t seed,
                std::string& messages) {
    SetErrSinkForThisThread(&messages);
    ImageRecord image;
    int rc = LoadOrReport(image, file.input);
    if (rc == kExitOk) {
        if (const std::string problem = RunSteps(image, steps, seed); !problem.empty()) {
            PrintErr(problem + "\n");  // a region that does not fit this file: nothing written
            rc = kExitUsage;
        } else {
            rc = SaveOrReport(image, WidePathOf(file.output));
        }
        ClearImage(image);
    }
    SetErrSinkForThisThread(nullptr);
    return rc;
}

void Work(Shared& shared) {
    const std::size_t total = shared.batch.files.size();
    while (!InterruptRequested()) {
        const std::size_t i = shared.next.fetch_add(1);
        if (i >= total) break;
        const BatchFile& file = shared.batch.files[i];
        std::string messages;
        int rc;
        {
            const InputClaim claim(shared, file);
            rc = ProcessFile(file, shared.steps, shared.seed, messages);
        }
        const std::lock_guard lock(shared.mutex);
        if (rc == kExitOk) {
            ++shared.done;
        } else {
            ++shared.failed;
            shared.worst = std::max(shared.worst, rc);
            shared.lines.push_back(ToUtf8(file.input) + ": " + OneLine(messages) + "\n");
        }
        shared.changed.notify_one();
    }
    const std::lock_guard lock(shared.mutex);
    --shared.running;
    shared.changed.notify_one();
}

// Standard error as the calling thread draws it: lines that scroll, and the
// progress line redrawn in place below them.
class ErrScreen {
  public:
    explicit ErrScreen(bool progress) : progress_(progress) {}

    void Line(const std::string& text) {
        Erase();
        PrintErr(text);
    }
    void Progress(const std::string& text) {
        if (!progress_) return;
        // Spaces over what is left of a longer line: no terminal codes, which
        // the Windows console would print as they are.
        std::string line = "\r" + text;
        if (text.size() < width_) line.append(width_ - text.size(), ' ');
        PrintErr(line);
        width_ = text.size();
    }
    void Erase() {
        if (!progress_ || width_ == 0) return;
        // Built in place: GCC 12 warns falsely about "\r" + std::string(n, ' ').
        std::string blank(width_ + 2, ' ');
        blank.front() = '\r';
        blank.back() = '\r';
        PrintErr(blank);
        width_ = 0;
    }

  private:
    bool progress_;
    std::size_t width_ = 0;
};

}  // namespace

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ProgressText(std::size_t finished, std::size_t total, std::size_t failed,
                         double elapsedSeconds) {
    std::string text = std::to_string(finished) + "/" + std::to_string(total) + " files, " +
                       std::to_string(failed) + " failed";
    if (finished > 0 && elapsedSeconds > 0) {
        const double rate = static_cast<double>(finished) / elapsedSeconds;
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.1f", rate);
        text += std::string(", ") + figure + " files/s, " +
                TimeLeft(static_cast<double>(total - finished) / rate) + " left";
    }
    return text;
}

std::string SummaryText(std::size_t done, std::size_t failed, std::size_t notStarted,
                        bool interrupted, double seconds, const BatchRunSettings& settings) {
    std::string text = "lumarin-batch apply: ";
    if (interrupted) text += "interrupted, ";
    text += std::to_string(done) + " done, " + std::to_string(failed) + " failed";
    if (interrupted) text += ", " + std::to_string(notStarted) + " not started";
    text += ", " + Seconds(seconds);
    if (settings.seedFromClock) text += ", seed " + std::to_string(settings.seed);
    return text + "\n";
}

int RunBatch(const BatchFiles& batch, std::span<const PlannedStep> steps,
             const BatchRunSettings& settings, double startSeconds) {
    Shared shared(batch, steps, settings.seed);
    ErrScreen screen(settings.showProgress);
    const std::size_t total = batch.files.size() + batch.unlisted.size();
    for (const UnlistedFolder& folder : batch.unlisted) {
        screen.Line(ToUtf8(folder.folder) + ": " + folder.reason + "\n");
        ++shared.failed;
        shared.worst = kExitFileError;
    }

    CatchInterrupt();
    // The total shows at once, before the first file is done.
    screen.Progress(ProgressText(shared.failed, total, shared.failed, 0));
    const unsigned workers =
        static_cast<unsigned>(std::min<std::size_t>(settings.jobs, batch.files.size()));
    shared.running = workers;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i) threads.emplace_back(Work, std::ref(shared));

    const double runStart = SteadySeconds();
    double lastDraw = runStart;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        std::vector<std::string> lines;
        lines.swap(shared.lines);
        const std::size_t finished = shared.done + shared.failed;
        const std::size_t failed = shared.failed;
        const bool over = shared.running == 0;
        lock.unlock();
        for (const std::string& line : lines) screen.Line(line);
        if (over) break;
        // At most ten redraws a second, however fast small files go by.
        const double now = SteadySeconds();
        if (now - lastDraw >= 0.1) {
            screen.Progress(ProgressText(finished, total, failed, now - runStart));
            lastDraw = now;
        }
        lock.lock();
        // Woken by every finished file, and every so often for the time left.
        shared.changed.wait_for(lock, std::chrono::milliseconds(200), [&] {
            return shared.running == 0 || shared.done + shared.failed != finished;
        });
    }
    for (std::thread& thread : threads) thread.join();

    screen.Erase();
    const bool interrupted = InterruptRequested();
    const std::size_t finished = shared.done + shared.failed;
    PrintErr(SummaryText(shared.done, shared.failed, total - finished, interrupted,
                         SteadySeconds() - startSeconds, settings));
    if (interrupted) return kExitInterrupted;
    return shared.worst;
}
