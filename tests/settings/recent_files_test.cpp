// The recent files' rules and their menu texts.
#include "settings/recent_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using List = std::vector<std::wstring>;

// The second path equals the first but for case, so the third add replaces C:\a.png: the entry
// moves to the front and takes the newest spelling, leaving two entries, not three.
TEST(RecentFiles, TheNewestComesFirstAndAPathIsKeptOnceInAnyCase) {
    List list;
    AddRecentFile(list, L"C:\\a.png");
    AddRecentFile(list, L"C:\\b.png");
    AddRecentFile(list, L"C:\\A.PNG");
    EXPECT_EQ(list, (List{L"C:\\A.PNG", L"C:\\b.png"}));
    // An empty path adds no entry, so the size stays 2.
    AddRecentFile(list, L"");
    EXPECT_EQ(list.size(), 2u);
}

// Twelve adds put p12 in front, and p1 and p2 fall off the end, which leaves p12 down to p3.
TEST(RecentFiles, TheOldestFallsOffBeyondTen) {
    List list;
    for (int i = 1; i <= 12; ++i) AddRecentFile(list, L"C:\\p" + std::to_wstring(i) + L".png");
    ASSERT_EQ(list.size(), kRecentFileCount);
    EXPECT_EQ(list.front(), L"C:\\p12.png");
    EXPECT_EQ(list.back(), L"C:\\p3.png");
    // Opening one already in the list moves it up and drops nothing.
    AddRecentFile(list, L"C:\\p3.png");
    EXPECT_EQ(list.size(), kRecentFileCount);
    EXPECT_EQ(list.front(), L"C:\\p3.png");
    // With p3 moved to the front, p4 is the oldest, and the list is still full.
    EXPECT_EQ(list.back(), L"C:\\p4.png");
}

// The match ignores case, as adding does. The result says whether an entry was removed, so the
// second call returns false.
TEST(RecentFiles, RemovingAMissingFileTakesOnlyIt) {
    List list = {L"C:\\a.png", L"C:\\gone.png", L"C:\\c.png"};
    EXPECT_TRUE(RemoveRecentFile(list, L"c:\\GONE.png"));
    EXPECT_EQ(list, (List{L"C:\\a.png", L"C:\\c.png"}));
    EXPECT_FALSE(RemoveRecentFile(list, L"C:\\gone.png"));
}

struct LabelCase {
    // Counted from 0: index 0 is labelled 1, index 8 is 9 and index 9 is 0.
    std::size_t index;
    const wchar_t* path;
    // The limit covers the path text without the "&1 " in front: "...-name.jpg" is exactly 12
    // characters.
    std::size_t maxLength;
    const wchar_t* label;
};

class RecentLabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(RecentLabelTest, NumbersOneToNineThenZeroAndShowsTheAmpersands) {
    const LabelCase& c = GetParam();
    EXPECT_EQ(RecentMenuLabel(c.index, c.path, c.maxLength), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, RecentLabelTest,
    testing::Values(LabelCase{0, L"C:\\a.png", 80, L"&1 C:\\a.png"},
                    LabelCase{8, L"C:\\a.png", 80, L"&9 C:\\a.png"},
                    LabelCase{9, L"C:\\a.png", 80, L"&0 C:\\a.png"},
                    LabelCase{1, L"C:\\R&D\\b&w.png", 80, L"&2 C:\\R&&D\\b&&w.png"},
                    // A long path keeps its start and its name.
                    LabelCase{0, L"C:\\photos\\2026\\holiday\\beach.jpg", 24,
                              L"&1 C:\\photos\\...\\beach.jpg"},
                    // A name longer than the room keeps its end.
                    LabelCase{0, L"C:\\a-very-long-picture-name.jpg", 12, L"&1 ...-name.jpg"}));

}  // namespace
