// What a failed allocation does: by default the process ends (exit code -1);
// under OutOfMemoryRule::kThrow the caller gets std::bad_alloc and may go on.
// ReusedBuffers: what a thread frees while one lives serves the thread's next
// allocations of about the same size, zeroed where asked, and Trim lets go of
// what a whole piece of work left untaken.
#include "image/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

// AddressSanitizer reports a request that no address space holds instead of
// refusing it; this test asks it to refuse, as malloc does.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

// More than any address space holds: malloc refuses it at once, touching
// nothing.
constexpr std::size_t kImpossible = SIZE_MAX - 65536;

TEST(OutOfMemoryRule, ThrowGivesTheCallerBadAllocForEitherAllocation) {
    SetOutOfMemoryRule(OutOfMemoryRule::kThrow);
    EXPECT_THROW(FreeBytes(AllocateBytes(kImpossible)), std::bad_alloc);
    EXPECT_THROW(FreeBytes(AllocateZeroedBytes(kImpossible)), std::bad_alloc);
    EXPECT_THROW(AllocateScratch(kImpossible), std::bad_alloc);
    // The next allocation that fits is served as usual.
    uint8_t* bytes = AllocateZeroedBytes(4096);
    EXPECT_EQ(bytes[4095], 0);
    FreeBytes(bytes);
    SetOutOfMemoryRule(OutOfMemoryRule::kEndProcess);
}

#ifndef _WIN32
TEST(OutOfMemoryRule, TheDefaultStillEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FreeBytes(AllocateBytes(kImpossible)), testing::ExitedWithCode(255), "");
    SetOutOfMemoryRule(OutOfMemoryRule::kThrow);
    SetOutOfMemoryRule(OutOfMemoryRule::kEndProcess);
    EXPECT_EXIT(FreeBytes(AllocateZeroedBytes(kImpossible)), testing::ExitedWithCode(255), "");
}
#endif

constexpr std::size_t kLarge = std::size_t{1} << 20;

TEST(ReusedBuffers, FreedLargeBlockServesTheNextRequestOfItsSize) {
    const ReusedBuffers reuse;
    uint8_t* first = AllocateBytes(kLarge);
    FreeBytes(first);
    EXPECT_GE(reuse.KeptBytes(), kLarge);
    uint8_t* again = AllocateBytes(kLarge - 100);
    EXPECT_EQ(again, first);
    EXPECT_EQ(reuse.KeptBytes(), 0U) << "taken out of the kept list";
    FreeBytes(again);
}

TEST(ReusedBuffers, ZeroedRequestFromAKeptBlockReadsZero) {
    const ReusedBuffers reuse;
    uint8_t* first = AllocateBytes(kLarge);
    std::memset(first, 0xAB, kLarge);
    FreeBytes(first);
    uint8_t* zeroed = AllocateZeroedBytes(kLarge);
    ASSERT_EQ(zeroed, first);
    EXPECT_TRUE(std::all_of(zeroed, zeroed + kLarge, [](uint8_t b) { return b == 0; }));
    FreeBytes(zeroed);
}

TEST(ReusedBuffers, BlockMoreThanTwiceTheRequestIsNotTaken) {
    const ReusedBuffers reuse;
    uint8_t* large = AllocateBytes(kLarge);
    FreeBytes(large);
    uint8_t* small = AllocateBytes(kLarge / 2 - 4096);
    EXPECT_NE(small, large);
    EXPECT_GE(reuse.KeptBytes(), kLarge) << "still kept for a request it fits";
    FreeBytes(small);
}

TEST(ReusedBuffers, SmallBlocksAndOtherThreadsFreesAreNotKept) {
    const ReusedBuffers reuse;
    FreeBytes(AllocateBytes(1000));
    EXPECT_EQ(reuse.KeptBytes(), 0U);
    uint8_t* large = AllocateBytes(kLarge);
    std::thread([large] { FreeBytes(large); }).join();
    EXPECT_EQ(reuse.KeptBytes(), 0U) << "freed on a thread without its own";
}

TEST(ReusedBuffers, TrimReleasesWhatTheLastPieceOfWorkDidNotTake) {
    ReusedBuffers reuse;
    FreeBytes(AllocateBytes(kLarge));
    reuse.Trim();
    EXPECT_GE(reuse.KeptBytes(), kLarge) << "freed during the piece that just ended";
    reuse.Trim();
    EXPECT_EQ(reuse.KeptBytes(), 0U) << "untaken through a whole piece";
}

TEST(ReusedBuffers, AnInnerOneKeepsTheFreesUntilItEndsThenTheOuterAgain) {
    const ReusedBuffers outer;
    {
        const ReusedBuffers inner;
        FreeBytes(AllocateBytes(kLarge));
        EXPECT_GE(inner.KeptBytes(), kLarge);
        EXPECT_EQ(outer.KeptBytes(), 0U);
    }
    FreeBytes(AllocateBytes(kLarge));
    EXPECT_GE(outer.KeptBytes(), kLarge);
}

}  // namespace
