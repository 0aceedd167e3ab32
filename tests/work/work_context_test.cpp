// Bands over threads: every row in exactly one band, bands contiguous and in
// order of their rows, however many threads and rows there are.
#include "work/work_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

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
                int64_t next = 0;
                for (const auto& [begin, end] : bands) {
                    EXPECT_EQ(begin, next) << threads << " " << rows << " " << minRows;
                    EXPECT_GT(end, begin);
                    next = end;
                }
                EXPECT_EQ(next, rows);
                EXPECT_LE(bands.size(), std::max<std::size_t>(1, threads));
                if (minRows > 1 && bands.size() > 1) {
                    for (const auto& [begin, end] : bands) EXPECT_GE(end - begin, minRows - 1);
                }
            }
}

TEST(ForEachBand, UsesSeveralBandsWhenThreadsAndRowsAllowIt) {
    EXPECT_EQ(BandsOf(4, 400, 100).size(), 4u);
    EXPECT_EQ(BandsOf(4, 399, 100).size(), 3u);
    EXPECT_EQ(BandsOf(1, 400, 1).size(), 1u);
}

TEST(WorkContext, CancelAndProgressAreReadThroughTheContext) {
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> progress{0};
    WorkContext work{4, &cancel, &progress};
    EXPECT_FALSE(IsCancelled(work));
    cancel = true;
    EXPECT_TRUE(IsCancelled(work));
    AddProgress(work, 5);
    AddProgress(WorkContext{}, 7);  // no counter: nothing to add to
    EXPECT_EQ(progress.load(), 5u);
}

}  // namespace
