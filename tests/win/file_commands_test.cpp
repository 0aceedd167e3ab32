// The file commands of the main window: Open, failed loads, Save As and its
// failures, the help documents, About and Exit.
#include "app/document/file_commands.h"

#include <dlgs.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <tuple>

#include "codecs/bmp.h"
#include "image/bmp_file.h"
#include "image/wide_text.h"
#include "lumarin_version.h"
#include "tests/win/app_test_fixture.h"

namespace {

// The box with this text is expected to have the main window as its owner and an icon; the boxes
// with the two texts below are expected to have neither.
constexpr wchar_t kUnsupported[] = L"未対応のファイル形式です。";
constexpr wchar_t kCannotOpen[] = L"BMPファイルのオープンに失敗しました。";
constexpr wchar_t kWriteFailed[] = L"BMPファイルの書き込みに失敗しました。";

// What a failed command must leave as it was.
struct Snapshot {
    // Paths are copied into strings because app keeps them in character buffers that a later load
    // or save overwrites in place.
    std::wstring currentPath, originalPath, title;
    BmpFileHeader fileHeader;
    BmpInfoHeader infoHeader;
    SIZE client;
    bool grayed;
    std::vector<uint32_t> canvas;
    std::vector<uint8_t> red;
};

class FileCommandTest : public MainWindowTest {
  protected:
    Snapshot Take() const {
        Snapshot s;
        s.currentPath = app.document.current.path;
        s.originalPath = app.document.original.path;
        s.title = Title();
        s.fileHeader = app.document.current.fileHeader;
        s.infoHeader = app.document.current.infoHeader;
        s.client = ClientSize();
        s.grayed = ImageMenusGrayed();
        s.canvas = ReadCanvas(app.canvas).values;
        const std::size_t n = PixelCount(app.document.current);
        if (n > 0) s.red.assign(app.document.current.red, app.document.current.red + n);
        return s;
    }
    void ExpectUnchanged(const Snapshot& before) const {
        const Snapshot now = Take();
        EXPECT_EQ(now.currentPath, before.currentPath);
        EXPECT_EQ(now.originalPath, before.originalPath);
        EXPECT_EQ(now.title, before.title);
        EXPECT_EQ(now.fileHeader.bfSize, before.fileHeader.bfSize);
        EXPECT_EQ(now.infoHeader.biBitCount, before.infoHeader.biBitCount);
        EXPECT_EQ(now.infoHeader.biWidth, before.infoHeader.biWidth);
        EXPECT_EQ(now.client.cx, before.client.cx);
        EXPECT_EQ(now.client.cy, before.client.cy);
        EXPECT_EQ(now.grayed, before.grayed);
        EXPECT_TRUE(now.canvas == before.canvas) << "the canvas changed";
        EXPECT_TRUE(now.red == before.red) << "the image changed";
        EXPECT_TRUE(SamePlanes(app.document.current, app.document.original));
    }
};

TEST_F(FileCommandTest, OpenDialogLoadsTheChosenFile) {
    const std::wstring path = WriteFixture(L"chosen.bmp", 64, 48, Gradient);
    Create();
    std::wstring filter;
    DialogAnswerer answers;
    answers.Then([&](HWND dialog) {
        filter = ComboText(dialog, cmb1);
        ChooseFile(path)(dialog);
    });
    Command(40005);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"ファイルを開く");
    EXPECT_EQ(answers.seen()[0].owner, window);
    EXPECT_EQ(filter, L"画像ファイル (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff)");
    EXPECT_STREQ(app.document.current.path, path.c_str());
    EXPECT_EQ(Title(), L"Lumarin - chosen.bmp");
    EXPECT_FALSE(ImageMenusGrayed());
}

TEST_F(FileCommandTest, CancelledOpenDialogChangesNothing) {
    Create();
    // An image is loaded first so that the cancelled dialog has a path, title, canvas and planes
    // that it could spoil.
    Drop({WriteFixture(L"first.bmp", 20, 10, Gradient)});
    const Snapshot before = Take();
    DialogAnswerer answers;
    answers.Then(PressButton(IDCANCEL));
    Command(40005);
    EXPECT_EQ(answers.seen().size(), 1u);
    ExpectUnchanged(before);
}

