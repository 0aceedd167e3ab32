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
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "cli/batch_platform.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "image/bmp_file.h"
#include "image/memory.h"
#include "image/wide_text.h"
#include "text/text.h"
#include "work/work_context.h"

namespace {

std::string Seconds(double seconds) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.2f", seconds);
    return FormatTextUtf8(TextId::kBatchSeconds, {figure});
}

std::string TimeLeft(double seconds) {
    const long whole = static_cast<long>(seconds + 0.5);
    if (whole < 60) return FormatTextUtf8(TextId::kBatchSeconds, {std::to_string(whole)});
    return FormatTextUtf8(TextId::kBatchMinutesSeconds,
                          {std::to_string(whole / 60), std::to_string(whole % 60)});
}

// The columns that text takes on a terminal: a CJK or full-width character
// takes two, every other character one (UTF-8).
std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6);
        columns += wide ? 2 : 1;
        i += length;
    }
    return columns;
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

// A complete output waiting for its group's flush.
struct Handed {
    std::size_t index;
    FileReplacement file;
    int32_t width, height;
    double started;
};

// Fewer outputs than this wait for a flush at once: each holds a file open.
constexpr std::size_t kMaxHanded = 256;

struct Shared {
    Shared(const BatchFiles& files, std::span<const PlannedStep> plan,
           const BatchRunSettings& runSettings)
        : batch(files), steps(plan), settings(runSettings) {}

    const BatchFiles& batch;
    std::span<const PlannedStep> steps;
    const BatchRunSettings& settings;

    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::size_t done = 0;
    std::size_t skipped = 0;
    std::size_t failed = 0;
    WatchedRun* watched = nullptr;  // nudged at every file's end
    unsigned running = 0;           // workers
    int worst = kExitOk;
    std::vector<std::string> lines;  // failure lines not printed yet

    // With fsync: the outputs handed over and not flushed yet.
    std::vector<Handed> handed;
    std::condition_variable handedChanged;

    // Inputs that a worker has open: an input named twice (by itself and
    // in a folder) is read by one worker at a time, since the reader opens
    // its file without sharing.
    std::set<FileIdentity> inUse;
    std::condition_variable released;

    // Counts a file's end, queues its failure line and writes its report
    // line; the mutex is held.
    void Record(const ReportEntry& entry, int rc) {
        switch (entry.status) {
            case FileStatus::kDone:
                ++done;
                break;
            case FileStatus::kSkipped:
                ++skipped;
                break;
            case FileStatus::kFailed:
                ++failed;
                worst = std::max(worst, rc);
                lines.push_back(ToUtf8(entry.input) + ": " + entry.reason + "\n");
                break;
        }
        if (settings.report != nullptr) {
            const std::string line = ReportLine(entry);
            std::fwrite(line.data(), 1, line.size(), settings.report);
            std::fflush(settings.report);  // a killed task leaves whole lines
        }
        watched->Nudge();
    }

    ReportEntry Entry(std::size_t i, FileStatus status, double started) const {
        const BatchFile& file = batch.files[i];
        return {file.input,
                WidePathOf(file.output),
                status,
                {},
                0,
                0,
                (SteadySeconds() - started) * 1000.0};
    }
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

// Read, process and write one file, as apply IN OUT OP... does; the size
// of the output.
int ProcessFile(const BatchFile& file, std::span<const PlannedStep> steps,
                const BatchRunSettings& settings, std::string& messages, int32_t& width,
                int32_t& height) {
    SetErrSinkForThisThread(&messages);
    ImageRecord image;
    // The failure line starts with the input's name: the reason need not repeat it.
    int rc = LoadOrReport(image, file.input, false);
    if (rc == kExitOk) {
        const std::string sizeProblem = CheckStepSizes(image.Width(), image.Height(), steps);
        if (sizeProblem.empty()) {
            WorkContext work;
            work.threads = std::max(1U, settings.threads);
            RunSteps(image, steps, settings.seed, work);
            width = image.Width();
            height = image.Height();
            rc = SaveOrReport(image, WidePathOf(file.output), settings.jpegQuality);
        } else {
            PrintErr(sizeProblem + "\n");
            rc = kExitUsage;
        }
        ClearImage(image);
    }
    SetErrSinkForThisThread(nullptr);
    return rc;
}

// An output that is there and not older than its input needs no new run.
bool IsUpToDate(const BatchFile& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(file.output, error)) return false;
    const auto output = fs::last_write_time(file.output, error);
    if (error) return false;
    const auto input = fs::last_write_time(FsPath(file.input), error);
    return !error && output >= input;
}

