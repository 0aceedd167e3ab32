// What a failed allocation does: by default the process ends (exit code -1);
// under OutOfMemoryRule::kThrow the caller gets std::bad_alloc and may go on.
#include "image/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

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

}  // namespace
