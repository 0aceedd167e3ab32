// The window with the other formats: PNG and upright-turned JPEG files from
// the command line, shown with their panel lines; an upper-case .BMP; Save
// As PNG and JPEG (with its quality); and broken or missing files of other
// formats.
// clang-format off
#include "app/document/file_commands.h"
#include <dlgs.h>
// clang-format on
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>

#include "app/dialogs/dialog_ids.h"
#include "codecs/bmp.h"
#include "codecs/codec.h"
#include "codecs/image_file.h"
#include "image/file_info.h"
#include "image/wide_text.h"
#include "tests/win/app_test_fixture.h"

namespace {

// These tests open and save PNG, JPEG and BMP files through the real window and check the result
// in several places: pixels on the canvas, panel lines, title, document paths and the bytes on
// disk. Fixtures are copied to a temporary folder before use, and a reference bitmap beside the
// fixture says how it should look. Save As is driven by queuing actions for its dialogs before the
// command is sent, since the command returns only once they are closed. The two texts here begin
// the messages for a file that cannot be decoded and one that cannot be opened.
constexpr wchar_t kUnsupported[] = L"未対応のファイル形式です。";
constexpr wchar_t kImageCannotOpen[] = L"画像ファイルのオープンに失敗しました。";

std::wstring FixtureSource(const char* name) {
    return L"Z:" + FromUtf8(std::string(LUMARIN_SOURCE_DIR) + "/tests/fixtures/formats/" + name);
}

// The picture a fixture means (its NAME.expected.bmp), loaded by the BMP reader.
struct ExpectedPicture {
    // Owned by this object and freed in its destructor, so a test that stops early at an assertion
    // does not leak it.
    ImageRecord image;
    explicit ExpectedPicture(const char* stem) {
        // The record is put into its empty state before the loader sees it. The load is checked
        // with EXPECT because the fatal ASSERT macros cannot be used in a constructor.
        ResetImage(image);
        const std::wstring path = FixtureSource((std::string(stem) + ".expected.bmp").c_str());
        EXPECT_EQ(LoadBmp(image, path.c_str()), kBmpDecoded) << stem;
    }
    ~ExpectedPicture() { ClearImage(image); }
};

// Mean and largest difference of one channel between the canvas's image
// view and the picture.
struct ViewDifference {
    // Averaged over all three channels of all pixels, while max is the worst single channel. A
    // lossy format needs both: a small mean alone could hide one badly wrong spot.
    double mean = 0;
    int max = 0;
};

// Compares point (x, y) of the canvas with pixel (x, y) of the picture, so it holds only while the
// image is shown at 100 % from the canvas's top left corner. The size comes from the reference
// picture, which must not be empty, as the mean divides by it.
ViewDifference CompareView(const Canvas& canvas, const ImageRecord& picture) {
    const Pixels shown = ReadCanvas(canvas);
    const int w = picture.Width();
    const int h = picture.Height();
    ViewDifference d;
    long long total = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t a = shown.At(x, y);
            const uint32_t b = ImagePixel(picture, x, y);
            for (int shift : {0, 8, 16}) {
                // The channels are made signed before subtracting; unsigned, 10 - 12 would wrap to
                // a huge number instead of giving a difference of 2.
                const int diff = std::abs(static_cast<int>((a >> shift) & 255) -
                                          static_cast<int>((b >> shift) & 255));
                total += diff;
                if (diff > d.max) d.max = diff;
            }
        }
    }
    d.mean = static_cast<double>(total) / (3.0 * w * h);
    return d;
}

class FormatWindowTest : public MainWindowTest {
  protected:
    // A copy of a fixture in the test's folder, under a Windows path.
    std::wstring CopyFixture(const char* name, const std::wstring& as) {
        const std::wstring path = temp.File(as);
        WriteBytes(path, ReadBytes(FixtureSource(name)));
        return path;
    }
    void StartWith(const std::wstring& path) {
        // The flag and the path are set before Create, because the window picks up the command
        // line's file while it starts.
        app.hasCommandLineFile = true;
        std::wcscpy(app.commandLinePath, path.c_str());
        Create();
    }
    bool PanelShows(const std::vector<std::wstring>& lines) const {
        // Both sides are taken from the same canvas, and the match must be exact, so one wrong
        // digit or a missing line fails.
        return ActualInfoLines(app.canvas).values == ExpectedInfoLines(app.canvas, lines).values;
    }
};

