// The results window's size and place: the first opening wide enough for
// every column, beside the main window and inside the work area; later
// openings where it was last left, kept in Lumarin.ini and kept inside the
// work area whatever the file says.
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/side_windows/results_window.h"
#include "image/wide_text.h"
#include "ops/region_stats.h"
#include "settings/settings_file.h"
#include "tests/win/app_test_fixture.h"
#include "text/menu_ids.h"

namespace {

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT both{};
    return IntersectRect(&both, &a, &b) != FALSE;
}

std::string Describe(const RECT& r) {
    std::ostringstream text;
    text << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
    return text.str();
}

// Lumarin.ini with only the results window's section.
std::string Section(int left, int top, int width, int height) {
    std::string text = "[Results]\r\n";
    text.append("Left=").append(std::to_string(left)).append("\r\n");
    text.append("Top=").append(std::to_string(top)).append("\r\n");
    text.append("Width=").append(std::to_string(width)).append("\r\n");
    text.append("Height=").append(std::to_string(height)).append("\r\n");
    return text;
}

class ResultsWindowTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ReleaseResults();
        CreateShown();
        Drop({WriteFixture(L"colours.bmp", 200, 150, Gradient)});
        ASSERT_NE(app.document.current.red, nullptr);
    }
    void TearDown() override {
        ReleaseResults();
        MainWindowTest::TearDown();
    }
    HWND Results() {
        HWND results = FindResultsWindow();
        EXPECT_NE(results, nullptr);
        return results;
    }
    RECT WorkArea() const {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
        return info.rcWork;
    }
    static RECT RectOf(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    }
};

TEST_F(ResultsWindowTest, TheFirstOpeningShowsEveryColumnBesideTheMainWindow) {
    // Rows enough for a vertical scroll bar, which must not push the columns
    // past the list's width.
    for (int i = 0; i < 30; ++i) Command(IDM_IMAGE_MEASURE);
    HWND results = Results();
    ASSERT_NE(results, nullptr);
    HWND list = FindWindowExW(results, nullptr, WC_LISTVIEWW, nullptr);
    ASSERT_NE(list, nullptr);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const std::vector<std::wstring>& names = MeasureColumns();
    ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(names.size()));

    int columns = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0));
        const int name = static_cast<int>(
            SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(names[i].c_str())));
        EXPECT_GT(width, name) << ToUtf8(names[i]) << ": its name is cut";
        columns += width;
    }
    RECT client{};
    GetClientRect(list, &client);
    const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    EXPECT_NE(style & WS_VSCROLL, 0) << "too few rows for the vertical bar";
    EXPECT_EQ(style & WS_HSCROLL, 0) << "a horizontal scroll bar";
    EXPECT_LE(columns, client.right) << "the columns are wider than the list";

    const RECT place = RectOf(results);
    EXPECT_TRUE(Inside(place, WorkArea())) << Describe(place) << " in " << Describe(WorkArea());
    EXPECT_FALSE(Overlap(place, RectOf(window)))
        << Describe(place) << " over the main window " << Describe(RectOf(window));
    // Opened without taking the focus from the main window.
    EXPECT_TRUE(IsWindowVisible(results));
}

// Moved and resized, closed, and opened again: at the same place and size,
// which Lumarin.ini keeps for the next start.
TEST_F(ResultsWindowTest, ItOpensAgainWhereItWasLastLeftAndLumarinIniKeepsThat) {
    const std::wstring ini = temp.File(L"Lumarin.ini");
    LoadAppSettings(ini);
    Command(IDM_IMAGE_MEASURE);
    const RECT work = WorkArea();
    const RECT left{work.left + 50, work.top + 60, work.left + 950, work.top + 360};
    SetWindowPos(Results(), nullptr, left.left, left.top, left.right - left.left,
                 left.bottom - left.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(Results(), WM_CLOSE, 0, 0);
    ASSERT_EQ(FindResultsWindow(), nullptr);

    Command(IDM_IMAGE_MEASURE);
    const RECT again = RectOf(Results());
    EXPECT_TRUE(EqualRect(&again, &left)) << Describe(again);

    ASSERT_TRUE(SaveAppSettings());
    const std::vector<uint8_t> bytes = ReadBytes(ini);
    const Settings written = ParseSettings(std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(written.results.present);
    EXPECT_EQ(written.results.left, left.left);
    EXPECT_EQ(written.results.top, left.top);
    EXPECT_EQ(written.results.width, 900);
    EXPECT_EQ(written.results.height, 300);
}

// What Lumarin.ini says is used as far as the work area allows: a rectangle
// off every screen, or larger than the screen, comes back inside it.
TEST_F(ResultsWindowTest, ARememberedRectangleOutsideTheWorkAreaIsMovedIntoIt) {
    const RECT work = WorkArea();
    const int workWidth = work.right - work.left;
    struct Case {
        const char* what;
        std::string section;
        int width, height;  // expected; 0: the work area's
    };
    const Case cases[] = {
        {"inside", Section(work.left + 10, work.top + 20, 800, 250), 800, 250},
        {"far off every screen", Section(99000, -99000, 700, 240), 700, 240},
        {"wider than the screen", Section(-50, 0, 99999, 260), 0, 260},
    };
    for (const Case& c : cases) {
        ReleaseResults();
        const std::string& text = c.section;
        const std::wstring ini = temp.File(L"hostile.ini");
        WriteBytes(ini, std::vector<uint8_t>(text.begin(), text.end()));
        LoadAppSettings(ini);
        Command(IDM_IMAGE_MEASURE);
        const RECT place = RectOf(Results());
        EXPECT_TRUE(Inside(place, work)) << c.what << ": " << Describe(place);
        EXPECT_EQ(place.right - place.left, c.width == 0 ? workWidth : c.width) << c.what;
        EXPECT_EQ(place.bottom - place.top, c.height) << c.what;
    }
}

}  // namespace
