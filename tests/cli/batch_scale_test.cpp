// apply over many files at scale: lists of inputs with odd names, shards that
// cover the list once in any start order and refuse alike, the report's lines
// against the outputs, --skip-existing, all the options in one run (natively
// and, in the Windows build, under Wine), and a worker failing mid-file under
// both commit rules (in-process, through the write hook).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/batch_inputs.h"
#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/operation_plan.h"
#include "image/bmp_file.h"
#include "image/wide_text.h"
#include "tests/cli/batch_fixtures.h"
#include "tests/cli/run_program.h"

namespace {

namespace fs = std::filesystem;
using batch_test::FilesUnder;
using batch_test::Join;
using batch_test::Lines;
using batch_test::WriteImage;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WidePath;

using Names = std::vector<std::string>;

// One report line, taken apart.
struct ParsedEntry {
    // Text fields hold the unescaped values. reason stays empty unless status is "failed", since
    // the report carries that key for failures alone.
    std::string input, output, status, reason;
    // The -1 marks "no size": the parser fills these in for "done" lines alone, so a test can tell
    // a missing size from a reported one.
    int width = -1, height = -1;
};

// One line of the report taken apart: a flat JSON object whose values are
// strings (with \\ and \" the only escapes these names need), numbers or
// true. False when the line is not one, or its keys are not the report's in
// the report's order.
bool ParseReportLine(const std::string& line, ParsedEntry& parts) {
    // Values are looked up by name, while keys keeps the order in which they came. A lookup of an
    // absent key yields an empty string, so a line without a status fails the later checks instead
    // of throwing.
    std::map<std::string, std::string> values;
    std::vector<std::string> keys;
    std::size_t i = 0;
    // Reads one quoted string starting at i, appends it unescaped to out and leaves i just past
    // the closing quote. It returns false when no quote opens at i or the line ends before the
    // string closes.
    const auto text = [&](std::string& out) {
        if (i >= line.size() || line[i] != '"') return false;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            // The backslash is dropped and the character after it is taken as it stands, so an
            // escaped quote does not end the string.
            if (line[i] == '\\') ++i;
            if (i < line.size()) out += line[i];
        }
        // The loop stops either on the closing quote or at the end of the line. The comparison
        // tells which, and the increment steps over the quote.
        return i++ < line.size();
    };
    if (line.empty() || line[i++] != '{') return false;
    // Each pass takes a key, a colon, a value and the one character after it. A closing brace
    // there ends the object, and running out of text anywhere fails the line.
    for (;;) {
        std::string key, value;
        if (!text(key) || i >= line.size() || line[i++] != ':') return false;
        if (i < line.size() && line[i] == '"') {
            if (!text(value)) return false;
        } else {
            while (i < line.size() && line[i] != ',' && line[i] != '}') value += line[i++];
            if (value.empty()) return false;
        }
        // A repeated key would overwrite its value in the map but still appears twice here, so the
        // comparison with the expected keys rejects it.
        keys.push_back(key);
        values[key] = value;
        if (i >= line.size()) return false;
        if (line[i++] == '}') break;
    }
    // Nothing may follow the closing brace, so two objects run together on one line are refused.
    if (i != line.size()) return false;
    const std::string status = values["status"];
    // The key list depends on the status: a "done" line must read input, output, status, width,
    // height, milliseconds, while a "skipped" one goes straight from status to milliseconds. Any
    // further key, such as lossy_name, makes the line fail.
    std::vector<std::string> expected = {"input", "output", "status"};
    if (status == "failed") expected.push_back("reason");
    if (status == "done") expected.insert(expected.end(), {"width", "height"});
    expected.push_back("milliseconds");
    if (keys != expected) return false;
    if (status != "done" && status != "skipped" && status != "failed") return false;
    const std::string ms = values["milliseconds"];
    // Exactly one digit must follow the point: in "12.3" the point is at 2 and the size is 4, so 2
    // + 2 matches, while "12.34" or "12" is refused.
    const std::size_t point = ms.find('.');
    if (point == std::string::npos || point + 2 != ms.size() ||
        ms.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    // The whole struct is replaced, which also puts width and height back to -1 when the caller
    // passes in an entry used before.
    parts = {values["input"], values["output"], status, values["reason"]};
    if (status == "done")
        parts.width = std::stoi(values["width"]), parts.height = std::stoi(values["height"]);
    return true;
}

// Cuts the text at each newline and drops the newline itself; empty text gives no lines. After the
// loop start equals the size only if the last line was ended, so a report cut off in mid-line
// fails the expectation.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the report ends with a whole line";
    return lines;
}

