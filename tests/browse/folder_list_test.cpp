// The folder's pictures and the steps through them.
#include "browse/folder_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/wide_text.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::wstring>;

// Windows takes a narrow path in the ANSI code page, POSIX as the bytes given.
fs::path PathOf(const std::wstring& name) {
#ifdef _WIN32
    return fs::path(name);
#else
    return fs::path(ToUtf8(name));
#endif
}

// The way back from PathOf, with the same division: on POSIX the path's bytes are taken as UTF-8.
std::wstring WideOf(const fs::path& path) {
#ifdef _WIN32
    return path.wstring();
#else
    return FromUtf8(path.string());
#endif
}

class FolderListTest : public testing::Test {
  protected:
    // The seed and the test's name keep the folders of different tests apart, and whatever an
    // earlier run left under the same name is removed before the test writes its files.
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() /
            ("lumarin-browse-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void Write(const std::wstring& name, const std::string& bytes = "not a picture") {
        // The stream is a temporary, so it is closed at the end of the statement and the file is
        // complete before the test lists the folder.
        std::ofstream(folder_ / PathOf(name), std::ios::binary) << bytes;
    }
    std::wstring Folder() const { return WideOf(folder_); }

    fs::path folder_;
};

TEST_F(FolderListTest, ListsTheFilesOfEveryOpenedExtensionInNaturalOrderAndNothingElse) {
    for (const wchar_t* name : {L"img10.png", L"img2.BMP", L"img1.jpg", L"notes.txt", L"img3.dib",
                                L"写真.jpeg", L"noextension", L"img4.PNG.txt", L".png"})
        Write(name);
    // A picture that cannot be decoded is still one of the folder's files: it
    // is counted and tried, and its warning shown when the step reaches it.
    Write(L"broken.png", "\x89PNG truncated");
    // A directory whose name ends like a picture's: it is missing from the expected list, so the
    // extension alone is not enough.
    fs::create_directory(folder_ / "folder.png");

    const Names names = ListFolderImages(Folder());
    // img2 comes before img10 because digits compare as numbers. The name .png counts although
    // nothing stands before its dot, while img4.PNG.txt is judged by its last extension and left
    // out.
    const Names expected = {L".png",     L"broken.png", L"img1.jpg", L"img2.BMP",
                            L"img3.dib", L"img10.png",  L"写真.jpeg"};
    EXPECT_EQ(names, expected);
}

