// The main window: creation, the menu, loads by drop and from the
// command line, the canvas and window sizes, the title, the panel lines and
// the pixel readout.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>

#include "app/display/wait_cursor.h"
#include "app/message_loop.h"
#include "app/settings/app_settings.h"
#include "codecs/bmp.h"
#include "commands/command_table.h"
#include "image/file_info.h"
#include "tests/win/app_test_fixture.h"

namespace {

// Each test drives a real window through the fixture: it creates the window, feeds it a command
// line, dropped files or mouse moves, and then reads back its state. What the window draws is
// checked by comparing pixels of app.canvas with reference drawings made by the fixture's Expected
// functions. On the canvas the image starts at the top left of the view and the panel begins at x
// = viewWidth. A command-line path has to be in app before Create, because creation performs that
// load. The last test needs no window and checks the scope object for the wait cursor.
constexpr uint32_t kBackground = Rgb(164, 164, 175);
constexpr uint32_t kPanelFill = Rgb(197, 193, 178);

void ExpectAllCellsEmpty(const Canvas& canvas) {
    // One reference serves all 49 cells, since an empty cell looks the same wherever it stands in
    // the grid.
    const Pixels empty = ExpectedCell(kBackground, nullptr, 0);
    for (int r = 0; r < 7; ++r)
        for (int q = 0; q < 7; ++q)
            EXPECT_TRUE(ActualCell(canvas, r, q).values == empty.values) << r << "," << q;
}

TEST_F(MainWindowTest, CreationGivesA665By400ClientWithImageMenusGrayedAndAnEmptyReadout) {
    Create();
    // The 665 is the 400-pixel view of an empty window plus 265 for the panel.
    EXPECT_EQ(ClientSize().cx, 665);
    EXPECT_EQ(ClientSize().cy, 400);
    EXPECT_EQ(app.canvas.totalWidth, 665);
    EXPECT_EQ(app.canvas.viewWidth, 400);
    EXPECT_TRUE(ImageMenusGrayed());
    // GetMenuState returns -1 for an id that is not in the menu, which has the grayed bit set too,
    // so this also fails if the item is missing.
    EXPECT_FALSE(GetMenuState(GetMenu(window), 40005, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(Title(), L"Lumarin");
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // The user can resize and maximize the window.
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX),
              WS_THICKFRAME | WS_MAXIMIZEBOX);
    ExpectAllCellsEmpty(app.canvas);
    EXPECT_TRUE(ActualCoordinates(app.canvas).values == ExpectedCoordinates(L"").values);
    const Pixels canvas = ReadCanvas(app.canvas);
    // ASSERT rather than EXPECT stops at the first wrong pixel instead of reporting up to 160,000
    // of them.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) ASSERT_EQ(canvas.At(x, y), kBackground);
}

TEST_F(MainWindowTest, EveryCommandOfTheTableStandsInTheMenuWithItsLabel) {
    Create();
    HMENU menu = GetMenu(window);
    ASSERT_NE(menu, nullptr);
    ExpectMenuIsTheDescription(menu, Language::kJapanese);
    std::map<UINT, std::wstring> labels;
    int grayed = 0;
    CollectLabels(menu, labels, grayed);
    // A row's label is the item's text without the key shown after a tab.
    auto withoutKey = [](const std::wstring& label) { return label.substr(0, label.find(L'\t')); };
    for (const ProcessingCommand& command : ProcessingCommands()) {
        // This must come before labels[...], which would insert an empty label for a missing id. A
        // map holds an id once at most, so the count proves that the item exists, not that it
        // stands in the menu only once.
        ASSERT_EQ(labels.count(command.id), 1u) << "id " << command.id;
        // For a label without a tab, find gives npos and substr then keeps the whole text, so
        // items without a key are compared unchanged.
        EXPECT_EQ(withoutKey(labels[command.id]), MenuLabel(command)) << "id " << command.id;
    }
    // A few items as the user knows them, and the language submenu, the
    // current language checked.
    EXPECT_EQ(labels[40005], L"開く(&O)...\tCtrl+O");
    EXPECT_EQ(labels[40154], L"全画面表示(&U)\tF11");
    EXPECT_EQ(labels[40155], L"日本語(&J)");
    EXPECT_EQ(labels[40156], L"&English");
    EXPECT_TRUE(GetMenuState(menu, 40155, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 40156, MF_BYCOMMAND) & MF_CHECKED);
    const wchar_t* bar[] = {L"ファイル(&F)", L"編集(&E)", L"表示(&V)", L"画像処理(&I)",
                            L"ヘルプ(&H)"};
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    for (int i = 0; i < 5; ++i) {
        // Cleared on each pass, so that a failed read compares as an empty label and not as the
        // previous one.
        wchar_t label[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), label, 64, MF_BYPOSITION);
        EXPECT_STREQ(label, bar[i]);
    }
}

