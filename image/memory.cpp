// Allocation helpers: every failure ends the process with exit code -1, or
// throws under OutOfMemoryRule::kThrow, except TryAllocateBytes's, which the
// caller handles.
#include "image/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "image/page_hints.h"

namespace {

std::atomic<OutOfMemoryRule> rule{OutOfMemoryRule::kEndProcess};

[[noreturn]] void RanOut() {
    if (rule.load(std::memory_order_relaxed) == OutOfMemoryRule::kThrow) throw std::bad_alloc();
    ExitOutOfMemory();
}

}  // namespace

void SetOutOfMemoryRule(OutOfMemoryRule newRule) {
    rule.store(newRule, std::memory_order_relaxed);
}

void ExitOutOfMemory() {
    std::_Exit(-1);
}

void InstallOutOfMemoryHandler() {
    std::set_new_handler(ExitOutOfMemory);
}

struct ReusedBuffers::State {
    struct Kept {
        uint8_t* bytes;
        std::size_t capacity;
        unsigned round;  // the count of Trim calls when it was freed
    };
    std::vector<Kept> kept;
    unsigned round = 0;
    State* outer = nullptr;  // the thread's one before this, back in force when this ends
};

namespace {

// Smaller blocks come from malloc's own free lists at no cost worth saving.
constexpr std::size_t kKeptFrom = std::size_t{64} << 10;

thread_local ReusedBuffers::State* reuseOfThisThread = nullptr;

// The smallest kept block that holds size bytes without wasting more than
// as much again, taken out of the list; null when none does.
uint8_t* TakeKept(std::size_t size) {
    ReusedBuffers::State* state = reuseOfThisThread;
    if (state == nullptr || size < kKeptFrom) return nullptr;
    std::vector<ReusedBuffers::State::Kept>& kept = state->kept;
    std::size_t best = kept.size();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::size_t capacity = kept[i].capacity;
        if (capacity >= size && capacity / 2 <= size &&
            (best == kept.size() || capacity < kept[best].capacity))
            best = i;
    }
    if (best == kept.size()) return nullptr;
    uint8_t* bytes = kept[best].bytes;
    kept[best] = kept.back();
    kept.pop_back();
    return bytes;
}

}  // namespace

ReusedBuffers::ReusedBuffers() : state_(std::make_unique<State>()) {
    state_->kept.reserve(32);
    state_->outer = reuseOfThisThread;
    reuseOfThisThread = state_.get();
}

ReusedBuffers::~ReusedBuffers() {
    reuseOfThisThread = state_->outer;
    for (const State::Kept& block : state_->kept) std::free(block.bytes);
}

void ReusedBuffers::Trim() {
    std::vector<State::Kept>& kept = state_->kept;
    std::size_t stays = 0;
    for (const State::Kept& block : kept) {
        if (block.round == state_->round)
            kept[stays++] = block;
        else
            std::free(block.bytes);
    }
    kept.resize(stays);
    ++state_->round;
}

std::size_t ReusedBuffers::KeptBytes() const {
    std::size_t bytes = 0;
    for (const State::Kept& block : state_->kept) bytes += block.capacity;
    return bytes;
}

uint8_t* AllocateBytes(std::size_t size) {
    if (uint8_t* kept = TakeKept(size)) return kept;
    void* bytes = std::malloc(size == 0 ? 1 : size);
    if (bytes == nullptr) RanOut();
    AdviseLargeBuffer(bytes, size);
    return static_cast<uint8_t*>(bytes);
}

uint8_t* AllocateZeroedBytes(std::size_t size) {
    if (uint8_t* kept = TakeKept(size)) return static_cast<uint8_t*>(std::memset(kept, 0, size));
    void* bytes = std::calloc(size == 0 ? 1 : size, 1);
    if (bytes == nullptr) RanOut();
    AdviseLargeBuffer(bytes, size);
    return static_cast<uint8_t*>(bytes);
}

uint8_t* TryAllocateBytes(std::size_t size) {
    if (uint8_t* kept = TakeKept(size)) return kept;
    return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

void FreeBytes(uint8_t* bytes) {
    ReusedBuffers::State* state = reuseOfThisThread;
    if (state != nullptr && bytes != nullptr) {
        const std::size_t capacity = UsableBytes(bytes);
        if (capacity >= kKeptFrom) {
            state->kept.push_back({bytes, capacity, state->round});
            return;
        }
    }
    std::free(bytes);
}
