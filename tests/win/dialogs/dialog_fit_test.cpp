// Every dialog in both languages: each control's text, measured in the
// control's own font, fits the control's size, and every control lies inside
// the dialog. A label longer than its column must have widened the column
// (the frame's layout); any other text must fit its template. ctest runs
// these at 96 dots per inch and again at 144 (dialogs_fit_test_144dpi, in a
// Wine prefix of its own with LUMARIN_EXPECT_DPI=144).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/frequency_dialog.h"
#include "app/dialogs/kernel_dialog.h"
#include "app/dialogs/levels_dialog.h"
#include "app/dialogs/threshold_dialog.h"
#include "commands/command_table.h"
#include "commands/param_block.h"
#include "image/image_record.h"
#include "image/memory.h"
#include "image/wide_text.h"
#include "tests/win/dialogs/dialog_test_support.h"
#include "text/text.h"

namespace {

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return name;
}

// The text's size as DrawText lays it out in the control's font: on one line,
// or broken into lines of at most width pixels.
SIZE Measure(HWND control, const std::wstring& text, bool wrap, int width) {
    HDC dc = GetDC(control);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT box{0, 0, wrap ? width : 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
    if (previous != nullptr) SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return {box.right - box.left, box.bottom - box.top};
}

// What is wrong with the layout of dialog's texts; empty when all fit.
std::vector<std::string> TextProblems(HWND dialog) {
    std::vector<std::string> problems;
    RECT client{};
    GetClientRect(dialog, &client);
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        const std::wstring text = WindowText(child);
        const std::string name = ToUtf8(text) + " (id " + std::to_string(GetDlgCtrlID(child)) + ")";
        if (place.left < 0 || place.top < 0 || place.right > client.right ||
            place.bottom > client.bottom)
            problems.push_back(name + " reaches out of the dialog");
        const std::wstring kind = ClassOf(child);
        if (text.empty() || CompareStringOrdinal(kind.c_str(), -1, L"Edit", -1, TRUE) == CSTR_EQUAL)
            continue;
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        int room = width;
        bool wrap = false;
        if (CompareStringOrdinal(kind.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL) {
            const LONG_PTR type = style & BS_TYPEMASK;
            if (type == BS_GROUPBOX) {
                room = width - 2 * GetSystemMetrics(SM_CXEDGE) - 12;
            } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
                room = width - 8;
            } else {
                // The box or circle and the gap after it.
                room = width - GetSystemMetrics(SM_CXMENUCHECK) - 4;
            }
        } else {
            // A static two lines high or more wraps its text.
            const SIZE line = Measure(child, L"Ag", false, 0);
            wrap = height >= 2 * line.cy;
        }
        const SIZE need = Measure(child, text, wrap, room);
        if (need.cx > room)
            problems.push_back(name + " needs " + std::to_string(need.cx) + " pixels, has " +
                               std::to_string(room));
        if (wrap && need.cy > height)
            problems.push_back(name + " needs " + std::to_string(need.cy) +
                               " pixels of height, has " + std::to_string(height));
    }
    return problems;
}

// The screen has the dots per inch that the run asks for.
TEST(DialogFitScreen, HasTheDotsPerInchOfTheRun) {
    const char* expected = std::getenv("LUMARIN_EXPECT_DPI");
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(dpi, expected != nullptr ? std::atoi(expected) : 96);
}

class DialogFitTest : public ::testing::TestWithParam<Language> {
  protected:
    void SetUp() override {
        owner = CreateOwnerWindow();
        ASSERT_NE(owner, nullptr);
        SetLanguage(GetParam());
        ResetImage(image);
        SetImageSize(image, 400, 300);
    }
    void TearDown() override {
        DestroyWindow(owner);
        SetLanguage(Language::kJapanese);
    }

