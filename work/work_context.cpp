// Bands over threads (work_context.h). Threads are started for each call:
// at the sizes where splitting pays (a few hundred rows a band and more), the
// cost of starting them is small beside the work of a band.
#include "work/work_context.h"

#include <algorithm>
#include <thread>
#include <vector>

bool IsCancelled(const WorkContext& work) {
    return work.cancel != nullptr && work.cancel->load(std::memory_order_relaxed);
}

void AddProgress(const WorkContext& work, uint64_t units) {
    if (work.progress != nullptr) work.progress->fetch_add(units, std::memory_order_relaxed);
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
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(bands - 1));
    // Band b covers [rows * b / bands, rows * (b + 1) / bands).
    auto bandStart = [&](int64_t b) { return rows * b / bands; };
    for (int64_t b = 1; b < bands; ++b)
        helpers.emplace_back([&, b] { body(bandStart(b), bandStart(b + 1)); });
    body(0, bandStart(1));
    for (std::thread& helper : helpers) helper.join();
}