TEST_F(FormatWindowTest, CommandLinePngShowsExactlyWithItsPanelLines) {
    StartWith(CopyFixture("png-rgb16.png", L"screen.png"));
    ASSERT_NE(app.document.current.red, nullptr);
    EXPECT_EQ(Title(), L"Lumarin - screen.png");
    EXPECT_FALSE(ImageMenusGrayed());
    ExpectedPicture picture("png-rgb16");
    const ViewDifference d = CompareView(app.canvas, picture.image);
    // PNG loses nothing, so not even one step of difference is allowed. The panel gives the depth
    // of the file, 3 channels of 16 bits making 48, although the comparison is of 8-bit channels.
    EXPECT_EQ(d.max, 0);
    EXPECT_TRUE(PanelShows({L"ファイル名： screen.png", L"サイズ： 5,008 バイト",
                            L"幅： 37 ピクセル", L"高さ： 23 ピクセル", L"ビットの深さ： 48"}));
}

TEST_F(FormatWindowTest, CommandLineJpegStandsUprightWithItsPanelLines) {
    // Stored 30 x 45 on its side, EXIF orientation 6: shown 45 wide, 30 high.
    StartWith(CopyFixture("jpeg-orientation-6.jpg", L"phone.JPG"));
    ASSERT_NE(app.document.current.red, nullptr);
    EXPECT_EQ(Title(), L"Lumarin - phone.JPG");
    ExpectedPicture picture("jpeg-orientation-6");
    const ViewDifference d = CompareView(app.canvas, picture.image);
    // JPEG decoders may round differently, so small differences are accepted: 2 levels on average
    // and 16 at the worst point. A picture left on its side would go far beyond that.
    EXPECT_LE(d.mean, 2.0);
    EXPECT_LE(d.max, 16);
    EXPECT_TRUE(PanelShows({L"ファイル名： phone.JPG", L"サイズ： 1,221 バイト",
                            L"幅： 45 ピクセル", L"高さ： 30 ピクセル", L"ビットの深さ： 24"}));
}

TEST_F(FormatWindowTest, UpperCaseBmpOpensAsABmp) {
    Create();
    const std::wstring path = WriteFixture(L"PHOTO.BMP", 30, 20, Gradient);
    Drop({path});
    EXPECT_STREQ(app.document.current.path, path.c_str());
    EXPECT_EQ(Title(), L"Lumarin - PHOTO.BMP");
    EXPECT_EQ(ReadCanvas(app.canvas).At(29, 19), Gradient(29, 19));
    // The size can be worked out: a row of 30 pixels takes 90 bytes, padded to 92, and 20 rows
    // make 1,840; with 54 bytes of headers that is 1,894.
    EXPECT_TRUE(PanelShows({L"ファイル名： PHOTO.BMP", L"サイズ： 1,894 バイト",
                            L"幅： 30 ピクセル", L"高さ： 20 ピクセル", L"ビットの深さ： 24"}));
}

// The Save As dialog's file type chosen as a user would, then a name typed.
DialogAnswerer::Action ChooseTypeAndFile(int typeIndex, const std::wstring& name) {
    // The values are captured by copy because the action runs later, when the dialog is up and
    // this function has long returned.
    return [typeIndex, name](HWND dialog) {
        HWND types = GetDlgItem(dialog, cmb1);
        SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(typeIndex), 0);
        // A selection made with the mouse or keys ends with both
        // notifications; dialogs act on one or the other.
        for (const WORD notification : {CBN_SELCHANGE, CBN_SELENDOK})
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, notification),
                         reinterpret_cast<LPARAM>(types));
        // The type comes first, because ChooseFile also accepts the dialog and nothing could be
        // selected after that.
        ChooseFile(name)(dialog);
    };
}