// What the window shows on the screen.
Pixels ReadClient(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    HDC windowDc = GetDC(window);
    // The copy happens inside DrawReference, so windowDc has to stay valid until that call
    // returns. A DC from GetDC has its origin at the client area's corner, hence the source
    // position 0, 0.
    Pixels shown = DrawReference(client.right, client.bottom, [&](HDC dc) {
        BitBlt(dc, 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY);
    });
    ReleaseDC(window, windowDc);
    return shown;
}

TEST_F(MainWindowTest, CommandLineFileLoadsDuringCreationAndTheFirstPaintShowsIt) {
    const std::wstring path = WriteFixture(L"start.bmp", 120, 90, Gradient);
    app.hasCommandLineFile = true;
    std::wcscpy(app.commandLinePath, path.c_str());
    Create();
    // The file is loaded while the window is still hidden, so the ShowWindow below brings the
    // first paint.
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_STREQ(app.document.current.path, path.c_str());
    EXPECT_STREQ(app.document.original.path, path.c_str());
    EXPECT_EQ(app.document.current.Width(), 120);
    EXPECT_TRUE(SamePlanes(app.document.current, app.document.original));
    // Equal pixels but separate buffers: a command that changes the current image in place must
    // not reach the original.
    EXPECT_NE(app.document.current.red, app.document.original.red);
    EXPECT_EQ(Title(), L"Lumarin - start.bmp");
    // The view does not go below 300 x 400 for a loaded image, so 120 x 90 gives 300 + 265 = 565
    // by 400.
    EXPECT_EQ(ClientSize().cx, 565);
    EXPECT_EQ(ClientSize().cy, 400);
    EXPECT_FALSE(ImageMenusGrayed());
    const Pixels canvas = ReadCanvas(app.canvas);
    EXPECT_EQ(canvas.At(0, 0), Gradient(0, 0));
    EXPECT_EQ(canvas.At(119, 89), Gradient(119, 89));
    EXPECT_EQ(canvas.At(120, 0), kBackground);

    // Shown without taking the focus. UpdateWindow then delivers the pending WM_PAINT at once, so
    // the pixels are on the window before ReadClient copies them.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    EXPECT_TRUE(ReadClient(window).values == canvas.values) << "the first paint is the canvas";
}

TEST_F(MainWindowTest, CommandLineFileOfTheWrongKindWarnsAndTheWindowOpensEmpty) {
    const std::wstring path = WriteFixture(L"start.bmpx", 20, 20, Gradient);
    app.hasCommandLineFile = true;
    std::wcscpy(app.commandLinePath, path.c_str());
    DialogAnswerer answers;
    // The answer is queued before Create because the message box is modal: Create does not return
    // until a button is pressed.
    answers.Then(PressButton(IDOK));
    Create();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text, L"未対応のファイル形式です。\n\n" + path +
                                          L": 「.bmpx」は Lumarin が読めない形式です。");
    EXPECT_EQ(answers.seen()[0].caption, L"Lumarin");
    // The warning belongs to the window already being created, unlike the one for a missing file,
    // which has no owner.
    EXPECT_EQ(answers.seen()[0].owner, window);
    EXPECT_TRUE(answers.seen()[0].hasIcon);
    EXPECT_TRUE(ImageMenusGrayed());
    EXPECT_EQ(app.document.current.red, nullptr);
    EXPECT_EQ(ClientSize().cx, 665);
    EXPECT_EQ(Title(), L"Lumarin");
}