void Work(Shared& shared) {
    const std::size_t total = shared.batch.files.size();
    std::vector<FileReplacement> handed;
    SetCommitRuleForThisThread(shared.settings.fsync ? CommitRule::kHandOver : CommitRule::kNoFlush,
                               &handed);
    // One file's planes and scratch serve the next file's.
    ReusedBuffers buffers;
    while (!InterruptRequested()) {
        const std::size_t i = shared.next.fetch_add(1);
        if (i >= total) break;
        const BatchFile& file = shared.batch.files[i];
        const double started = SteadySeconds();
        if (shared.settings.skipExisting && IsUpToDate(file)) {
            const std::lock_guard lock(shared.mutex);
            shared.Record(shared.Entry(i, FileStatus::kSkipped, started), kExitOk);
            continue;
        }
        std::string messages;
        int32_t width = 0, height = 0;
        int rc;
        {
            const InputClaim claim(shared, file);
            rc = ProcessFile(file, shared.steps, shared.settings, messages, width, height);
        }
        buffers.Trim();
        std::unique_lock lock(shared.mutex);
        if (rc == kExitOk && !handed.empty()) {
            shared.handedChanged.wait(lock, [&] { return shared.handed.size() < kMaxHanded; });
            shared.handed.push_back({i, std::move(handed.back()), width, height, started});
            handed.clear();
            shared.handedChanged.notify_all();
            continue;
        }
        ReportEntry entry =
            shared.Entry(i, rc == kExitOk ? FileStatus::kDone : FileStatus::kFailed, started);
        if (rc == kExitOk) {
            entry.width = width;
            entry.height = height;
        } else {
            entry.reason = OneLine(messages);
        }
        shared.Record(entry, rc);
    }
    SetCommitRuleForThisThread(CommitRule::kFlush);
    const std::lock_guard lock(shared.mutex);
    --shared.running;
    shared.handedChanged.notify_all();
}

// The flusher thread of fsync: takes every output handed over so far as one
// group, makes it durable, and records each file's end.
void FlushGroups(Shared& shared) {
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.handedChanged.wait(lock,
                                  [&] { return !shared.handed.empty() || shared.running == 0; });
        if (shared.handed.empty()) break;
        std::vector<Handed> group;
        group.swap(shared.handed);
        shared.handedChanged.notify_all();
        lock.unlock();
        std::vector<FileReplacement> files;
        files.reserve(group.size());
        for (Handed& item : group) files.push_back(std::move(item.file));
        const std::vector<FileWriteResult> results = CommitTogether(files);
        lock.lock();
        for (std::size_t k = 0; k < group.size(); ++k) {
            const Handed& item = group[k];
            const bool written = results[k] == FileWriteResult::kWritten;
            ReportEntry entry = shared.Entry(
                item.index, written ? FileStatus::kDone : FileStatus::kFailed, item.started);
            if (written) {
                entry.width = item.width;
                entry.height = item.height;
            } else {
                const ImageSaveResult result = results[k] == FileWriteResult::kCannotCreate
                                                   ? ImageSaveResult::kCannotCreate
                                                   : ImageSaveResult::kWriteFailed;
                const std::wstring output = WidePathOf(shared.batch.files[item.index].output);
                const FileFailure failure = result == ImageSaveResult::kCannotCreate
                                                ? FailureOfCreating(output.c_str())
                                                : FailureOfWriting();
                entry.reason = OneLine(ToUtf8(SaveFailureText(
                    result, OutputFormatFromPath(output.c_str()), failure, output)));
            }
            shared.Record(entry, written ? kExitOk : kExitFileError);
        }
    }
}

}  // namespace

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ProgressText(std::size_t finished, std::size_t total, std::size_t failed,
                         double elapsedSeconds) {
    std::string text =
        FormatTextUtf8(TextId::kBatchProgress,
                       {std::to_string(finished), std::to_string(total), std::to_string(failed)});
    if (finished > 0 && elapsedSeconds > 0) {
        const double rate = static_cast<double>(finished) / elapsedSeconds;
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.1f", rate);
        text += FormatTextUtf8(TextId::kBatchProgressRate,
                               {figure, TimeLeft(static_cast<double>(total - finished) / rate)});
    }
    return text;
}