TEST_F(FormatWindowTest, SaveAsPngWritesAFileThatReadsBackIdentical) {
    Create();
    Drop({CopyFixture("jpeg-orientation-6.jpg", L"photo.jpg")});
    DialogAnswerer answers;
    std::wstring types;
    // Reads the list of types while the dialog is open, then answers it. Entry 1 is PNG, and the
    // name is typed without an extension, so .png has to be added by the program.
    answers.Then([&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, cmb1);
        for (int i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
            wchar_t text[128] = {};
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            types += std::wstring(text) + L"|";
        }
        ChooseTypeAndFile(1, temp.File(L"saved"))(dialog);
    });
    Command(40009);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(types, L"24 ビット ビットマップ(*.bmp)|PNG (*.png)|JPEG (*.jpg;*.jpeg)|");

    const std::wstring saved = temp.File(L"saved.png");
    EXPECT_STREQ(app.document.current.path, saved.c_str());
    // Saving makes the file the document's new starting point: the original takes the new path
    // too, and further down its pixels must equal the current ones.
    EXPECT_STREQ(app.document.original.path, saved.c_str());
    EXPECT_EQ(Title(), L"Lumarin - saved.png");
    const std::vector<uint8_t> bytes = ReadBytes(saved);
    ASSERT_GT(bytes.size(), 8u);
    // A PNG begins with a byte that is not text, followed by the letters PNG, so the second byte
    // is enough to tell that the format was really PNG and not just the name.
    EXPECT_EQ(bytes[1], 'P');
    ImageRecord back;
    ResetImage(back);
    ASSERT_EQ(LoadImageFile(back, saved.c_str()), kImageDecoded);
    EXPECT_TRUE(SamePlanes(back, app.document.current));
    EXPECT_TRUE(SamePlanes(app.document.original, app.document.current));
    EXPECT_EQ(back.infoHeader.biBitCount, 24);
    ClearImage(back);
    wchar_t size[kInfoLineCapacity];
    FormatThousands(static_cast<int32_t>(bytes.size()), size);
    // The panel's size line has to follow the file just written, not the JPEG it came from, so the
    // header field and the formatted line are both held against the bytes on disk.
    EXPECT_EQ(app.document.current.fileHeader.bfSize, bytes.size());
    EXPECT_TRUE(
        PanelShows({L"ファイル名： saved.png", std::wstring(L"サイズ： ") + size + L" バイト",
                    L"幅： 45 ピクセル", L"高さ： 30 ピクセル", L"ビットの深さ： 24"}));
}

TEST_F(FormatWindowTest, ATypedExtensionDecidesElseTheChosenTypeIsAdded) {
    Create();
    Drop({CopyFixture("png-rgb.png", L"source.png")});
    struct Case {
        int typeIndex;
        const wchar_t* typed;
        const wchar_t* written;
        char firstByteAfterMagic;  // 'M' for BMP ("BM"), 'P' for PNG, 0xD8 for JPEG
    };
    // An extension that can be saved wins over the chosen type in either letter case: typed.PNG is
    // a PNG though type 0 is BMP. Without one, or with one that cannot be saved such as .gif, the
    // type's own is appended, so shot.gif becomes shot.gif.png.
    const Case cases[] = {
        {0, L"typed.PNG", L"typed.PNG", 'P'},
        {1, L"typed.bmp", L"typed.bmp", 'M'},
        {0, L"plain", L"plain.bmp", 'M'},
        {1, L"shot.gif", L"shot.gif.png", 'P'},
        {0, L"shot.JPG", L"shot.JPG", static_cast<char>(0xD8)},
        {2, L"photo", L"photo.jpg", static_cast<char>(0xD8)},
    };
    for (const Case& c : cases) {
        DialogAnswerer answers;
        answers.Then(ChooseTypeAndFile(c.typeIndex, temp.File(c.typed)));
        // The marker is cast in the same way in the table and here: where char is signed, 0xD8
        // becomes a negative number and would not equal the plain constant.
        const bool jpeg = c.firstByteAfterMagic == static_cast<char>(0xD8);
        // Only a JPEG brings up a second dialog. It must be answered here, and the number of
        // dialogs expected below changes with it.
        if (jpeg) answers.Then(FillAndOk({}));  // the quality, left at its default
        Command(40009);
        ASSERT_EQ(answers.seen().size(), jpeg ? 2u : 1u) << ToUtf8(c.typed);
        const std::wstring written = temp.File(c.written);
        EXPECT_STREQ(app.document.current.path, written.c_str());
        const std::vector<uint8_t> bytes = ReadBytes(written);
        ASSERT_GT(bytes.size(), 2u) << ToUtf8(c.written);
        EXPECT_EQ(static_cast<char>(bytes[1]), c.firstByteAfterMagic) << ToUtf8(c.written);
    }
}