// The window then stands where a start without a file puts it: the whole
// remembered placement, not only its position.
TEST_F(MainWindowTest, CommandLineFileThatIsMissingIsToldThenTheWindowStartsAsWithoutAFile) {
    // The numbers are left, top, width and height of the outer window, frame included, which is
    // why the end of the test uses GetWindowRect and not the client size.
    AppSettings().window = {true, 40, 30, 700, 520, false};
    // Only the path is made; nothing writes a file there.
    const std::wstring path = temp.File(L"gone.bmp");
    app.hasCommandLineFile = true;
    std::wcscpy(app.commandLinePath, path.c_str());
    DialogAnswerer answers;
    answers.Then(PressButton(IDOK));
    Create();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text, L"BMPファイルのオープンに失敗しました。\n\n" + path +
                                          L": ファイルが見つかりません。");
    EXPECT_EQ(answers.seen()[0].owner, nullptr);
    // With the flag cleared, the state is again that of a start without a file.
    EXPECT_FALSE(app.hasCommandLineFile);
    EXPECT_EQ(app.document.current.red, nullptr);
    EXPECT_TRUE(ImageMenusGrayed());
    EXPECT_EQ(Title(), L"Lumarin");
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right - rect.left, 700);
    EXPECT_EQ(rect.bottom - rect.top, 520);
}

struct CommandLineCase {
    std::wstring commandLine;
    // Needed beside the stored path, which is empty both when there is no argument and when the
    // argument is too long; only this flag tells the two apart.
    bool hasFile;
    std::wstring stored;
};

TEST(CommandLine, OnlyTheFirstArgumentIsNotedAndOneTooLongIsNotTruncated) {
    const std::wstring fits(255, L'a');     // with ".bmp": 259 characters
    const std::wstring tooLong(256, L'a');  // with ".bmp": 260 characters
    const CommandLineCase cases[] = {
        {L"Lumarin.exe", false, L""},
        {L"Lumarin.exe C:\\pics\\cat.bmp", true, L"C:\\pics\\cat.bmp"},
        {L"Lumarin.exe \"C:\\my pics\\a cat.bmp\" second.bmp third", true,
         L"C:\\my pics\\a cat.bmp"},
        {L"Lumarin.exe " + fits + L".bmp", true, fits + L".bmp"},
        {L"Lumarin.exe " + tooLong + L".bmp", true, L""},
    };
    for (const CommandLineCase& c : cases) {
        // A fresh state for each case, so that neither the flag nor the path of an earlier one can
        // carry over.
        AppState state{};
        StoreCommandLinePath(state, c.commandLine.c_str());
        EXPECT_EQ(state.hasCommandLineFile, c.hasFile) << c.commandLine.size();
        EXPECT_EQ(std::wstring(state.commandLinePath), c.stored) << c.commandLine.size();
    }
}

TEST_F(MainWindowTest, CommandLinePathTooLongIsRefusedAsUnsupported) {
    const std::wstring path = WriteFixture(L"x.bmp", 10, 10, Gradient);
    // The 300 added characters pass the limit of 259 however short the temporary folder's path is.
    // What is stored is the flag with an empty path, and creation must report that as a path too
    // long.
    StoreCommandLinePath(app, (L"Lumarin.exe " + path + std::wstring(300, L'y')).c_str());
    ASSERT_TRUE(app.hasCommandLineFile);
    DialogAnswerer answers;
    answers.Then(PressButton(IDOK));
    Create();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text,
              L"未対応のファイル形式です。\n\nパスが長すぎます（259 文字まで）。");
    EXPECT_TRUE(ImageMenusGrayed());
    EXPECT_EQ(app.document.current.red, nullptr);
}