    // Opens a dialog with open, checks its texts inside, and cancels it.
    void Check(const std::string& what, const std::function<void()>& open) {
        AnswerNextDialog([what](HWND dialog) {
            for (const std::string& problem : TextProblems(dialog))
                ADD_FAILURE() << what << ": " << problem;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        open();
        EXPECT_TRUE(FinishAnswering()) << what << " was not answered";
    }

    HWND owner = nullptr;
    ImageRecord image;
};

TEST_P(DialogFitTest, EveryParameterDialogOfTheCommandRowsFitsItsLabels) {
    for (const ProcessingCommand& command : ProcessingCommands()) {
        ParamBlock block{};
        bool any = false;
        for (int i = 0; i < kParamSlotCount; ++i) {
            const ParamSlotSpec& slot = command.slots[i];
            any = any || slot.enabled;
            SetParamSlot(block, i, slot.enabled, slot.enabled ? SlotLabel(slot) : L"",
                         slot.minValue, slot.maxValue);
        }
        if (!any) continue;
        Check(command.batchName, [&] { RunParamDialog(GetModuleHandleW(nullptr), owner, block); });
    }
}

TEST_P(DialogFitTest, TheGeometryKernelAndHistogramDialogsFitTheirTexts) {
    CommandArgs args{};
    Check("rotate", [&] { RunRotateDialog(GetModuleHandleW(nullptr), owner, image, args); });
    Check("resize", [&] { RunResizeDialog(GetModuleHandleW(nullptr), owner, image, args); });
    CustomKernel kernel = {3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0};
    Check("kernel", [&] { RunKernelDialog(GetModuleHandleW(nullptr), owner, kernel); });
}

TEST_P(DialogFitTest, TheThresholdAndLevelsDialogsFitTheirTexts) {
    ImageRecord picture;
    ResetImage(picture);
    SetImageSize(picture, 4, 4);
    for (uint8_t** plane : {&picture.red, &picture.green, &picture.blue})
        *plane = AllocateZeroedBytes(PixelCount(picture));
    CommandArgs args{};
    for (const char* name : {"binarize", "binarize-range"}) {
        Check(name, [&] {
            RunThresholdDialog(GetModuleHandleW(nullptr), owner, *FindCommandByName(name), picture,
                               std::nullopt, args);
        });
    }
    Check("levels", [&] {
        RunLevelsDialog(GetModuleHandleW(nullptr), owner, *FindCommandByName("levels"), picture,
                        std::nullopt, args);
    });
    ClearImage(picture);
}

// A host that only counts what the frame asks of it: enough for the frame
// to add its preview check box and sliders.
class CountingHost : public PreviewHost {
  public:
    void Begin(HWND, const ProcessingCommand&) override { ++begun; }
    CommandArgs BaseArgs() const override { return {}; }
    void Show(const CommandArgs&) override { ++shown; }
    void Hide() override {}
    void OnReady() override {}
    void OnTick() override {}
    void End() override { ++ended; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    int begun = 0;
    int shown = 0;
    int ended = 0;
};

// With the window's preview: the check box and the sliders fit too, and the
// frame begins, shows and ends the preview once for each dialog.
TEST_P(DialogFitTest, ThePreviewingDialogsFitTheirCheckBoxAndSliders) {
    CountingHost host;
    SetPreviewHost(&host);
    int dialogs = 0;
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (!command.asksForParams) continue;
        ParamBlock block{};
        for (int i = 0; i < kParamSlotCount; ++i) {
            const ParamSlotSpec& slot = command.slots[i];
            SetParamSlot(block, i, slot.enabled, slot.enabled ? SlotLabel(slot) : L"",
                         slot.minValue, slot.maxValue);
        }
        ++dialogs;
        Check(command.batchName,
              [&] { RunParamDialog(GetModuleHandleW(nullptr), owner, block, nullptr, &command); });
    }
    CommandArgs args{};
    ++dialogs;
    Check("rotate", [&] { RunRotateDialog(GetModuleHandleW(nullptr), owner, image, args); });
    ++dialogs;
    Check("kernel", [&] { AskForKernel(GetModuleHandleW(nullptr), owner, args); });
    for (const char* name : {"lowpass", "bandpass"}) {
        ++dialogs;
        Check(name, [&] {
            RunFrequencyDialog(GetModuleHandleW(nullptr), owner, *FindCommandByName(name), args);
        });
    }
    SetPreviewHost(nullptr);
    EXPECT_EQ(host.begun, dialogs);
    EXPECT_EQ(host.ended, dialogs);
    EXPECT_GE(host.shown, dialogs);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DialogFitTest,
                         ::testing::Values(Language::kJapanese, Language::kEnglish),
                         [](const auto& param) {
                             return param.param == Language::kJapanese ? "Japanese" : "English";
                         });

}  // namespace