// A line that does not parse records a failure but still adds an entry, so the number of entries
// stays the number of lines and the caller's count checks keep their meaning.
std::vector<ParsedEntry> ReadReport(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<ParsedEntry> entries;
    for (const std::string& line : SplitLines(std::string(bytes.begin(), bytes.end()))) {
        ParsedEntry parts;
        EXPECT_TRUE(ParseReportLine(line, parts)) << line;
        entries.push_back(parts);
    }
    return entries;
}

// Runs the built program on files in a temporary folder of each test's own. Inputs, lists, reports
// and outputs are all named relative to folder_, while scratch_ is handed to RunProgram, so what
// that helper needs stays apart from the files under test.
class ManyFilesAtScale : public ::testing::Test {
  protected:
    ProgramRun Run(const std::vector<std::wstring>& args) {
        return RunProgram(batch_test::BatchProgram(), args, scratch_.path());
    }
    // The separators are made native because the report's paths are compared as text with those
    // given on the command line.
    std::wstring Path(const std::string& name) const {
        return WidePath((folder_ / name).make_preferred());
    }
    // The same path as Path gives, in the encoding of list files and reports, so it serves both to
    // write a list and to look up a report entry.
    std::string Utf8Path(const std::string& name) const { return ToUtf8(Path(name)); }
    // A list file of the given names' paths, each followed by ending.
    void WriteList(const std::string& list, const Names& names, const std::string& ending,
                   const std::string& start = "") {
        // start goes in once, ahead of the first name; ending follows each name, the last one
        // included. With no names the file holds start alone.
        std::string text = start;
        for (const std::string& name : names) text += Utf8Path(name) + ending;
        test_support::WriteBytes(folder_ / list, std::vector<uint8_t>(text.begin(), text.end()));
    }

    TempFolder folder_;
    TempFolder scratch_;
};