TEST_F(MainWindowTest, DropOfSeveralFilesOpensOnlyTheFirst) {
    const std::wstring first = WriteFixture(L"first.bmp", 30, 20, Blue);
    const std::wstring second = WriteFixture(L"second.bmp", 50, 40, Red);
    CreateShown();
    // Nothing is waiting to be painted before the drop, so the invalid area found afterwards comes
    // from the drop.
    EXPECT_FALSE(AnythingInvalid());
    Drop({first, second, temp.File(L"third.bmp")});
    EXPECT_STREQ(app.document.current.path, first.c_str());
    EXPECT_EQ(app.document.current.Width(), 30);
    EXPECT_EQ(Title(), L"Lumarin - first.bmp");
    EXPECT_FALSE(ImageMenusGrayed());
    EXPECT_TRUE(WholeClientInvalid());
    // The last pixel of the 30 x 20 image, so its far corner is covered as well as its size.
    EXPECT_EQ(ReadCanvas(app.canvas).At(29, 19), Rgb(0, 0, 255));
}

struct SizeCase {
    int width, height;
    int clientWidth, clientHeight;
};

// The client width is max(300, image width) + 265 and the height max(400, image height). So 1000 x
// 800 gives 1265 x 800, while 300 x 400 sits exactly on both minimums and gives 565 x 400.
TEST_F(MainWindowTest, CanvasAndClientAreaFitEachLoadedImage) {
    // The last case is smaller than the one before: the window shrinks and
    // nothing of the larger image stays visible.
    const SizeCase cases[] = {
        {100, 50, 565, 400},    {1000, 800, 1265, 800}, {300, 400, 565, 400},
        {1000, 800, 1265, 800}, {100, 50, 565, 400},
    };
    Create();
    int n = 0;
    for (const SizeCase& c : cases) {
        // Sizes repeat among the cases, so the counter gives each load a file of its own.
        const std::wstring path =
            WriteFixture(L"size" + std::to_wstring(++n) + L".bmp", c.width, c.height, Gradient);
        Drop({path});
        EXPECT_EQ(ClientSize().cx, c.clientWidth) << c.width << "x" << c.height;
        EXPECT_EQ(ClientSize().cy, c.clientHeight) << c.width << "x" << c.height;
        EXPECT_EQ(app.canvas.totalWidth, c.clientWidth);
        EXPECT_EQ(app.canvas.totalHeight, c.clientHeight);
        const Pixels canvas = ReadCanvas(app.canvas);
        for (int y = 0; y < app.canvas.viewHeight; ++y)
            for (int x = 0; x < app.canvas.viewWidth; ++x) {
                const uint32_t want = x < c.width && y < c.height ? Gradient(x, y) : kBackground;
                ASSERT_EQ(canvas.At(x, y), want) << x << "," << y << " of " << c.width;
            }
    }
}

TEST_F(MainWindowTest, PanelShowsTheFiveLinesOfTheLoadedFile) {
    // 1000 x 800 at 24 bits: 3000 bytes a row, 2,400,054 bytes in all.
    const std::wstring path = WriteFixture(L"big picture.bmp", 1000, 800, Gradient);
    Create();
    Drop({path});
    // The 54 bytes beyond 3000 x 800 are the 14-byte file header and the 40-byte info header. Rows
    // need no padding, as 3000 is already a multiple of four.
    const Pixels want = ExpectedInfoLines(app.canvas, {
                                                          L"ファイル名： big picture.bmp",
                                                          L"サイズ： 2,400,054 バイト",
                                                          L"幅： 1000 ピクセル",
                                                          L"高さ： 800 ピクセル",
                                                          L"ビットの深さ： 24",
                                                      });
    EXPECT_TRUE(ActualInfoLines(app.canvas).values == want.values);
    // Neither coordinates nor cells until the mouse moves: the grid area is
    // plain panel.
    const Pixels canvas = ReadCanvas(app.canvas);
    // The area checked runs from the top of the coordinate strip, 270 above the bottom, to the
    // last grid row, and across the grid's 245 columns, which are seven cells of 35.
    const int v = app.canvas.viewWidth;
    for (int y = 800 - 270; y < 800 - 10; ++y)
        for (int x = v + 10; x < v + 255; ++x) ASSERT_EQ(canvas.At(x, y), kPanelFill);
}