// The quality is asked through the parameter dialog: the number typed, or 90
// for an empty box; Cancel writes nothing.
TEST_F(FormatWindowTest, SaveAsJpegAsksTheQuality) {
    Create();
    Drop({CopyFixture("png-rgb.png", L"source.png")});
    struct Case {
        const wchar_t* typed;  // nullptr: Cancel
        int quality;
    };
    // 250 is brought down to 100 and an empty box means the default. For Cancel the 0 serves only
    // to name the file. The names q40, q90, q100 and q0 all differ, so no question about replacing
    // a file gets in between.
    for (const Case& c :
         {Case{L"40", 40}, Case{L"", kDefaultJpegQuality}, Case{L"250", 100}, Case{nullptr, 0}}) {
        const std::wstring name = L"q" + std::to_wstring(c.quality) + L".jpg";
        DialogAnswerer answers;
        std::wstring label;
        answers.Then(ChooseTypeAndFile(2, temp.File(name)));
        if (c.typed != nullptr) {
            answers.Then([&](HWND dialog) {
                wchar_t text[128] = {};
                // The label is read before FillAndOk, which closes the dialog.
                GetDlgItemTextW(dialog, IDC_PARAM_LABEL0, text, 128);
                label = text;
                FillAndOk({{IDC_PARAM_EDIT0, c.typed}})(dialog);
            });
        } else {
            answers.Then(PressButton(IDCANCEL));
        }
        const std::wstring before = app.document.current.path;
        Command(40009);
        ASSERT_EQ(answers.seen().size(), 2u);
        if (c.typed == nullptr) {
            // Cancelling the quality cancels the save that was already named: no file appears, not
            // even an empty one, and the document keeps the path it had.
            EXPECT_EQ(GetFileAttributesW(temp.File(name).c_str()), INVALID_FILE_ATTRIBUTES);
            EXPECT_EQ(std::wstring(app.document.current.path), before);
            continue;
        }
        EXPECT_EQ(label, L"画質 (1～100、空欄は 90)");
        EXPECT_STREQ(app.document.current.path, temp.File(name).c_str());
        std::vector<uint8_t> expected;
        // The expected bytes are made from the image in memory with the quality the program should
        // have used. Equal bytes show that the number typed reached the encoder, which a look at
        // the picture could hardly tell.
        ASSERT_TRUE(EncodeJpeg(app.document.current, c.quality, expected));
        EXPECT_EQ(ReadBytes(temp.File(name)), expected) << c.quality;
        EXPECT_EQ(app.document.current.fileHeader.bfSize, expected.size());
    }
}

