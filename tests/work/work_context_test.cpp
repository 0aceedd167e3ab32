// Bands over threads: every row in exactly one band, bands contiguous and in
// order of their rows, however many threads and rows there are.
#include "work/work_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Checks how ForEachBand and ForEachBlock divide rows among threads, and how cancelling, progress,
// nesting and exceptions behave. BandsOf and BlocksOf collect the ranges their callback receives
// under a mutex, as callbacks may run on several threads, and sort them by first row. The tests
// can then compare a split without depending on which thread ran first. BandsOf also serves after
// a thrown exception, to show that later calls still split their rows as usual.
std::vector<std::pair<int64_t, int64_t>> BandsOf(unsigned threads, int64_t rows, int64_t minRows) {
    std::mutex lock;
    std::vector<std::pair<int64_t, int64_t>> bands;
    WorkContext work;
    work.threads = threads;
    ForEachBand(work, rows, minRows, [&](int64_t begin, int64_t end) {
        std::lock_guard<std::mutex> hold(lock);
        bands.emplace_back(begin, end);
    });
    std::sort(bands.begin(), bands.end());
    return bands;
}

TEST(ForEachBand, CoversEveryRowOnceInContiguousBands) {
    for (unsigned threads : {1u, 2u, 3u, 8u, 1024u})
        for (int64_t rows : {0, 1, 2, 7, 64, 1001})
            for (int64_t minRows : {0, 1, 5, 200}) {
                const auto bands = BandsOf(threads, rows, minRows);
                // next is the first row not yet covered. With 7 rows, bands (0, 4) and (4, 7) move
                // it from 0 to 4 to 7; a gap or an overlap breaks the begin check.
                int64_t next = 0;
                for (const auto& [begin, end] : bands) {
                    EXPECT_EQ(begin, next) << threads << " " << rows << " " << minRows;
                    // Rules out empty bands, so zero rows must yield no band at all.
                    EXPECT_GT(end, begin);
                    next = end;
                }
                EXPECT_EQ(next, rows);
                EXPECT_LE(bands.size(), std::max<std::size_t>(1, threads));
                // A single band is exempt because it may have to take fewer rows than minRows, as
                // with 2 rows and a minimum of 5. With several bands, one row below the minimum is
                // tolerated.
                if (minRows > 1 && bands.size() > 1) {
                    for (const auto& [begin, end] : bands) EXPECT_GE(end - begin, minRows - 1);
                }
            }
}

TEST(ForEachBand, UsesSeveralBandsWhenThreadsAndRowsAllowIt) {
    EXPECT_EQ(BandsOf(4, 400, 100).size(), 4u);
    // One row short of four bands of 100, so only three may be used.
    EXPECT_EQ(BandsOf(4, 399, 100).size(), 3u);
    EXPECT_EQ(BandsOf(1, 400, 1).size(), 1u);
}

TEST(WorkContext, CancelAndProgressAreReadThroughTheContext) {
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> progress{0};
    WorkContext work{4, &cancel, &progress};
    EXPECT_FALSE(IsCancelled(work));
    // The context holds a pointer to the flag, so the change made after its construction is seen
    // by the next check.
    cancel = true;
    EXPECT_TRUE(IsCancelled(work));
    AddProgress(work, 5);
    AddProgress(WorkContext{}, 7);  // no counter: nothing to add to
    EXPECT_EQ(progress.load(), 5u);
}