TEST_F(MainWindowTest, PanelShowsTheFileDepthOfAnEightBitFile) {
    Create();
    Drop({BmpSuiteFile("g/pal8.bmp")});
    ASSERT_EQ(app.document.current.Width(), 127);
    const std::vector<uint8_t> file = ReadBytes(BmpSuiteFile("g/pal8.bmp"));
    // Makes sure that bytes 2 to 5 can be read below.
    ASSERT_GT(file.size(), 6u);
    wchar_t size[127];
    // Bytes 2 to 5 of a BMP hold its size, lowest byte first. Taking the number from the file
    // itself keeps the expected line in step with the sample.
    FormatThousands(static_cast<int32_t>(file[2] | file[3] << 8 | file[4] << 16 | file[5] << 24),
                    size);
    const Pixels want = ExpectedInfoLines(
        app.canvas, {L"ファイル名： pal8.bmp", std::wstring(L"サイズ： ") + size + L" バイト",
                     L"幅： 127 ピクセル", L"高さ： 64 ピクセル", L"ビットの深さ： 8"});
    EXPECT_TRUE(ActualInfoLines(app.canvas).values == want.values);
}

const std::wstring kGrey128[3] = {L"R 128", L"G 128", L"B 128"};
const std::wstring kGrey127[3] = {L"R 127", L"G 127", L"B 127"};
const std::wstring kGreen[3] = {L"R 0", L"G 255", L"B 0"};
const std::wstring kRed[3] = {L"R 255", L"G 0", L"B 0"};
const std::wstring kBlue[3] = {L"R 0", L"G 0", L"B 255"};

uint32_t Swatches(int x, int) {
    // Indexed by x alone and without a bounds check, so the image drawn from it must be at most
    // five pixels wide; its test uses 5 x 1.
    const uint32_t colours[] = {Rgb(128, 128, 128), Rgb(127, 127, 127), Rgb(0, 255, 0),
                                Rgb(255, 0, 0), Rgb(0, 0, 255)};
    return colours[x];
}

// The text is black when (2R + 4G + B) / 7 is at least 128. Grey 128 gives 128 and so black, grey
// 127 gives 127 and so white: the two sides of the limit. Green gives 1020 / 7 = 145, black; red
// 510 / 7 = 72 and blue 255 / 7 = 36, both white.
TEST_F(MainWindowTest, ReadoutCellShowsThePixelWithTextBlackOverLightAndWhiteOverDark) {
    struct Case {
        int x;
        uint32_t colour;
        const std::wstring (*texts)[3];
        // A COLORREF keeps red in its low byte, whereas the pixel colours from Rgb keep it in the
        // high one. Black and white read the same in both orders.
        COLORREF textColour;
    };
    const Case cases[] = {
        {0, Rgb(128, 128, 128), &kGrey128, RGB(0, 0, 0)},
        {1, Rgb(127, 127, 127), &kGrey127, RGB(255, 255, 255)},
        {2, Rgb(0, 255, 0), &kGreen, RGB(0, 0, 0)},
        {3, Rgb(255, 0, 0), &kRed, RGB(255, 255, 255)},
        {4, Rgb(0, 0, 255), &kBlue, RGB(255, 255, 255)},
    };
    Create();
    Drop({WriteFixture(L"swatches.bmp", 5, 1, Swatches)});
    for (const Case& c : cases) {
        MoveMouse(c.x, 0);
        const Pixels want = ExpectedCell(c.colour, c.texts, c.textColour);
        // Cell 3, 3 is the centre of the 7 x 7 grid and shows the pixel under the mouse.
        EXPECT_TRUE(ActualCell(app.canvas, 3, 3).values == want.values) << "pixel " << c.x;
        // The other colour must not appear: the rule picked one of the two.
        const Pixels other = ExpectedCell(c.colour, c.texts, c.textColour ^ 0xFFFFFF);
        // The XOR with 0xFFFFFF turns black into white and white into black.
        EXPECT_FALSE(ActualCell(app.canvas, 3, 3).values == other.values);
    }
}

