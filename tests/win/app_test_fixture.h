// The fixture of the main window tests: the real window class and procedure
// in this process, a fresh AppState for each test, BMP fixtures in a
// temporary folder, and the messages a user's actions send.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/state/app_state.h"
#include "tests/win/win_test_support.h"
#include "text/text.h"

// The font and the placement rules of the panel, restated from the design
// so that the tests compare the canvas with text drawn independently.
HFONT CreateInfoFont();
HFONT CreateReadoutFont();

// The five file-information lines as the panel must show them.
Pixels ExpectedInfoLines(const Canvas& canvas, const std::vector<std::wstring>& lines);
Pixels ActualInfoLines(const Canvas& canvas);
// One readout cell: outlined in white and filled with fill; the three texts
// when textColour is given.
Pixels ExpectedCell(uint32_t fill, const std::wstring (*texts)[3], COLORREF textColour);
Pixels ActualCell(const Canvas& canvas, int row, int column);
Pixels ExpectedCoordinates(const std::wstring& text);
Pixels ActualCoordinates(const Canvas& canvas);

// Labels by id, over the whole menu tree; grayed counts the items grayed or checked.
void CollectLabels(HMENU menu, std::map<UINT, std::wstring>& labels, int& grayed);
// The menu bar entry for entry the main menu's description in language:
// the submenus, the items' texts with their keys, the ids and separators.
void ExpectMenuIsTheDescription(HMENU menu, Language language);

class MainWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // CreateWindowExW, without showing the window.
    HWND Create();
    // Create, then show the window without activating it and paint it, so
    // that the tests can read what later messages invalidate.
    HWND CreateShown();

    std::wstring WriteFixture(const std::wstring& name, int width, int height,
                              uint32_t (*colour)(int, int));
    void Drop(const std::vector<std::wstring>& paths);
    // A drop over unsaved steps, answering いいえ to the question it asks.
    void DropDiscarding(const std::vector<std::wstring>& paths);
    void MoveMouse(int x, int y);
    void Command(int id);

    std::wstring Title() const;
    SIZE ClientSize() const;
    bool ImageMenusGrayed() const;
    // The update region covers the whole client area.
    bool WholeClientInvalid() const;
    bool AnythingInvalid() const;
    // Paints what is invalid now and counts the WM_ERASEBKGND that painting
    // sends: none when every invalidation asked not to erase.
    int ErasesOnPaint();

    HWND window = nullptr;
    TempFolder temp;
};

uint32_t Gradient(int x, int y);
uint32_t Blue(int x, int y);
uint32_t Red(int x, int y);