struct FailedLoad {
    const char* what;
    std::wstring path;
    const wchar_t* text;
    const wchar_t* reason;  // after the text, a blank line and the path
    bool ownedAndWarning;   // else: no owner and no icon
};

TEST_F(FileCommandTest, FailedLoadTellsTheFileAndWhyAndLeavesEverythingAsItWas) {
    const std::wstring text = WriteFixture(L"picture.txt", 20, 20, Red);
    const std::wstring longer = WriteFixture(L"longer.bmpx", 20, 20, Red);
    const std::wstring notBmp = temp.File(L"text.bmp");
    WriteBytes(notBmp, {'h', 'e', 'l', 'l', 'o'});
    const std::wstring notJpeg = temp.File(L"notes.jpg");
    WriteBytes(notJpeg, std::vector<uint8_t>(200, 'x'));
    // A JPEG cut in the middle of its picture data.
    std::vector<uint8_t> jpeg =
        ReadBytes(WindowsPathOf(LUMARIN_SOURCE_DIR "/tests/fixtures/formats/jpeg-gray.jpg"));
    ASSERT_GT(jpeg.size(), 200u);
    jpeg.resize(jpeg.size() - 100);
    const std::wstring cut = temp.File(L"cut.jpg");
    WriteBytes(cut, jpeg);
    // A BMP whose headers declare 50,000 x 50,000 pixels.
    const std::wstring huge = WriteFixture(L"huge.bmp", 2, 2, Red);
    std::vector<uint8_t> bmp = ReadBytes(huge);
    for (int at : {18, 22}) {
        bmp[at] = 50000 & 0xFF;
        bmp[at + 1] = 50000 >> 8;
    }
    WriteBytes(huge, bmp);
    const FailedLoad cases[] = {
        {"an extension of no image format", text, kUnsupported,
         L"「.txt」は Lumarin が読めない形式です。", true},
        {"longer extension", longer, kUnsupported, L"「.bmpx」は Lumarin が読めない形式です。",
         true},
        {"no extension", temp.File(L"noextension"), kUnsupported,
         L"名前に拡張子がないため、形式がわかりません。", true},
        {"compressed file", BmpSuiteFile("g/pal8rle.bmp"), kUnsupported,
         L"Lumarin が読めない種類の BMP ファイルです。", true},
        {"16-bit file", BmpSuiteFile("g/rgb16.bmp"), kUnsupported,
         L"Lumarin が読めない種類の BMP ファイルです。", true},
        {"not a BMP", notBmp, kUnsupported, L"BMP ファイルではありません。", true},
        {"text named as a JPEG", notJpeg, kUnsupported, L"JPEG ファイルではありません。", true},
        {"truncated JPEG", cut, kUnsupported, L"JPEG ファイルが途中で切れています。", true},
        {"over the limit", huge, kUnsupported,
         L"画像が大きすぎます: 50,000 × 50,000 ピクセル（Lumarin が開けるのは 715,827,882 "
         L"ピクセルまで）。",
         true},
        {"missing file", temp.File(L"missing.bmp"), kCannotOpen, L"ファイルが見つかりません。",
         false},
        {"folder", temp.path() + L"\\folder.bmp", kCannotOpen, L"ファイルではなくフォルダーです。",
         false},
        {"missing JPEG", temp.File(L"missing.jpg"), L"画像ファイルのオープンに失敗しました。",
         L"ファイルが見つかりません。", false},
    };
    CreateDirectoryW((temp.path() + L"\\folder.bmp").c_str(), nullptr);
    Create();
    Drop({WriteFixture(L"shown.bmp", 40, 30, Gradient)});
    MoveMouse(3, 3);
    const Snapshot before = Take();
    for (const FailedLoad& c : cases) {
        DialogAnswerer answers;
        answers.Then(PressButton(IDOK));
        Drop({c.path});
        ASSERT_EQ(answers.seen().size(), 1u) << c.what;
        const SeenDialog& box = answers.seen()[0];
        // The message names the path made absolute, as the window opened it.
        wchar_t full[MAX_PATH];
        ASSERT_GT(GetFullPathNameW(c.path.c_str(), MAX_PATH, full, nullptr), 0u);
        EXPECT_EQ(box.text, c.text + (L"\n\n" + std::wstring(full) + L": ") + c.reason) << c.what;
        EXPECT_EQ(box.caption, L"Lumarin") << c.what;
        EXPECT_EQ(box.owner, c.ownedAndWarning ? window : nullptr) << c.what;
        EXPECT_EQ(box.hasIcon, c.ownedAndWarning) << c.what;
        ExpectUnchanged(before);
    }
}