namespace {

// text as a JSON string; the flag rises for code units that UTF-8 cannot
// carry: a POSIX name's bytes that are not UTF-8 (WidePathFromBytes), a lone
// surrogate of a Windows name, or U+FFFD where a conversion already lost
// them. ToUtf8 writes each as U+FFFD.
std::string JsonString(const std::wstring& text, bool& lossy) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<char32_t>(text[i]);
        const bool pairs = sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 &&
                           i + 1 < text.size() && static_cast<char32_t>(text[i + 1]) >= 0xDC00 &&
                           static_cast<char32_t>(text[i + 1]) < 0xE000;
        if (pairs)
            ++i;
        else if (c == 0xFFFD || (c >= 0xD800 && c < 0xE000))
            lossy = true;  // a byte that was not UTF-8, a lone surrogate, or one lost before
    }
    std::string json = "\"";
    for (const char c : ToUtf8(text)) {
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    json += escaped;
                } else {
                    json += c;
                }
        }
    }
    return json + "\"";
}

const char* StatusName(FileStatus status) {
    switch (status) {
        case FileStatus::kDone:
            return "done";
        case FileStatus::kSkipped:
            return "skipped";
        case FileStatus::kFailed:
            return "failed";
    }
    return "failed";
}

}  // namespace

std::string ReportLine(const ReportEntry& entry) {
    bool lossy = false;
    std::string line = "{\"input\":" + JsonString(entry.input, lossy) + ",\"output\":";
    line += entry.output ? JsonString(*entry.output, lossy) : std::string("null");
    line += std::string(",\"status\":\"") + StatusName(entry.status) + "\"";
    if (entry.status == FileStatus::kFailed) {
        bool ignored = false;
        line += ",\"reason\":" + JsonString(FromUtf8(entry.reason), ignored);
    }
    if (entry.status == FileStatus::kDone)
        line += ",\"width\":" + std::to_string(entry.width) +
                ",\"height\":" + std::to_string(entry.height);
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", entry.milliseconds);
    line += std::string(",\"milliseconds\":") + figure;
    if (lossy) line += ",\"lossy_name\":true";
    return line + "}\n";
}

std::string SummaryText(std::size_t done, std::size_t skipped, std::size_t failed,
                        std::size_t notStarted, bool interrupted, double seconds,
                        const BatchRunSettings& settings) {
    std::string text = "lumarin-batch apply: ";
    if (interrupted) text += TextUtf8(TextId::kBatchSummaryInterrupted);
    text += FormatTextUtf8(TextId::kBatchSummaryDone, {std::to_string(done)});
    if (settings.skipExisting)
        text += FormatTextUtf8(TextId::kBatchSummarySkipped, {std::to_string(skipped)});
    text += FormatTextUtf8(TextId::kBatchSummaryFailed, {std::to_string(failed)});
    if (interrupted)
        text += FormatTextUtf8(TextId::kBatchSummaryNotStarted, {std::to_string(notStarted)});
    text += FormatTextUtf8(TextId::kBatchSummaryTime, {Seconds(seconds)});
    if (settings.seedFromClock)
        text += FormatTextUtf8(TextId::kBatchSummarySeed, {std::to_string(settings.seed)});
    return text + "\n";
}

