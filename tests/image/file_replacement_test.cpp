// FileReplacement's commit rules and its temporaries: a save without a flush
// and a group handed over and committed together both end with the targets
// complete and no temporary; a group dropped before its commit leaves the
// targets as they were; RemoveLeftoverTemporaries removes only what a killed
// save left, never a live save's temporary or a user's file of a like name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "image/bmp_file.h"
#include "image/wide_text.h"
#include "tests/image/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WidePath;
using Bytes = std::vector<uint8_t>;

// Sorted because directory_iterator promises no order. Hidden files and subfolders are listed too,
// so a forgotten temporary makes the comparisons fail; the contents of subfolders are not listed.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(test_support::Utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// The calling thread's rule for one scope.
class Rule {
  public:
    // Later commits on this thread put their files into the group, so the group must be declared
    // before the Rule and outlive it.
    explicit Rule(CommitRule rule, std::vector<FileReplacement>* group = nullptr) {
        SetCommitRuleForThisThread(rule, group);
    }
    // Goes back to kFlush, not to the rule that held before, so an inner Rule would end an outer
    // one early.
    ~Rule() { SetCommitRuleForThisThread(CommitRule::kFlush); }
};

// Stops at the first step that fails, and the uncommitted replacement is then destroyed on return.
// Under kHandOver a true result means only that the file joined the group; the target is still
// unchanged.
bool Save(const fs::path& target, const Bytes& bytes) {
    FileReplacement file;
    return file.Begin(WidePath(target).c_str()) == FileWriteResult::kWritten &&
           file.Write(bytes.data(), bytes.size()) && file.Commit() == FileWriteResult::kWritten;
}

#ifdef _WIN32
const char* const kLeftoverName = ".lumarin-save-0badf00d.tmp";
// Each name misses the pattern in its own way: another extension, seven digits instead of eight,
// letters that are not hexadecimal, no leading dot.
const char* const kLikeNames[] = {".lumarin-save-0badf00d.txt", ".lumarin-save-0badf00.tmp",
                                  ".lumarin-save-notes.tmp", "lumarin-save-0badf00d.tmp"};
#else
const char* const kLeftoverName = ".lumarin-save-Ab12Cd";
// One character too many, one too few, a hyphen among the six, and no leading dot.
const char* const kLikeNames[] = {".lumarin-save-Ab12Cde", ".lumarin-save-Ab12C",
                                  ".lumarin-save-Ab-2Cd", "lumarin-save-Ab12Cd"};
#endif

TEST(FileReplacementRules, EachRuleEndsWithTheTargetCompleteAndNoTemporary) {
    for (const CommitRule rule : {CommitRule::kFlush, CommitRule::kNoFlush}) {
        TempFolder folder;
        test_support::WriteBytes(folder / "a.bin", {'o', 'l', 'd'});
        const Rule scoped(rule);
        ASSERT_TRUE(Save(folder / "a.bin", {1, 2, 3, 4}));
        EXPECT_EQ(ReadBytes(folder / "a.bin"), (Bytes{1, 2, 3, 4}));
        EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.bin"}));
    }
}

TEST(FileReplacementRules, HandedOverFilesAppearOnlyWhenCommittedTogether) {
    TempFolder folder;
    fs::create_directories(folder / "sub");
    test_support::WriteBytes(folder / "b.bin", {'o', 'l', 'd'});
    // Declared outside the block so that the files survive the Rule. The thread is back on kFlush
    // by the time CommitTogether runs.
    std::vector<FileReplacement> group;
    {
        const Rule scoped(CommitRule::kHandOver, &group);
        ASSERT_TRUE(Save(folder / "a.bin", {1}));
        ASSERT_TRUE(Save(folder / "b.bin", {2, 2}));
        ASSERT_TRUE(Save(folder / "sub" / "c.bin", {3, 3, 3}));
    }
    ASSERT_EQ(group.size(), 3U);
    EXPECT_FALSE(fs::exists(folder / "a.bin")) << "nothing under the target's name before";
    EXPECT_EQ(ReadBytes(folder / "b.bin"), (Bytes{'o', 'l', 'd'}));

    // Gives one result for each file and empties the group. The files lie in two folders, so a
    // group is not tied to a single directory.
    const std::vector<FileWriteResult> results = CommitTogether(group);
    EXPECT_EQ(results, std::vector<FileWriteResult>(3, FileWriteResult::kWritten));
    EXPECT_TRUE(group.empty());
    EXPECT_EQ(ReadBytes(folder / "a.bin"), (Bytes{1}));
    EXPECT_EQ(ReadBytes(folder / "b.bin"), (Bytes{2, 2}));
    EXPECT_EQ(ReadBytes(folder / "sub" / "c.bin"), (Bytes{3, 3, 3}));
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.bin", "b.bin", "sub"}));
    EXPECT_EQ(NamesIn(folder / "sub"), (std::vector<std::string>{"c.bin"}));
}