TEST_F(FileCommandTest, FailedLoadBeforeAnyImageKeepsTheMenusGrayed) {
    Create();
    DialogAnswerer answers;
    answers.Then(PressButton(IDOK));
    Drop({temp.File(L"missing.bmp")});
    EXPECT_EQ(answers.seen().size(), 1u);
    EXPECT_TRUE(ImageMenusGrayed());
    EXPECT_EQ(Title(), L"Lumarin");
}

// A path of 259 characters fits the 260-character buffer; a longer one is
// refused, even when its first 259 characters name a real file.
TEST_F(FileCommandTest, DroppedPathIsLoadedWholeOrNotAtAll) {
    const std::size_t folderLength = temp.path().size() + 1;
    ASSERT_LT(folderLength, 200u);
    const std::wstring name = std::wstring(259 - folderLength - 4, L'n') + L".bmp";
    const std::wstring fits = WriteFixture(name, 12, 8, Blue);
    ASSERT_EQ(fits.size(), 259u);
    Create();
    Drop({fits});
    EXPECT_STREQ(app.document.current.path, fits.c_str());
    EXPECT_EQ(app.document.current.Width(), 12);

    const Snapshot before = Take();
    DialogAnswerer answers;
    answers.Then(PressButton(IDOK));
    Drop({fits + L"\\inner.bmp"});
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text,
              kUnsupported + std::wstring(L"\n\nパスが長すぎます（259 文字まで）。"));
    EXPECT_EQ(answers.seen()[0].owner, window);
    ExpectUnchanged(before);
}

TEST_F(FileCommandTest, SecondLoadReplacesBothImages) {
    Create();
    Drop({WriteFixture(L"one.bmp", 30, 30, Red)});
    const std::wstring two = WriteFixture(L"two.bmp", 50, 20, Blue);
    Drop({two});
    EXPECT_STREQ(app.document.original.path, two.c_str());
    EXPECT_EQ(app.document.original.Width(), 50);
    EXPECT_TRUE(SamePlanes(app.document.current, app.document.original));
    EXPECT_EQ(ImagePixel(app.document.original, 0, 0), Rgb(0, 0, 255));
}

TEST_F(FileCommandTest, SaveAsWritesTwentyFourBitsAndTheSavedImageBecomesTheOriginal) {
    Create();
    Drop({BmpSuiteFile("g/pal8.bmp")});
    ASSERT_EQ(app.document.current.infoHeader.biBitCount, 8);
    const std::wstring saved = temp.File(L"saved.bmp");
    std::wstring filter;
    DialogAnswerer answers;
    answers.Then([&](HWND dialog) {
        filter = ComboText(dialog, cmb1);
        // No extension typed: the dialog appends "bmp".
        ChooseFile(temp.File(L"saved"))(dialog);
    });
    Command(40009);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"ファイルの保存");
    EXPECT_EQ(answers.seen()[0].owner, window);
    EXPECT_EQ(filter, L"24 ビット ビットマップ(*.bmp)");

    EXPECT_STREQ(app.commandLinePath, saved.c_str());
    EXPECT_STREQ(app.document.current.path, saved.c_str());
    EXPECT_STREQ(app.document.original.path, saved.c_str());
    EXPECT_EQ(app.document.current.infoHeader.biBitCount, 24);
    EXPECT_EQ(app.document.original.infoHeader.biBitCount, 24);
    EXPECT_TRUE(SamePlanes(app.document.current, app.document.original));
    EXPECT_EQ(Title(), L"Lumarin - saved.bmp");
    // 127 pixels of 3 bytes: rows of 384 bytes, 64 of them, and the headers.
    const Pixels want = ExpectedInfoLines(
        app.canvas, {L"ファイル名： saved.bmp", L"サイズ： 24,630 バイト", L"幅： 127 ピクセル",
                     L"高さ： 64 ピクセル", L"ビットの深さ： 24"});
    EXPECT_TRUE(ActualInfoLines(app.canvas).values == want.values);

    ImageRecord reread;
    ResetImage(reread);
    ASSERT_EQ(LoadBmp(reread, saved.c_str()), kBmpDecoded);
    EXPECT_TRUE(SamePlanes(reread, app.document.current));
    EXPECT_EQ(ReadBytes(saved).size(), 24630u);
    ClearImage(reread);
}