TEST_F(FolderListTest, AFolderThatCannotBeReadListsNothing) {
    // The list starts with an entry on purpose: a failed read must empty it, not leave the names
    // of another folder behind.
    std::vector<FolderEntry> entries = {{L"stale.png", false}};
    EXPECT_FALSE(ReadFolderEntries(Folder() + L"/missing", entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(ListFolderImages(Folder() + L"/missing").empty());
}

TEST_F(FolderListTest, ReadAgainTheListSeesFilesAddedAndRemoved) {
    Write(L"a.png");
    Write(L"c.png");
    EXPECT_EQ(ListFolderImages(Folder()), (Names{L"a.png", L"c.png"}));
    Write(L"b.png");
    fs::remove(folder_ / "a.png");
    // The second call has to read the disk again; a list remembered from the first would still
    // hold a.png and lack b.png.
    EXPECT_EQ(ListFolderImages(Folder()), (Names{L"b.png", L"c.png"}));
}

// tried holds zero-based indexes into kFive, in the order in which the step should try the files.
struct StepCase {
    const wchar_t* current;
    FolderStep step;
    std::vector<std::size_t> tried;
};

class StepTest : public testing::TestWithParam<StepCase> {};

// Already in natural order, with p10 after p3. Changing a name shifts the indexes in the cases
// below, and p5 must stay absent for those about a removed file.
const Names kFive = {L"p1.png", L"p2.png", L"p3.png", L"p10.png", L"p20.png"};

TEST_P(StepTest, TriesTheFilesInTheStepsOrderAndStopsBeforeTheCurrentOne) {
    EXPECT_EQ(StepCandidates(kFive, GetParam().current, GetParam().step), GetParam().tried);
}

// For p3 at index 2, next gives 3 and 4, then wraps to 0 and 1. First runs forward from 0 and last
// runs back from 4, both stopping before index 2. The absent p5 would sort between indexes 2 and
// 3, so next starts at 3 and goes on to 2: with no current file to leave out, all five are tried.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepTest,
    testing::Values(
        StepCase{L"p3.png", FolderStep::kNext, {3, 4, 0, 1}},
        StepCase{L"p3.png", FolderStep::kPrevious, {1, 0, 4, 3}},
        // At the last file next goes round to the first; at the first, previous to the last.
        StepCase{L"p20.png", FolderStep::kNext, {0, 1, 2, 3}},
        StepCase{L"p1.png", FolderStep::kPrevious, {4, 3, 2, 1}},
        StepCase{L"p3.png", FolderStep::kFirst, {0, 1}},
        StepCase{L"p3.png", FolderStep::kLast, {4, 3}}, StepCase{L"p1.png", FolderStep::kFirst, {}},
        StepCase{L"p20.png", FolderStep::kLast, {}},
        // The current name in another case is the same file.
        StepCase{L"P3.PNG", FolderStep::kNext, {3, 4, 0, 1}},
        // A current file removed meanwhile: the step starts where its name would sort.
        StepCase{L"p5.png", FolderStep::kNext, {3, 4, 0, 1, 2}},
        StepCase{L"p5.png", FolderStep::kPrevious, {2, 1, 0, 4, 3}},
        StepCase{L"p5.png", FolderStep::kFirst, {0, 1, 2}},
        StepCase{L"p5.png", FolderStep::kLast, {4, 3}}));

// A lone file is no step away from itself, but when the current file has gone, the one that
// remains is a place to go, as the last check shows.
TEST(StepCandidates, AnEmptyFolderOrOneFileAloneHasNowhereToGo) {
    EXPECT_TRUE(StepCandidates({}, L"a.png", FolderStep::kNext).empty());
    EXPECT_TRUE(StepCandidates({L"a.png"}, L"a.png", FolderStep::kNext).empty());
    EXPECT_TRUE(StepCandidates({L"a.png"}, L"a.png", FolderStep::kPrevious).empty());
    EXPECT_EQ(StepCandidates({L"a.png"}, L"gone.png", FolderStep::kNext),
              (std::vector<std::size_t>{0}));
}

TEST(PlaceInFolder, CountsFromOneAndIsZeroForAFileNotListed) {
    EXPECT_EQ(PlaceInFolder(kFive, L"p1.png"), 1u);
    EXPECT_EQ(PlaceInFolder(kFive, L"p10.png"), 4u);
    EXPECT_EQ(PlaceInFolder(kFive, L"P20.PNG"), 5u);
    // Unlike StepCandidates, which finds a starting point for an absent name, the place has no
    // nearest answer: p5 gives 0.
    EXPECT_EQ(PlaceInFolder(kFive, L"p5.png"), 0u);
    EXPECT_EQ(PlaceInFolder({}, L"p5.png"), 0u);
}

struct PathCase {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* name;
};

class PathPartsTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathPartsTest, SplitsAtTheLastSeparatorAndJoinsBack) {
    const PathCase& c = GetParam();
    EXPECT_EQ(FolderOfPath(c.path), c.folder);
    EXPECT_EQ(NameOfPath(c.path), c.name);
    // A bare name such as d.png has no folder, so there is nothing to join it to.
    if (c.folder[0] != L'\0') {
        EXPECT_EQ(JoinFolderPath(c.folder, c.name), c.path);
    }
}

// A root keeps its separator: on Windows "C:" alone means the current directory of that drive, not
// its root. Joining must then add no second separator, or "C:\" and a.png would not give back the
// path.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathPartsTest,
    testing::Values(PathCase{L"C:\\pics\\a.png", L"C:\\pics", L"a.png"},
                    PathCase{L"C:\\a.png", L"C:\\", L"a.png"},
                    PathCase{L"\\\\server\\share\\b.bmp", L"\\\\server\\share", L"b.bmp"},
                    PathCase{L"/home/u/c.jpg", L"/home/u", L"c.jpg"},
                    PathCase{L"/c.jpg", L"/", L"c.jpg"}, PathCase{L"d.png", L"", L"d.png"}));

}  // namespace