int RunBatch(const BatchFiles& batch, std::span<const PlannedStep> steps,
             const BatchRunSettings& settings, double startSeconds) {
    WatchedRun watched;
    Shared shared(batch, steps, settings);
    shared.watched = &watched;
    ProgressLine screen(settings.showProgress);
    const std::size_t total = batch.files.size() + batch.unlisted.size();
    {
        const std::lock_guard lock(shared.mutex);
        for (const UnlistedFolder& folder : batch.unlisted)
            shared.Record({folder.folder, std::nullopt, FileStatus::kFailed, folder.reason},
                          kExitFileError);
    }

    CatchInterrupt();
    // The total shows at once, before the first file is done.
    screen.Draw(ProgressText(shared.failed, total, shared.failed, 0));
    const unsigned workers =
        static_cast<unsigned>(std::min<std::size_t>(settings.jobs, batch.files.size()));
    shared.running = workers;
    const double runStart = SteadySeconds();
    double lastDraw = runStart;
    const auto finishedNow = [&] { return shared.done + shared.skipped + shared.failed; };
    // The workers, and with fsync the flusher as the last task.
    watched.Run(
        workers + (settings.fsync ? 1 : 0),
        [&](unsigned task) {
            if (task < workers)
                Work(shared);
            else
                FlushGroups(shared);
        },
        std::chrono::milliseconds(200),
        [&](bool last) {
            std::vector<std::string> lines;
            std::size_t finished, failed;
            {
                const std::lock_guard lock(shared.mutex);
                lines.swap(shared.lines);
                finished = finishedNow();
                failed = shared.failed;
            }
            for (const std::string& line : lines) screen.Line(line);
            // At most ten redraws a second, however fast small files go by.
            const double now = SteadySeconds();
            if (!last && now - lastDraw >= 0.1) {
                screen.Draw(ProgressText(finished, total, failed, now - runStart));
                lastDraw = now;
            }
        });

    screen.Erase();
    const bool interrupted = InterruptRequested();
    PrintErr(SummaryText(shared.done, shared.skipped, shared.failed, total - finishedNow(),
                         interrupted, SteadySeconds() - startSeconds, settings));
    if (interrupted) return kExitInterrupted;
    return shared.worst;
}

void ProgressLine::Line(const std::string& text) {
    Erase();
    PrintErr(text);
}

void ProgressLine::Draw(const std::string& text) {
    if (!shown_) return;
    std::string line = "\r" + text;
    const std::size_t columns = Columns(text);
    if (columns < width_) line.append(width_ - columns, ' ');
    PrintErr(line);
    width_ = columns;
}

void ProgressLine::Erase() {
    if (!shown_ || width_ == 0) return;
    // Built in place: GCC 12 warns falsely about "\r" + std::string(n, ' ').
    std::string blank(width_ + 2, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    PrintErr(blank);
    width_ = 0;
}

void WatchedRun::Run(unsigned count, const std::function<void(unsigned task)>& task,
                     std::chrono::milliseconds period,
                     const std::function<void(bool last)>& watch) {
    State& state = *state_;
    {
        const std::lock_guard hold(state.mutex);
        state.running = count;
    }
    StartPoolTasks(count, [&task, keep = state_](unsigned i) {
        task(i);
        const std::lock_guard hold(keep->mutex);
        --keep->running;
        keep->changed.notify_all();
    });
    std::unique_lock hold(state.mutex);
    for (;;) {
        state.changed.wait_for(hold, period, [&] { return state.running == 0 || state.nudged; });
        state.nudged = false;
        const bool last = state.running == 0;
        hold.unlock();
        watch(last);
        if (last) return;
        hold.lock();
    }
}

void WatchedRun::Nudge() {
    const std::lock_guard hold(state_->mutex);
    state_->nudged = true;
    state_->changed.notify_all();
}