TEST_F(FileCommandTest, CancelledSaveAsChangesNothingAndLeavesNoName) {
    Create();
    Drop({WriteFixture(L"kept.bmp", 20, 20, Gradient)});
    // A leftover name is planted so that the empty string expected after the cancel can only come
    // from the command clearing it.
    std::wcscpy(app.commandLinePath, L"C:\\left\\over.bmp");
    const Snapshot before = Take();
    DialogAnswerer answers;
    answers.Then(PressButton(IDCANCEL));
    Command(40009);
    EXPECT_EQ(answers.seen().size(), 1u);
    EXPECT_STREQ(app.commandLinePath, L"");
    ExpectUnchanged(before);
}

TEST_F(FileCommandTest, SaveAsOntoAReadOnlyFileReportsItAndKeepsTheFile) {
    Create();
    Drop({BmpSuiteFile("g/pal8.bmp")});
    const std::wstring target = temp.File(L"locked.bmp");
    WriteBytes(target, {'o', 'l', 'd'});
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    const Snapshot before = Take();
    DialogAnswerer answers;
    answers.Then(ChooseFile(target));
    answers.Then(PressButton(IDYES));  // the dialog's question: replace it?
    answers.Then(PressButton(IDOK));
    Command(40009);
    ASSERT_EQ(answers.seen().size(), 3u);
    EXPECT_EQ(answers.seen()[2].text,
              kCannotOpen + (L"\n\n" + target) + L": ファイルが読み取り専用です。");
    EXPECT_EQ(answers.seen()[2].caption, L"Lumarin");
    EXPECT_EQ(answers.seen()[2].owner, nullptr);
    EXPECT_FALSE(answers.seen()[2].hasIcon);
    ExpectUnchanged(before);
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// The test hook fails the writes as a full disk does.
TEST_F(FileCommandTest, SaveOntoAFullDiskReportsItAndKeepsTheOldFile) {
    Create();
    Drop({BmpSuiteFile("g/pal8.bmp")});
    const std::wstring existing = temp.File(L"existing.bmp");
    WriteBytes(existing, {'o', 'l', 'd'});
    const std::wstring fresh = temp.File(L"fresh.bmp");
    const Snapshot before = Take();
    for (const std::wstring& target : {existing, fresh}) {
        std::wcscpy(app.commandLinePath, target.c_str());
        DialogAnswerer answers;
        answers.Then(PressButton(IDOK));
        SetWriteLimitForTesting(100);
        SaveCurrentImage(window);
        SetWriteLimitForTesting(SIZE_MAX);
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(answers.seen()[0].text,
                  kWriteFailed + (L"\n\n" + target) + L": ディスクがいっぱいです。");
        EXPECT_EQ(answers.seen()[0].owner, nullptr);
        EXPECT_FALSE(answers.seen()[0].hasIcon);
        ExpectUnchanged(before);
    }
    EXPECT_EQ(ReadBytes(existing), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(GetFileAttributesW(fresh.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileCommandTest, SaveIntoAMissingFolderReportsThatTheFileCannotBeOpened) {
    Create();
    Drop({WriteFixture(L"kept.bmp", 20, 20, Gradient)});
    const Snapshot before = Take();
    const std::wstring target = temp.File(L"no such folder\\x.bmp");
    std::wcscpy(app.commandLinePath, target.c_str());
    DialogAnswerer answers;
    answers.Then(PressButton(IDOK));
    SaveCurrentImage(window);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text,
              kCannotOpen + (L"\n\n" + target) + L": 保存先のフォルダーがありません。");
    ExpectUnchanged(before);
}

// Folder of the running test executable, with its trailing backslash so that a file name can be
// appended directly: "C:\t\tests.exe" gives "C:\t\".
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

TEST_F(FileCommandTest, MissingHelpDocumentsAreReportedByName) {
    DeleteFileW((ProgramFolder() + L"ImageProcessing.html").c_str());
    DeleteFileW((ProgramFolder() + L"Readme.txt").c_str());
    // A document in the current folder does not count.
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(temp.path().c_str());
    WriteBytes(temp.File(L"Readme.txt"), {'h', 'i'});
    WriteBytes(temp.File(L"ImageProcessing.html"), {'h', 'i'});
    Create();
    const std::pair<int, const wchar_t*> cases[] = {
        {40137, L"ImageProcessing.html"},
        {40138, L"Readme.txt"},
    };
    for (const auto& [id, name] : cases) {
        DialogAnswerer answers;
        answers.Then(PressButton(IDOK));
        Command(id);
        ASSERT_EQ(answers.seen().size(), 1u) << id;
        EXPECT_EQ(answers.seen()[0].text, name + std::wstring(L" が開けません。\n\n") +
                                              ProgramFolder() + name +
                                              L": ファイルが見つかりません。");
        EXPECT_EQ(answers.seen()[0].caption, L"Lumarin");
        EXPECT_EQ(answers.seen()[0].owner, window);
        EXPECT_TRUE(answers.seen()[0].hasIcon);
    }
    SetCurrentDirectoryW(previous);
}

// For the length of a test, opening a file of one extension copies it to a
// known place, so that the test sees which file the shell was given. The keys
// are made only where the system has no association of its own (a fresh Wine
// prefix has none for .txt or .html), and removed again.
class CopyingAssociation {
  public:
    CopyingAssociation(const std::wstring& extension, const std::wstring& copyTo)
        : extensionKey_(extension) {
        HKEY existing;
        // If the extension is already registered, nothing is written and made_ stays false, which
        // tells the destructor to delete nothing and the test not to expect a copy.
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, extensionKey_.c_str(), 0, KEY_READ, &existing) ==
            ERROR_SUCCESS) {
            RegCloseKey(existing);
            return;
        }
        made_ = true;
        SetDefault(extensionKey_, L"LumarinTest.Copy");
        // The extension key names the ProgID, and the ProgID key holds the command. The shell puts
        // the path of the opened file in place of %1, so the copy has the content of the file the
        // program asked for.
        SetDefault(kProgIdKey + std::wstring(L"\\shell\\open\\command"),
                   L"cmd.exe /c copy /y \"%1\" \"" + copyTo + L"\"");
    }
    ~CopyingAssociation() {
        // Without this check the destructor would delete an association that belongs to the
        // system.
        if (!made_) return;
        RegDeleteTreeW(HKEY_CLASSES_ROOT, extensionKey_.c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgIdKey);
    }
    bool made() const { return made_; }

  private:
    static constexpr wchar_t kProgIdKey[] = L"LumarinTest.Copy";
    static void SetDefault(const std::wstring& key, const std::wstring& value) {
        // A null value name sets the default value of the key, and missing keys on the way are
        // created. The size is in bytes and includes the terminator: "LumarinTest.Copy" has 16
        // characters, so (16 + 1) * 2 = 34.
        RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    std::wstring extensionKey_;
    bool made_ = false;
};

TEST_F(FileCommandTest, HelpDocumentsBesideTheProgramOpenWithoutAWarning) {
    // A document of the same name in the current folder must not be the one opened.
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(temp.path().c_str());
    const std::tuple<int, const wchar_t*, const wchar_t*> cases[] = {
        {40137, L"ImageProcessing.html", L".html"},
        {40138, L"Readme.txt", L".txt"},
    };
    Create();
    for (const auto& [id, name, extension] : cases) {
        const std::wstring beside = ProgramFolder() + name;
        WriteBytes(beside, {'b', 'e', 's', 'i', 'd', 'e'});
        // The two files share a name but differ in content, so the bytes that reach the copy tell
        // which of them was opened.
        WriteBytes(temp.File(name), {'c', 'w', 'd'});
        const std::wstring copy = temp.File(L"opened.txt");
        // Lives until the end of the pass, so the keys are still there when the command runs and
        // while the copy is awaited.
        CopyingAssociation association(extension, copy);
        DialogAnswerer answers;  // any box would count as unexpected
        Command(id);
        EXPECT_TRUE(answers.seen().empty()) << ToUtf8(name);
        if (association.made()) {
            std::vector<uint8_t> opened;
            // The shell starts the copy in another process and does not wait for it, so the result
            // is polled for up to 100 * 100 ms, or ten seconds, ending as soon as there is
            // content.
            for (int i = 0; i < 100 && opened.empty(); ++i) {
                Sleep(100);
                opened = ReadBytes(copy);
            }
            EXPECT_EQ(opened, (std::vector<uint8_t>{'b', 'e', 's', 'i', 'd', 'e'})) << ToUtf8(name);
            // Both passes expect the same bytes in the same place, so a copy left from the first
            // would let the second succeed without opening anything.
            DeleteFileW(copy.c_str());
        }
        DeleteFileW(beside.c_str());
    }
    SetCurrentDirectoryW(previous);
}

TEST(HelpDocumentPath, JoinsTheProgramFolderAndRefusesWhatDoesNotFit) {
    wchar_t out[kPathCapacity];
    ASSERT_TRUE(
        JoinProgramFolderPath(L"C:\\Program Files\\Lumarin\\Lumarin.exe", L"Readme.txt", out));
    EXPECT_STREQ(out, L"C:\\Program Files\\Lumarin\\Readme.txt");
    // Folder part of 245 characters: with "Readme.txt" 3 + 245 + 10 = 258 fits,
    // "ImageProcessing.html" (20) does not.
    const std::wstring folder = L"\\" + std::wstring(243, L'f') + L"\\";
    const std::wstring module = L"C:" + folder + L"Lumarin.exe";
    EXPECT_TRUE(JoinProgramFolderPath(module.c_str(), L"Readme.txt", out));
    EXPECT_EQ(std::wstring(out), L"C:" + folder + L"Readme.txt");
    EXPECT_FALSE(JoinProgramFolderPath(module.c_str(), L"ImageProcessing.html", out));
    // Exactly 259 characters fits; 260 does not.
    const std::wstring name249(259 - 2 - folder.size(), L'r');
    // The drive takes 2 characters and the folder 245, which leaves 259 - 2 - 245 = 12 for the
    // name. One more "r" below makes 260, with no room for the terminator.
    EXPECT_TRUE(JoinProgramFolderPath(module.c_str(), name249.c_str(), out));
    EXPECT_EQ(std::wcslen(out), 259u);
    EXPECT_FALSE(JoinProgramFolderPath(module.c_str(), (name249 + L"r").c_str(), out));
}

TEST_F(FileCommandTest, AboutNamesTheProgramVersionAndProject) {
    Create();
    DialogAnswerer answers;
    answers.Then(PressButton(IDOK));
    Command(40075);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].caption, L"バージョン情報");
    // The version macro has to expand to a wide string literal, because the compiler joins it with
    // the literals on either side.
    EXPECT_EQ(answers.seen()[0].text,
              L"Lumarin Version " LUMARIN_VERSION_WSTRING L"\nLumarin プロジェクト");
    EXPECT_EQ(answers.seen()[0].owner, window);
    EXPECT_TRUE(answers.seen()[0].hasIcon);
}

TEST_F(FileCommandTest, ExitAndTheCloseBoxReleaseEverythingAndQuitWithZero) {
    for (int how : {0, 1}) {
        Create();
        Drop({WriteFixture(L"bye.bmp", 20, 20, Gradient)});
        if (how == 0)
            Command(40008);
        else
            SendMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(app.document.current.red, nullptr);
        EXPECT_EQ(app.document.original.red, nullptr);
        EXPECT_EQ(app.document.current.path[0], L'\0');
        EXPECT_EQ(app.canvas.dc, nullptr);
        EXPECT_EQ(app.canvas.bitmap, nullptr);
        MSG quit;
        ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(quit.wParam, 0u);
        window = nullptr;
    }
}

TEST_F(FileCommandTest, UnknownCommandChangesNothing) {
    Create();
    Drop({WriteFixture(L"kept.bmp", 20, 20, Gradient)});
    const Snapshot before = Take();
    Command(12345);
    ExpectUnchanged(before);
}

}  // namespace