TEST(FileReplacementRules, GroupDroppedBeforeItsCommitLeavesTargetsAsTheyWere) {
    TempFolder folder;
    test_support::WriteBytes(folder / "b.bin", {'o', 'l', 'd'});
    {
        // Locals are destroyed in reverse order: first the failing replacement, then the Rule, and
        // the group last. Dropping the group with its two uncommitted files is what must clear
        // their temporaries.
        std::vector<FileReplacement> group;
        const Rule scoped(CommitRule::kHandOver, &group);
        ASSERT_TRUE(Save(folder / "a.bin", {1}));
        ASSERT_TRUE(Save(folder / "b.bin", {2}));
        // A write that fails midway (a full disk) hands nothing over.
        SetWriteLimitForTesting(2);
        FileReplacement failing;
        ASSERT_EQ(failing.Begin(WidePath(folder / "c.bin").c_str()), FileWriteResult::kWritten);
        const Bytes long_bytes(10, 7);
        EXPECT_FALSE(failing.Write(long_bytes.data(), long_bytes.size()));
        // The limit outlives this object and this block, so leaving it at 2 would make later
        // writes fail as well.
        SetWriteLimitForTesting(SIZE_MAX);
        EXPECT_EQ(group.size(), 2U);
    }
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"b.bin"}));
    EXPECT_EQ(ReadBytes(folder / "b.bin"), (Bytes{'o', 'l', 'd'}));
}

TEST(LeftoverTemporaries, OnlyThoseOfAKilledSaveAreRemoved) {
    TempFolder folder;
    test_support::WriteBytes(folder / kLeftoverName, {'p', 'a', 'r', 't'});
    for (const char* name : kLikeNames) test_support::WriteBytes(folder / name, {'u'});
    // Outside Windows this name fits the pattern of a temporary, with six letters and digits at
    // the end, so only its being a folder keeps it.
    fs::create_directory(folder / ".lumarin-save-Zz99Zz");  // a folder is never removed

    // A save in progress in the same folder, as another task's would be.
    FileReplacement live;
    // Left uncommitted during the cleanup, so its temporary lies beside the leftover under a name
    // of the same kind. The count of 1 below shows that only the leftover was taken.
    ASSERT_EQ(live.Begin(WidePath(folder / "live.bin").c_str()), FileWriteResult::kWritten);
    const Bytes bytes = {9, 9};
    ASSERT_TRUE(live.Write(bytes.data(), bytes.size()));

    EXPECT_EQ(RemoveLeftoverTemporaries(WidePath(folder.path()).c_str()), 1U);
    EXPECT_FALSE(fs::exists(folder / kLeftoverName));
    for (const char* name : kLikeNames) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder / ".lumarin-save-Zz99Zz"));

    EXPECT_EQ(live.Commit(), FileWriteResult::kWritten) << "the live temporary was kept";
    EXPECT_EQ(ReadBytes(folder / "live.bin"), bytes);
    EXPECT_EQ(RemoveLeftoverTemporaries(WidePath(folder.path()).c_str()), 0U);
    // A folder that does not exist counts as nothing removed.
    EXPECT_EQ(RemoveLeftoverTemporaries(WidePath(folder / "missing").c_str()), 0U);
}

#ifndef _WIN32
// Names that are not UTF-8 are read and written as they are.
TEST(PathBytes, EveryByteStringSurvivesTheWidePathAndBack) {
    // The invalid ones are a stray byte, a lead byte without its continuation, a cut sequence, an
    // encoded surrogate, an overlong slash, a value above U+10FFFF and a run of stray bytes. EF BF
    // BD is valid: it is U+FFFD itself and must not be confused with a byte that could not be
    // decoded.
    const std::string cases[] = {"plain.bmp",    "写真.bmp",
                                 "bad\xFF.bmp",  "\xC3(",
                                 "\xE6\x97",     "\xED\xA0\x80",
                                 "\xC0\xAF",     "\xF4\x90\x80\x80",
                                 "\xEF\xBF\xBD", std::string("\x80\xFE\xFF", 3)};
    for (const std::string& bytes : cases) {
        const std::wstring wide = WidePathFromBytes(bytes);
        EXPECT_EQ(PathBytes(wide), bytes) << bytes;
        // Valid UTF-8 is its characters, as FromUtf8 gives them.
        if (ToUtf8(FromUtf8(bytes)) == bytes) {
            EXPECT_EQ(wide, FromUtf8(bytes)) << bytes;
        }
    }
    // A byte that cannot be decoded becomes 0xDC00 plus its value, here 0xDCFF. That is a lone low
    // surrogate, which valid UTF-8 cannot produce, so the way back is unambiguous.
    EXPECT_EQ(WidePathFromBytes("a\xFFz"), (std::wstring{L'a', wchar_t(0xDCFF), L'z'}));
    EXPECT_EQ(ToUtf8(WidePathFromBytes("a\xFFz")), "a\xEF\xBF\xBDz") << "shown as U+FFFD";

    TempFolder folder;
    const std::string name = test_support::Utf8(folder.path()) + "/bad\xFF\xFE.bin";
    FileReplacement file;
    const Bytes written = {5, 6};
    ASSERT_EQ(file.Begin(WidePathFromBytes(name).c_str()), FileWriteResult::kWritten);
    ASSERT_TRUE(file.Write(written.data(), written.size()));
    ASSERT_EQ(file.Commit(), FileWriteResult::kWritten);
    // Opens the file by its raw bytes, without the wide conversion. If writing and reading both
    // went through the same wrong conversion, the ReadWholeFile check below could pass on a
    // wrongly named file.
    EXPECT_EQ(ReadBytes(std::filesystem::path(name)), (Bytes{5, 6}));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(WidePathFromBytes(name).c_str(), bytes), FileReadResult::kRead);
    EXPECT_EQ(bytes, (Bytes{5, 6}));
}
#endif

}  // namespace