// The texts of the cell for the displayed pixel (x, y) of the gradient.
struct CellTexts {
    // Wrapped in a struct because a function cannot return a bare array.
    std::wstring texts[3];
};
CellTexts GradientTexts(int x, int y) {
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Red is shifted without a mask,
    // which relies on the top byte being zero.
    const uint32_t c = Gradient(x, y);
    return {{L"R " + std::to_wstring(c >> 16), L"G " + std::to_wstring((c >> 8) & 0xFF),
             L"B " + std::to_wstring(c & 0xFF)}};
}

// Every cell of the grid around (x, y) against the gradient image of
// width x height: its pixel where it lies inside, the background elsewhere.
void ExpectGrid(const Canvas& canvas, int width, int height, int x, int y) {
    for (int r = 0; r < 7; ++r)
        for (int q = 0; q < 7; ++q) {
            // The centre cell has offset 0 and the outer ones 3 either way. With the mouse at 0,
            // 0, cell 0, 0 stands for pixel -3, -3 and is empty, while cell 6, 6 shows pixel 3, 3.
            const int px = x + q - 3, py = y + r - 3;
            Pixels want;
            if (px >= 0 && px < width && py >= 0 && py < height) {
                const uint32_t c = Gradient(px, py);
                const CellTexts texts = GradientTexts(px, py);
                // The texts are passed by pointer, so they have to be a named local that lives
                // through the call. The weighted mean decides between black and white text.
                want = ExpectedCell(c, &texts.texts,
                                    (2 * (c >> 16) + 4 * ((c >> 8) & 0xFF) + (c & 0xFF)) / 7 >= 128
                                        ? RGB(0, 0, 0)
                                        : RGB(255, 255, 255));
            } else {
                want = ExpectedCell(kBackground, nullptr, 0);
            }
            EXPECT_TRUE(ActualCell(canvas, r, q).values == want.values)
                << "cell " << r << "," << q << " for " << x << "," << y;
        }
}

TEST_F(MainWindowTest, ReadoutAtTheImageCornerPadsTheCoordinatesAndBlanksOutsideCells) {
    Create();
    Drop({WriteFixture(L"gradient.bmp", 40, 30, Gradient)});
    // Each number is padded on the right to five characters, with two spaces before the Y: "0" is
    // followed by 4 + 2 spaces, "39" by 3 + 2. At this corner only the lower right 4 x 4 cells lie
    // inside the image.
    MoveMouse(0, 0);
    EXPECT_TRUE(ActualCoordinates(app.canvas).values ==
                ExpectedCoordinates(L"X = 0      Y = 0    ").values);
    ExpectGrid(app.canvas, 40, 30, 0, 0);
    // The last pixel of the 40 x 30 image; now only the upper left 4 x 4 cells lie inside.
    MoveMouse(39, 29);
    EXPECT_TRUE(ActualCoordinates(app.canvas).values ==
                ExpectedCoordinates(L"X = 39     Y = 29   ").values);
    ExpectGrid(app.canvas, 40, 30, 39, 29);
}

