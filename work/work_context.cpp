// Bands over threads (work_context.h), on one pool of helper threads that is
// made on first use and grows to the largest number of helpers asked for.
// Starting threads for every call cost 20-60 microseconds a thread, which for
// the fast point operations was more than the work of a band.
//
// A call offers its job to the pool as one ticket per helper it wants and
// then runs bands itself; every runner (the caller or a helper holding a
// ticket) claims the next band from the job's counter until none is left. The
// caller never waits for a band that nobody has claimed, so a call from
// inside a band, or from several threads at once, cannot deadlock, and a
// ticket that a helper takes late finds no band and is dropped.
//
// A task (StartPoolTasks) holds a thread until it returns; the pool adds a
// thread for each, so that the bands still find as many helpers as before.
#include "work/work_context.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Job {
    const std::function<void(int64_t, int64_t)>* body;  // valid until every band is done
    int64_t rows;
    int64_t bands;
    std::atomic<int64_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int64_t unfinished;          // under mutex
    std::exception_ptr failure;  // the first band's exception, under mutex
    std::atomic<bool> failed{false};

    int64_t BandStart(int64_t b) const { return rows * b / bands; }

    // Runs bands until none is left to claim. A band that throws (an
    // allocation under OutOfMemoryRule::kThrow) keeps its exception for the
    // caller; the bands not started after it are counted without running.
    void RunBands() {
        for (;;) {
            const int64_t b = next.fetch_add(1);
            if (b >= bands) return;
            std::exception_ptr thrown;
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    (*body)(BandStart(b), BandStart(b + 1));
                } catch (...) {
                    thrown = std::current_exception();
                }
            }
            const std::lock_guard hold(mutex);
            if (thrown && !failure) {
                failure = thrown;
                failed = true;
            }
            if (--unfinished == 0) finished.notify_all();
        }
    }
};

class Pool {
  public:
    void Offer(const std::shared_ptr<Job>& job, int64_t helpers) {
        const std::lock_guard hold(mutex_);
        for (int64_t i = 0; i < helpers; ++i) tickets_.push_back(job);
        mostHelpers_ = std::max(mostHelpers_, helpers);
        Grow();
    }

    void Start(std::function<void()> task) {
        const std::lock_guard hold(mutex_);
        tasks_.push_back(std::move(task));
        ++taskThreads_;
        Grow();
    }

  private:
    // As many threads as the most helpers one call has asked for, besides
    // those that run tasks. The pool never shrinks: its threads wait for
    // work and end with the process.
    void Grow() {
        while (threadCount_ < mostHelpers_ + taskThreads_) {
            std::thread(&Pool::Serve, this).detach();
            ++threadCount_;
        }
        wake_.notify_all();
    }

    void Serve() {
        for (;;) {
            std::shared_ptr<Job> job;
            std::function<void()> task;
            {
                std::unique_lock hold(mutex_);
                wake_.wait(hold, [&] { return !tasks_.empty() || !tickets_.empty(); });
                // Tasks first: Grow counted a thread for each.
                if (!tasks_.empty()) {
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                } else {
                    job = std::move(tickets_.front());
                    tickets_.pop_front();
                }
            }
            if (task) {
                task();
                task = nullptr;
                const std::lock_guard hold(mutex_);
                --taskThreads_;
            } else {
                job->RunBands();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> tickets_;
    std::deque<std::function<void()>> tasks_;
    int64_t threadCount_ = 0;
    int64_t mostHelpers_ = 0;
    int64_t taskThreads_ = 0;  // started and not yet returned
};

// Never destroyed: helper threads may still wait on it while the process ends.
Pool& ThePool() {
    static Pool* const pool = new Pool;
    return *pool;
}

}  // namespace

bool IsCancelled(const WorkContext& work) {
    return work.cancel != nullptr && work.cancel->load(std::memory_order_relaxed);
}

void AddProgress(const WorkContext& work, uint64_t units) {
    if (work.progress != nullptr) work.progress->fetch_add(units, std::memory_order_relaxed);
}

void AddProgressShare(const WorkContext& work, int64_t begin, int64_t end, int64_t rows,
                      uint64_t units) {
    if (rows <= 0) return;
    // The shares telescope: the bands of [0, rows) add up to units exactly.
    // Images hold at most 2^28 pixels, so units x row stays far below 2^64.
    auto upTo = [&](int64_t row) {
        return units * static_cast<uint64_t>(row) / static_cast<uint64_t>(rows);
    };
    AddProgress(work, upTo(end) - upTo(begin));
}

unsigned LogicalProcessorCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

void ForEachBand(const WorkContext& work, int64_t rows, int64_t minRows,
                 const std::function<void(int64_t begin, int64_t end)>& body) {
    if (rows <= 0) return;
    minRows = std::max<int64_t>(1, minRows);
    const int64_t byRows = rows / minRows;
    const int64_t bands = std::clamp<int64_t>(byRows, 1, std::max(1u, work.threads));
    if (bands == 1) {
        body(0, rows);
        return;
    }
    // Band b covers [rows * b / bands, rows * (b + 1) / bands).
    const auto job = std::make_shared<Job>();
    job->body = &body;
    job->rows = rows;
    job->bands = bands;
    job->unfinished = bands;
    ThePool().Offer(job, bands - 1);
    job->RunBands();
    std::unique_lock hold(job->mutex);
    job->finished.wait(hold, [&] { return job->unfinished == 0; });
    // Every band has ended: the exception may leave the caller's frame now.
    if (job->failure) std::rethrow_exception(job->failure);
}

void ForEachBlock(const WorkContext& work, int64_t rows, int64_t blockRows, uint64_t unitsPerRow,
                  const std::function<void(int64_t begin, int64_t end)>& body) {
    if (rows <= 0) return;
    blockRows = std::max<int64_t>(1, blockRows);
    const int64_t blocks = (rows + blockRows - 1) / blockRows;
    ForEachBand(work, blocks, kMinBlocksPerBand, [&](int64_t first, int64_t last) {
        for (int64_t k = first; k < last; ++k) {
            if (IsCancelled(work)) return;
            const int64_t begin = k * blockRows;
            const int64_t end = std::min(rows, begin + blockRows);
            body(begin, end);
            AddProgress(work, static_cast<uint64_t>(end - begin) * unitsPerRow);
        }
    });
}

void StartPoolTasks(unsigned count, const std::function<void(unsigned task)>& task) {
    for (unsigned i = 0; i < count; ++i) ThePool().Start([task, i] { task(i); });
}