// The dialog asks before it returns a name that exists; a name that gets
// its extension only afterwards must be asked about too.
TEST_F(FormatWindowTest, AnAddedExtensionThatNamesAFileAsksBeforeReplacingIt) {
    Create();
    Drop({CopyFixture("png-rgb.png", L"source.png")});
    const std::wstring existing = temp.File(L"shot.gif.png");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    // Placed under the name that results after .png is added. The typed shot.gif does not exist,
    // so the file dialog itself finds nothing to ask about.
    WriteBytes(existing, old);
    const std::wstring before = app.document.current.path;
    {
        DialogAnswerer answers;
        answers.Then(ChooseTypeAndFile(1, temp.File(L"shot.gif")));
        answers.Then(PressButton(IDNO));
        Command(40009);
        ASSERT_EQ(answers.seen().size(), 2u);
        EXPECT_EQ(answers.seen()[1].text, L"shot.gif.png は既に存在します。\n上書きしますか?");
        EXPECT_EQ(answers.seen()[1].owner, window);
        // No must leave both sides alone: the three old bytes are still in the file and the
        // document has not taken the new path.
        EXPECT_EQ(ReadBytes(existing), old);
        EXPECT_EQ(std::wstring(app.document.current.path), before);
    }
    DialogAnswerer answers;
    answers.Then(ChooseTypeAndFile(1, temp.File(L"shot.gif")));
    answers.Then(PressButton(IDYES));
    Command(40009);
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_STREQ(app.document.current.path, existing.c_str());
    const std::vector<uint8_t> bytes = ReadBytes(existing);
    ASSERT_GT(bytes.size(), 8u);
    // After Yes the old text is gone: the file is longer than a PNG signature and its second byte
    // is the P of one.
    EXPECT_EQ(bytes[1], 'P');
}

TEST_F(FormatWindowTest, ABrokenPngWarnsAndChangesNothing) {
    Create();
    const std::wstring shown = WriteFixture(L"shown.bmp", 40, 30, Gradient);
    Drop({shown});
    const std::vector<uint32_t> canvasBefore = ReadCanvas(app.canvas).values;
    std::vector<uint8_t> cut = ReadBytes(FixtureSource("png-rgb.png"));
    // Half the file keeps the PNG signature, so it is recognised and then found to end too soon.
    // The 500 equal bytes below have no signature at all and must get the other reason.
    cut.resize(cut.size() / 2);
    const std::wstring broken = temp.File(L"broken.png");
    WriteBytes(broken, cut);
    const std::wstring garbage = temp.File(L"garbage.png");
    WriteBytes(garbage, std::vector<uint8_t>(500, 0x42));
    const std::pair<std::wstring, std::wstring> cases[] = {
        {broken, L"PNG ファイルが途中で切れています。"},
        {garbage, L"PNG ファイルではありません。"},
    };
    for (const auto& [path, reason] : cases) {
        DialogAnswerer answers;
        answers.Then(PressButton(IDOK));
        Drop({path});
        ASSERT_EQ(answers.seen().size(), 1u);
        // The parentheses build a std::wstring from the path first; two plain wide character
        // arrays cannot be joined with +.
        EXPECT_EQ(answers.seen()[0].text, kUnsupported + (L"\n\n" + path + L": ") + reason);
        EXPECT_EQ(answers.seen()[0].owner, window);
        EXPECT_TRUE(answers.seen()[0].hasIcon);
        EXPECT_STREQ(app.document.current.path, shown.c_str());
        EXPECT_EQ(Title(), L"Lumarin - shown.bmp");
        // The canvas is compared pixel by pixel with its state before the first failure, so a
        // picture partly drawn or cleared by the failed load would show.
        EXPECT_TRUE(ReadCanvas(app.canvas).values == canvasBefore);
    }
}

TEST_F(FormatWindowTest, AMissingJpegIsToldInItsOwnWordsAndTheProgramGoesOn) {
    Create();
    const std::wstring shown = WriteFixture(L"shown.bmp", 20, 20, Red);
    Drop({shown});
    DialogAnswerer answers;
    answers.Then(PressButton(IDOK));
    Drop({temp.File(L"gone.jpeg")});
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text, kImageCannotOpen + (L"\n\n" + temp.File(L"gone.jpeg")) +
                                          L": ファイルが見つかりません。");
    // A file that cannot be opened is told differently from a broken one: its own first sentence,
    // no owner window and no icon, where the broken PNG has both.
    EXPECT_EQ(answers.seen()[0].owner, nullptr);
    EXPECT_FALSE(answers.seen()[0].hasIcon);
    EXPECT_STREQ(app.document.current.path, shown.c_str());
}

}  // namespace