TEST_F(MainWindowTest, ReadoutJustRightOfTheImageErasesCoordinatesButKeepsCellsInside) {
    Create();
    Drop({WriteFixture(L"gradient.bmp", 40, 30, Gradient)});
    // Puts coordinates on the panel first; without them the empty strip below would not prove that
    // anything was erased.
    MoveMouse(5, 5);
    // Column 40 is the first one outside. The three left columns of the grid still show pixels 37
    // to 39.
    MoveMouse(40, 10);
    EXPECT_TRUE(ActualCoordinates(app.canvas).values == ExpectedCoordinates(L"").values);
    ExpectGrid(app.canvas, 40, 30, 40, 10);
}

TEST_F(MainWindowTest, ReadoutOverThePanelErasesCoordinates) {
    // As wide as the view, so that the panel begins right after the image.
    Create();
    Drop({WriteFixture(L"wide.bmp", 300, 20, Gradient)});
    ASSERT_EQ(app.canvas.viewWidth, 300);
    // The first panel column, a point well inside the panel, and the last pixel of the 565 x 400
    // client area.
    const int positions[][2] = {{300, 5}, {450, 100}, {564, 399}};
    for (const auto& position : positions) {
        // Back over the image on each pass, so that there are coordinates to erase every time.
        MoveMouse(2, 2);
        MoveMouse(position[0], position[1]);
        EXPECT_TRUE(ActualCoordinates(app.canvas).values == ExpectedCoordinates(L"").values);
        ExpectGrid(app.canvas, 300, 20, position[0], position[1]);
    }
}

TEST_F(MainWindowTest, ReadoutStaysAnchoredToTheBottomOfATallCanvas) {
    Create();
    Drop({WriteFixture(L"tall.bmp", 1000, 800, Gradient)});
    MoveMouse(500, 400);
    const Pixels canvas = ReadCanvas(app.canvas);
    const int v = app.canvas.viewWidth;
    // Grid rows 545 to 789, coordinate strip rows 530 to 539.
    EXPECT_EQ(canvas.At(v + 10, 545), Rgb(255, 255, 255));
    // The opposite corner of the grid: 10 + 245 - 1 = 254 across and 545 + 245 - 1 = 789 down. The
    // two checks after it take the rows just above and just below, which must be plain panel.
    EXPECT_EQ(canvas.At(v + 254, 789), Rgb(255, 255, 255));
    EXPECT_EQ(canvas.At(v + 100, 544), kPanelFill);
    EXPECT_EQ(canvas.At(v + 100, 790), kPanelFill);
    EXPECT_TRUE(ActualCoordinates(app.canvas).values ==
                ExpectedCoordinates(L"X = 500    Y = 400  ").values);
    ExpectGrid(app.canvas, 1000, 800, 500, 400);
}

TEST_F(MainWindowTest, MouseMoveInvalidatesTheWholeClientWithoutErasing) {
    // A hidden window collects no area to repaint, so the checks on invalid areas and erases need
    // a visible one.
    CreateShown();
    Drop({WriteFixture(L"moved.bmp", 40, 30, Gradient)});
    // Paints what the drop left invalid, so that the checks below start from a clean window.
    UpdateWindow(window);
    // A control with erasing requested: without it, the zero expected after the mouse move could
    // merely mean that the spy sees nothing.
    InvalidateRect(window, nullptr, TRUE);
    EXPECT_GT(ErasesOnPaint(), 0) << "the spy must see an erase when one is asked for";
    MoveMouse(10, 10);
    EXPECT_TRUE(WholeClientInvalid());
    EXPECT_EQ(ErasesOnPaint(), 0);
    // Counting the erases also carried out the pending paint, so nothing may be left invalid.
    EXPECT_FALSE(AnythingInvalid());
}

}  // namespace

namespace {

TEST(WaitCursor, ShowsTheWaitCursorForItsScopeAndPutsThePreviousOneBack) {
    // The system cursors are shared and loading one again gives the same handle, so comparing
    // handles is enough.
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // Sets a known cursor, so that the last check has a definite one to find restored.
    SetCursor(arrow);
    {
        // The destructor at the closing brace puts the arrow back, so the wait cursor has to be
        // checked inside the block.
        WaitCursorScope wait;
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    }
    EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