// Runs the same names through each kind of list, checking both the files written and the count in
// the summary, then a list with no inputs after it and an empty list.
TEST_F(ManyFilesAtScale, ListsOfOddNamesInEveryEndingAreRead) {
    Names names = {"in/with space.bmp", "in/日本語の写真.bmp", "in/a,b;c'd.bmp"};
#ifndef _WIN32
    names.push_back("in/new\nline.bmp");  // only a NUL-ended list can carry it
#endif
    for (std::size_t i = 0; i < names.size(); ++i)
        WriteImage(folder_ / names[i], static_cast<uint32_t>(i));
    // This file is in no list. It is given after "--", so each case also shows that listed inputs
    // and those on the command line are joined in one run.
    WriteImage(folder_ / "extra.bmp", 9);
    // The first three names hold no line break, so they can stand in a list that has one name per
    // line.
    const Names oneLine(names.begin(), names.begin() + 3);

    struct ListCase {
        const char* name;
        std::vector<std::wstring> flags;
        Names listed;
        std::string ending, start;
    };
    // The NUL ending is built with a count because a plain "\0" converted to std::string would
    // stop at the NUL and be empty.
    const ListCase cases[] = {
        {"LF", {}, oneLine, "\n", ""},
        {"CRLF with a byte-order mark", {}, oneLine, "\r\n", "\xEF\xBB\xBF"},
        {"NUL", {L"-0"}, names, std::string(1, '\0'), ""},
    };
    // The output folder is removed before each case; otherwise files of the case before would
    // satisfy the listing.
    for (const ListCase& c : cases) {
        fs::remove_all(folder_ / "out");
        WriteList("list", c.listed, c.ending, c.start);
        std::vector<std::wstring> args = {L"apply", L"-o", Path("out"), L"--inputs-from",
                                          Path("list")};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.insert(args.end(), {L"invert", L"--", Path("extra.bmp")});
        const ProgramRun run = Run(args);
        ASSERT_EQ(run.exitCode, kExitOk) << c.name << ": " << run.err;
        Names expected = {"extra.bmp"};
        // Dropping the three characters of "in/" gives the output's name: a listed file goes
        // directly under the output folder, without its own folder. The result is sorted below
        // because FilesUnder returns sorted names.
        for (const std::string& name : c.listed) expected.push_back(name.substr(3));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesUnder(folder_ / "out"), expected) << c.name;
        // The total counts the listed files and extra.bmp: 3 + 1 = 4 for the line-based lists.
        EXPECT_NE(run.err.find("完了 " + std::to_string(expected.size()) + "、失敗 0"),
                  std::string::npos)
            << c.name << ": " << run.err;
    }
    // Without "--": the list alone gives the inputs.
    fs::remove_all(folder_ / "out");
    WriteList("list", oneLine, "\n");
    const ProgramRun run =
        Run({L"apply", L"-o", Path("out"), L"--inputs-from=" + Path("list"), L"invert"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(FilesUnder(folder_ / "out").size(), 3U);

    // An empty list is a run of no files, as an empty folder is.
    WriteList("empty", {}, "\n");
    const ProgramRun none =
        Run({L"apply", L"-o", Path("none"), L"--inputs-from", Path("empty"), L"invert"});
    EXPECT_EQ(none.exitCode, kExitOk) << none.err;
    EXPECT_NE(none.err.find("完了 0、失敗 0"), std::string::npos) << none.err;
}

// 17 inputs, listed in a shuffled order; for every N from 1 to 7 the N tasks
// start in a shuffled order into one output folder, each with its report.
TEST_F(ManyFilesAtScale, ShardsCoverEveryInputOnceInAnyStartOrder) {
    // The names are spread over two folders, some with a space, but all outputs land in one
    // folder. The number in each name, 100 to 116, keeps them from colliding there.
    Names inputs;
    for (int i = 0; i < 17; ++i) {
        const std::string name = Join({i % 3 == 0 ? "in/b/" : "in/a/", std::to_string(100 + i),
                                       i % 2 == 0 ? " x.bmp" : ".bmp"});
        WriteImage(folder_ / name, static_cast<uint32_t>(i), 5, 4);
        inputs.push_back(name);
    }
    // The fixed seed makes a failing order come up again on the next run of the same build.
    std::mt19937 random(19);
    std::shuffle(inputs.begin(), inputs.end(), random);
    WriteList("list", inputs, "\n");

    // Each N writes to a folder of its own, so the count of 17 outputs at the end cannot be met by
    // files from an earlier N.
    for (unsigned n = 1; n <= 7; ++n) {
        const std::string out = Join({"out", std::to_string(n)});
        std::vector<unsigned> order(n);
        for (unsigned k = 0; k < n; ++k) order[k] = k + 1;
        std::shuffle(order.begin(), order.end(), random);
        // A multiset keeps duplicates, so an input handled by two shards makes the comparison
        // below fail just as a missed one does.
        std::multiset<std::string> reported;
        for (const unsigned k : order) {
            const std::string shard = Join({std::to_string(k), "/", std::to_string(n)});
            const std::string report = Join({"r", std::to_string(n), "-", std::to_string(k)});
            const ProgramRun run =
                Run({L"apply", L"-o", Path(out), L"--inputs-from", Path("list"), L"--shard",
                     FromUtf8(shard), L"--report", Path(report), L"invert"});
            ASSERT_EQ(run.exitCode, kExitOk) << shard << ": " << run.err;
            // The expected count for k = 3, n = 5 is (17 - 3) / 5 + 1 = 3, for positions 3, 8 and
            // 13. k never exceeds 7, so the unsigned subtraction cannot wrap.
            const std::vector<ParsedEntry> entries = ReadReport(folder_ / report);
            // Positions k, k + n, ... of 17.
            EXPECT_EQ(entries.size(), (17 - k) / n + 1) << shard;
            for (const ParsedEntry& entry : entries) {
                EXPECT_EQ(entry.status, "done") << shard;
                reported.insert(entry.input);
            }
        }
        std::multiset<std::string> all;
        for (const std::string& name : inputs) all.insert(Utf8Path(name));
        EXPECT_EQ(reported, all) << "N = " << n << ": every input once";
        EXPECT_EQ(FilesUnder(folder_ / out).size(), 17U) << "N = " << n;
    }
}

// The refusals are found over the whole list: a shard that holds only one of
// two inputs with one output refuses as the other does.
TEST_F(ManyFilesAtScale, EveryShardRefusesACollisionOfTheWholeList) {
    // Both files would be written as out/same.bmp. Shard 1/2 holds the first and 2/2 the second,
    // so neither would see the clash in its own part.
    WriteImage(folder_ / "one" / "same.bmp", 1);
    WriteImage(folder_ / "two" / "same.bmp", 2);
    for (const wchar_t* shard : {L"1/2", L"2/2"}) {
        const ProgramRun run = Run({L"apply", L"-o", Path("out"), L"--shard", shard, L"median",
                                    L"--", Path("one/same.bmp"), Path("two/same.bmp")});
        EXPECT_EQ(run.exitCode, kExitUsage) << ToUtf8(shard);
        EXPECT_NE(run.err.find("がどちらも"), std::string::npos) << run.err;
        // The refusal comes before any output work: not even the output folder has been made.
        EXPECT_FALSE(fs::exists(folder_ / "out"));
    }
}

// Three runs over two good inputs, one that is not a BMP and one that does not exist: a first run,
// a repeat that skips the finished outputs, and a repeat after one input has become newer.
TEST_F(ManyFilesAtScale, ReportLinesMatchTheOutputsAndSkipExistingResumes) {
    WriteImage(folder_ / "in" / "a.bmp", 1, 23, 17);
    test_support::WriteBytes(folder_ / "in" / "b.bmp", {'n', 'o', 't', ' ', 'B', 'M'});
    WriteImage(folder_ / "in" / "c.bmp", 3, 30, 20);
    // The report's path is the element at index 4; the later runs replace just that one to send
    // the report elsewhere.
    const std::vector<std::wstring> args = {
        L"apply",           L"-o",     Path("out"), L"--report", Path("r1"),
        L"--skip-existing", L"median", L"--",       Path("in"),  Path("missing.bmp")};
    const ProgramRun first = Run(args);
    EXPECT_EQ(first.exitCode, kExitFileError) << first.err;
    EXPECT_NE(first.err.find("完了 2、スキップ 0、失敗 2"), std::string::npos) << first.err;

    // Entries are looked up by input path, so the checks do not depend on the order in which the
    // files finished.
    std::map<std::string, ParsedEntry> byInput;
    for (const ParsedEntry& entry : ReadReport(folder_ / "r1")) byInput[entry.input] = entry;
    ASSERT_EQ(byInput.size(), 4U);
    // The reference stays valid through the lookups below, since inserting into a std::map does
    // not move its elements.
    const ParsedEntry& a = byInput[Utf8Path("in/a.bmp")];
    EXPECT_EQ(a.status, "done");
    EXPECT_EQ(a.output, Utf8Path("out/a.bmp"));
    EXPECT_EQ(a.width, 23);
    EXPECT_EQ(a.height, 17);
    EXPECT_EQ(byInput[Utf8Path("in/c.bmp")].width, 30);
    EXPECT_EQ(byInput[Utf8Path("in/c.bmp")].height, 20);
    const ParsedEntry& b = byInput[Utf8Path("in/b.bmp")];
    EXPECT_EQ(b.status, "failed");
    EXPECT_EQ(b.reason, "未対応のファイル形式です。; BMP ファイルではありません。");
    EXPECT_EQ(b.width, -1) << "no size for a failure";
    EXPECT_EQ(byInput[Utf8Path("missing.bmp")].reason,
              "BMPファイルのオープンに失敗しました。; ファイルが見つかりません。");
    // A failed entry still names the output it would have had, so the file's existence is checked
    // against the status, not against whether a name is given.
    for (const auto& [input, entry] : byInput)
        EXPECT_EQ(fs::exists(FromUtf8(entry.output)), entry.status == "done") << input;
    EXPECT_EQ(FilesUnder(folder_ / "out"), (Names{"a.bmp", "c.bmp"}));

    // Again: the outputs are there, so only the failures are tried; the report
    // goes to standard output.
    const std::vector<uint8_t> before = ReadBytes(folder_ / "out" / "a.bmp");
    std::vector<std::wstring> again = args;
    again[4] = L"-";
    const ProgramRun second = Run(again);
    EXPECT_EQ(second.exitCode, kExitFileError);
    EXPECT_NE(second.err.find("完了 0、スキップ 2、失敗 2"), std::string::npos) << second.err;
    std::map<std::string, std::string> statuses;
    // Each line of standard output must parse as a report line, which shows that the summary and
    // the messages do not get mixed into the report.
    for (const std::string& line : SplitLines(second.out)) {
        ParsedEntry parts;
        ASSERT_TRUE(ParseReportLine(line, parts)) << line;
        statuses[parts.input] = parts.status;
    }
    EXPECT_EQ(statuses, (std::map<std::string, std::string>{{Utf8Path("in/a.bmp"), "skipped"},
                                                            {Utf8Path("in/b.bmp"), "failed"},
                                                            {Utf8Path("in/c.bmp"), "skipped"},
                                                            {Utf8Path("missing.bmp"), "failed"}}));
    EXPECT_EQ(ReadBytes(folder_ / "out" / "a.bmp"), before);

    // An input newer than its output is done again.
    fs::last_write_time(folder_ / "in" / "a.bmp",
                        fs::last_write_time(folder_ / "out" / "a.bmp") + std::chrono::seconds(5));
    // Now a.bmp is done, c.bmp is skipped and the same two inputs fail. The five seconds set above
    // leave a clear gap even where file times are coarse.
    const ProgramRun third = Run(again);
    EXPECT_NE(third.err.find("完了 1、スキップ 1、失敗 2"), std::string::npos) << third.err;
}

// The new options together, as a cluster task would give them: two shards
// of one list, durable, resumable, with reports; each output as the one-file
// form writes it.
TEST_F(ManyFilesAtScale, NewOptionsInOneRunGiveTheOneFileFormsOutputs) {
    // Names with a space and non-ASCII characters, and heights from 9 to 14, so a mix-up between
    // files would show in the outputs.
    Names inputs;
    for (int i = 0; i < 6; ++i) {
        inputs.push_back(Join({"in/写真 ", std::to_string(i), ".bmp"}));
        WriteImage(folder_ / inputs.back(), static_cast<uint32_t>(i), 31, 9 + i);
    }
    WriteList("list", inputs, "\r\n");
    // The second shard goes first. Each takes three of the six inputs, and its skipped count must
    // stay 0 although the other shard's outputs may already be in the shared folder.
    for (const wchar_t* shard : {L"2/2", L"1/2"}) {
        const ProgramRun run =
            Run({L"apply", L"--out-dir", Path("out"), L"--inputs-from", Path("list"), L"--shard",
                 shard, L"--skip-existing", L"--fsync", L"--threads", L"2", L"-j", L"2",
                 L"--report", Path(std::string("report-") + (shard[0] == L'1' ? "1" : "2")),
                 L"--seed", L"7", L"noise-impulse=20", L"median"});
        ASSERT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_NE(run.err.find("完了 3、スキップ 0、失敗 0"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadReport(folder_ / "report-1").size() + ReadReport(folder_ / "report-2").size(),
              6U);
    ASSERT_EQ(FilesUnder(folder_ / "out").size(), 6U) << "no temporary is left";
    for (const std::string& input : inputs) {
        // The noise is random, so the one-file run needs the same seed 7 for equal bytes. It is
        // given no thread options, so the comparison also shows that --threads and -j do not
        // change the pixels.
        ASSERT_EQ(Run({L"apply", Path(input), Path("one.bmp"), L"noise-impulse=20", L"median",
                       L"--seed", L"7"})
                      .exitCode,
                  kExitOk);
        EXPECT_EQ(ReadBytes(folder_ / Join({"out/", input.substr(3)})),
                  ReadBytes(folder_ / "one.bmp"))
            << input;
    }
}

// Calls ReportLine directly with the input, output, status, reason, width, height and
// milliseconds, and compares whole lines, so key order, escapes and rounding are all fixed here.
TEST(BatchReport, LinesEscapeNamesAndFlagThoseUtf8CannotCarry) {
    // Quotes and backslashes are escaped, other UTF-8 text passes through unchanged, and 12.34 ms
    // is rounded to one decimal, 12.3.
    EXPECT_EQ(
        ReportLine({L"in/a \"b\"\\c.bmp", L"out/写真.bmp", FileStatus::kDone, {}, 640, 480, 12.34}),
        "{\"input\":\"in/a \\\"b\\\"\\\\c.bmp\",\"output\":\"out/写真.bmp\",\"status\":"
        "\"done\",\"width\":640,\"height\":480,\"milliseconds\":12.3}\n");
    // A newline has a short escape, while another control character takes the four-digit form. A
    // skipped file has no width or height, and a zero time still prints its decimal.
    EXPECT_EQ(ReportLine({L"new\nline\x01.bmp", L"o.bmp", FileStatus::kSkipped, {}, 0, 0, 0}),
              "{\"input\":\"new\\nline\\u0001.bmp\",\"output\":\"o.bmp\",\"status\":\"skipped\","
              "\"milliseconds\":0.0}\n");
    // A name whose bytes were not UTF-8 holds U+FFFD where they stood.
    EXPECT_EQ(ReportLine({L"bad\xFFFD.bmp", L"out/bad\xFFFD.bmp", FileStatus::kFailed,
                          "BMPファイルのオープンに失敗しました。", 0, 0, 1.06}),
              "{\"input\":\"bad\xEF\xBF\xBD.bmp\",\"output\":\"out/bad\xEF\xBF\xBD.bmp\","
              "\"status\":\"failed\",\"reason\":\"BMPファイルのオープンに失敗しました。\","
              "\"milliseconds\":1.1,\"lossy_name\":true}\n");
    // An input with no output path is written as a bare null, not as an empty string.
    EXPECT_EQ(
        ReportLine({L"folder", std::nullopt, FileStatus::kFailed, "Permission denied", 0, 0, 0}),
        "{\"input\":\"folder\",\"output\":null,\"status\":\"failed\",\"reason\":"
        "\"Permission denied\",\"milliseconds\":0.0}\n");
#ifdef _WIN32
    // A lone surrogate, which a Windows name may hold.
    EXPECT_NE(ReportLine({std::wstring(L"x") + wchar_t(0xD800) + L".bmp",
                          L"o.bmp",
                          FileStatus::kDone,
                          {},
                          1,
                          1,
                          0})
                  .find("\"lossy_name\":true"),
              std::string::npos);
#endif
}

TEST(BatchInputLists, SplitSkipsEmptyEntriesAndKeepsEverythingElse) {
    // The second line is empty and the fourth holds just a carriage return, so both vanish. "b c"
    // loses its carriage return, and "d" counts although no newline ends it.
    EXPECT_EQ(SplitInputList("a\n\nb c\r\n\r\nd", false),
              (std::vector<std::wstring>{L"a", L"b c", L"d"}));
    // With NUL endings, newlines and carriage returns belong to the name. The explicit length is
    // needed because of the embedded NULs; 9 also takes in the literal's own terminator, so the
    // text ends with one more empty entry to skip.
    EXPECT_EQ(SplitInputList(std::string("a\nb\0\0c\r\0", 9), true),
              (std::vector<std::wstring>{L"a\nb", L"c\r"}));
    // The byte-order mark is not part of the first name.
    EXPECT_EQ(SplitInputList("\xEF\xBB\xBF写真.bmp\n", false),
              (std::vector<std::wstring>{L"写真.bmp"}));
}

// A worker whose write fails midway (the write hook's full disk, which only
// the large file reaches) leaves neither a partial output nor a temporary,
// and the old file at its name stays, whichever commit rule runs.
TEST(BatchCommitRules, AWriteFailingMidFileLeavesNothingPartial) {
    // Each commit rule gets a fresh folder, so the second pass cannot pass on files left by the
    // first.
    for (const bool fsync : {false, true}) {
        TempFolder folder;
        WriteImage(folder / "in" / "a.bmp", 1, 23, 17);
        WriteImage(folder / "in" / "b.bmp", 2, 400, 300);
        WriteImage(folder / "in" / "c.bmp", 3, 23, 17);
        fs::create_directories(folder / "out");
        // This old content must survive: it shows that the failed write did not replace or shorten
        // the file already at the output's name.
        test_support::WriteBytes(folder / "out" / "b.bmp", {'o', 'l', 'd'});
        BatchOptions options;
        options.outDir = WidePath(folder / "out");
        options.inputs = {WidePath(folder / "in")};
        const BatchFiles batch = CollectBatchFiles(options);
        ASSERT_EQ(batch.files.size(), 3U);
        std::vector<PlannedStep> steps(1);
        // PlanStep fills in the step and returns an error text, which is empty on success.
        ASSERT_EQ(PlanStep(L"median", steps[0]), "");

        BatchRunSettings settings{3, 0, false, false};
        settings.fsync = fsync;
        // A row of 23 pixels is 69 bytes, padded to 72; 72 * 17 plus 54 bytes of headers is 1278.
        // For b, 1200 * 300 + 54 is 360054, so the limit falls in the middle of that file alone.
        SetWriteLimitForTesting(100000);  // the small files take 1278 bytes, b 360054
        const int rc = RunBatch(batch, steps, settings, SteadySeconds());
        // The limit is lifted before any check, and no ASSERT stands between setting and lifting
        // it, so a failed check cannot leave it in force for later tests.
        SetWriteLimitForTesting(SIZE_MAX);
        EXPECT_EQ(rc, kExitFileError) << "fsync " << fsync;
        // FilesUnder lists temporaries too, so exactly these three names means none was left.
        // b.bmp is there just because the old file was.
        EXPECT_EQ(FilesUnder(folder / "out"), (Names{"a.bmp", "b.bmp", "c.bmp"}))
            << "fsync " << fsync;
        EXPECT_EQ(ReadBytes(folder / "out" / "b.bmp"), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(ReadBytes(folder / "out" / "a.bmp").size(), 1278U);
    }
}

}  // namespace
