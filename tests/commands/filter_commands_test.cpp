// The filter rows of the command table: ids, batch names and menu labels as
// the menu has them, no parameters, and each row's call running the filter
// its name says (checked against the reference filters).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/command_table.h"
#include "tests/filters/filter_list.h"
#include "tests/filters/test_image.h"

namespace {

struct ExpectedRow {
    int id;
    const char* batchName;
    const wchar_t* menuLabel;
};

// Menu order.
const ExpectedRow kRows[] = {
    {40045, "mean", L"平滑化(&A)"},
    {40054, "sharpen4", L"4方向先鋭化(&F)"},
    {40055, "sharpen8", L"8方向先鋭化(&E)"},
    {40065, "roberts-x", L"Roberts(X方向)(&X)"},
    {40066, "roberts-y", L"Roberts(Y方向)(&Y)"},
    {40067, "roberts-strength", L"Roberts(強さ)(&G)"},
    {40068, "prewitt-x", L"Prewitt(X方向)(&X)"},
    {40069, "prewitt-y", L"Prewitt(Y方向)(&Y)"},
    {40070, "prewitt-strength", L"Prewitt(強さ)(&G)"},
    {40071, "sobel-x", L"Sobel(X方向)(&X)"},
    {40072, "sobel-y", L"Sobel(Y方向)(&Y)"},
    {40073, "sobel-strength", L"Sobel(強さ)(&G)"},
    {40052, "laplacian4", L"4方向ラプラシアン(&F)"},
    {40053, "laplacian8", L"8方向ラプラシアン(&E)"},
    {40116, "median", L"メディアン(&M)"},
};

TEST(FilterCommands, RowsMatchTheMenu) {
    const auto rows = FilterCommands();
    ASSERT_EQ(rows.size(), std::size(kRows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ProcessingCommand& row = rows[i];
        SCOPED_TRACE(kRows[i].batchName);
        EXPECT_EQ(row.id, kRows[i].id);
        EXPECT_STREQ(row.batchName, kRows[i].batchName);
        EXPECT_EQ(std::wstring(MenuLabel(row)), kRows[i].menuLabel);
        EXPECT_EQ(row.kind, CommandKind::kOperation);
        EXPECT_FALSE(row.asksForParams);
        EXPECT_EQ(EnabledSlotCount(row), 0);
        for (const ParamSlotSpec& slot : row.slots) {
            EXPECT_FALSE(slot.enabled);
            EXPECT_EQ(std::wstring(SlotLabel(slot)), L"使用しません");
            EXPECT_EQ(slot.minValue, 0);
            EXPECT_EQ(slot.maxValue, 0);
        }
        EXPECT_EQ(FindCommandById(row.id), FindCommandByName(row.batchName));
        EXPECT_NE(row.run, nullptr);
    }
}

// Each call is checked against the reference filter of the same name, so a
// row that ran, say, the Y form instead of the X form would show.
TEST(FilterCommands, EachRowRunsItsFilter) {
    for (const ExpectedRow& expected : kRows) {
        const ProcessingCommand* command = FindCommandByName(expected.batchName);
        const FilterUnderTest* filter = FindFilter(expected.batchName);
        ASSERT_NE(command, nullptr) << expected.batchName;
        ASSERT_NE(filter, nullptr) << expected.batchName;
        TestImage image(31, 17);
        FillRandom(image, 3, Content::kAnyByte);
        TestImage byReference(image);
        const CommandArgs args = {{0, 0, 0}, 1};
        RunCommand(*command, image.record(), args);
        filter->reference(byReference.record());
        EXPECT_EQ(DescribeDifference(image, byReference), "") << expected.batchName;
    }
}

}  // namespace