std::vector<std::pair<int64_t, int64_t>> BlocksOf(const WorkContext& work, int64_t rows,
                                                  int64_t blockRows) {
    std::mutex lock;
    std::vector<std::pair<int64_t, int64_t>> blocks;
    // The 3 is the progress that each row counts for: 7 rows have to end at 21.
    ForEachBlock(work, rows, blockRows, 3, [&](int64_t begin, int64_t end) {
        std::lock_guard<std::mutex> hold(lock);
        blocks.emplace_back(begin, end);
    });
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

TEST(ForEachBlock, BlocksAreTheSameForEveryNumberOfThreadsAndCountTheirProgress) {
    for (int64_t rows : {1, 7, 100, 1001})
        for (int64_t blockRows : {1, 3, 64}) {
            // The split made by one thread is the reference for the other thread counts.
            const auto single = BlocksOf(WorkContext{1}, rows, blockRows);
            for (unsigned threads : {2u, 5u, 16u}) {
                // A fresh counter for each run, or the totals of earlier runs would add up.
                std::atomic<uint64_t> progress{0};
                const WorkContext work{threads, nullptr, &progress};
                EXPECT_EQ(BlocksOf(work, rows, blockRows), single) << rows << " " << blockRows;
                EXPECT_EQ(progress.load(), 3u * static_cast<uint64_t>(rows));
            }
            // Fatal, because front() and back() below must not be called on an empty vector.
            ASSERT_FALSE(single.empty());
            EXPECT_EQ(single.front().first, 0);
            EXPECT_EQ(single.back().second, rows);
            // Stops before the last block, which may be shorter: 7 rows in blocks of 3 give (0,
            // 3), (3, 6) and (6, 7).
            for (std::size_t i = 0; i + 1 < single.size(); ++i) {
                EXPECT_EQ(single[i].second - single[i].first, blockRows);
                EXPECT_EQ(single[i].second, single[i + 1].first);
            }
        }
}

TEST(ForEachBlock, StartsNoBlockOnceCancelled) {
    std::atomic<bool> cancel{false};
    std::atomic<int> ran{0};
    const WorkContext work{4, &cancel, nullptr};
    ForEachBlock(work, 1000, 1, 1, [&](int64_t, int64_t) {
        // The atomic increment hands out each value once, so exactly one call sees 10 and sets the
        // flag.
        if (++ran == 10) cancel = true;
    });
    // Each of at most four bands may finish the block it was in.
    EXPECT_GE(ran.load(), 10);
    EXPECT_LE(ran.load(), 13);
}

// A band that itself splits its rows, and several callers at once, all
// finish: nobody waits for a band that nobody has claimed.
TEST(ForEachBand, NestedAndConcurrentCallsFinish) {
    std::atomic<int64_t> rowsDone{0};
    auto nested = [&] {
        ForEachBand(WorkContext{8}, 64, 1, [&](int64_t begin, int64_t end) {
            // An outer band of n rows passes n * 10 rows on, so each caller adds 64 * 10 = 640 in
            // total however its rows are split.
            ForEachBand(WorkContext{8}, (end - begin) * 10, 1,
                        [&](int64_t b, int64_t e) { rowsDone += e - b; });
        });
    };
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) callers.emplace_back(nested);
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(rowsDone.load(), 4 * 640);
}

// A band that throws, on a helper or on the calling thread, ends the call
// with its exception once every band has ended; the pool serves the next
// call as before.
TEST(ForEachBand, CarriesABandsExceptionBackToTheCaller) {
    struct Case {
        unsigned threads;
        int64_t failingBand;  // the band that starts at row failingBand * 10
    };
    const Case cases[] = {{1, 0}, {2, 0}, {2, 1}, {8, 0}, {8, 7}, {8, 3}};
    for (const Case& c : cases) {
        WorkContext work;
        work.threads = c.threads;
        std::atomic<int> running{0}, ended{0};
        bool caught = false;
        try {
            // Ten rows per thread with a minimum of ten give one band per thread, so band k starts
            // at row k * 10. With 8 threads, failing band 7 starts at row 70.
            ForEachBand(work, int64_t{10} * c.threads, 10, [&](int64_t begin, int64_t) {
                ++running;
                if (begin == c.failingBand * 10) {
                    // The failing band signs off before it throws; otherwise running could not
                    // return to zero.
                    --running;
                    throw std::runtime_error("band " + std::to_string(begin / 10));
                }
                // Keeps the other bands busy for a while, so that a call which threw without
                // waiting for them would leave running above zero.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --running;
                ++ended;
            });
        } catch (const std::runtime_error& e) {
            caught = true;
            EXPECT_EQ(e.what(), "band " + std::to_string(c.failingBand)) << c.threads;
        }
        EXPECT_TRUE(caught) << c.threads << " " << c.failingBand;
        EXPECT_EQ(running.load(), 0) << "no band still runs once the call has thrown";
        // The failing band does not count itself as ended, so with 8 threads at most 7 can.
        EXPECT_LT(ended.load(), static_cast<int>(c.threads));
        // 100 rows with a minimum of 10 allow ten bands, so the thread count is the limit in these
        // cases: 8 threads give 8 bands.
        EXPECT_EQ(BandsOf(c.threads, 100, 10).size(), std::min(c.threads, 10U));
    }
}

}  // namespace
