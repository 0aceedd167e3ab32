// 上書き保存 and what Save As offers: the image written back to its own file
// in its own format, the gray state of Save, Save As opened in the picture's
// folder with its name, its format and the last JPEG quality, and the Open
// dialog in the folder of the picture on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/dialog_ids.h"
#include "app/settings/app_settings.h"
#include "codecs/codec.h"
#include "codecs/image_file.h"
#include "image/wide_text.h"
#include "tests/win/app_test_fixture.h"
#include "text/menu_ids.h"

namespace {

// The file type box of a file dialog: cmb1 of <dlgs.h>, which needs
// <windows.h> before it.
constexpr int kFileTypeBox = 0x470;

std::wstring FormatFixture(const char* name) {
    return WindowsPathOf(
        (std::string(LUMARIN_SOURCE_DIR) + "/tests/fixtures/formats/" + name).c_str());
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The names in folder, "." and ".." left out.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// What a Save As dialog offered when it came up.
struct Offered {
    std::wstring folder;
    std::wstring name;
    std::wstring type;
};

DialogAnswerer::Action NoteOffer(Offered& offered, int button) {
    return InspectThenPress(
        [&offered](HWND dialog) {
            offered = {DialogFolder(dialog), DialogFileName(dialog),
                       ComboText(dialog, kFileTypeBox)};
        },
        button);
}

class SaveTest : public MainWindowTest {
  protected:
    std::wstring CopyFixture(const char* name, const std::wstring& as) {
        const std::wstring path = temp.File(as);
        WriteBytes(path, ReadBytes(FormatFixture(name)));
        return path;
    }
    bool SaveGrayed() const {
        return (GetMenuState(GetMenu(window), IDM_FILE_SAVE, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    // The image as it reads back from path.
    bool FileHoldsTheImage(const std::wstring& path) const {
        ImageRecord back;
        ResetImage(back);
        if (LoadImageFile(back, path.c_str()) != kImageDecoded) return false;
        const bool same = SamePlanes(back, app.document.current);
        ClearImage(back);
        return same;
    }
};

TEST_F(SaveTest, SaveWritesTheImageBackToItsOwnFileInItsOwnFormatWithoutAsking) {
    struct Case {
        const char* what;
        std::wstring path;
        uint8_t second;  // the format's second byte: 'M' of "BM", 'P' of "\x89PNG"
    };
    const std::wstring bmp = temp.File(L"pal8.bmp");
    WriteBytes(bmp, ReadBytes(BmpSuiteFile("g/pal8.bmp")));
    const Case cases[] = {
        {"an 8-bit BMP, written with 24 bits", bmp, 'M'},
        {"a PNG", CopyFixture("png-rgb.png", L"picture.png"), 'P'},
    };
    Create();
    for (const Case& c : cases) {
        Drop({c.path});
        const std::vector<uint8_t> before = ReadBytes(c.path);
        EXPECT_TRUE(SaveGrayed()) << c.what;
        Command(IDM_INVERT);
        EXPECT_FALSE(SaveGrayed()) << c.what;
        DialogAnswerer answers;  // any dialog counts as unexpected
        Command(IDM_FILE_SAVE);
        EXPECT_TRUE(answers.seen().empty()) << c.what;
        const std::vector<uint8_t> after = ReadBytes(c.path);
        ASSERT_GT(after.size(), 2u) << c.what;
        EXPECT_NE(after, before) << c.what;
        EXPECT_EQ(after[1], c.second) << c.what;
        EXPECT_TRUE(FileHoldsTheImage(c.path)) << c.what;
        EXPECT_EQ(app.document.current.infoHeader.biBitCount, 24) << c.what;
        EXPECT_EQ(app.document.current.fileHeader.bfSize, after.size()) << c.what;
        EXPECT_STREQ(app.document.current.path, c.path.c_str()) << c.what;
        EXPECT_TRUE(SaveGrayed()) << c.what;
    }
    // Written through a temporary that took the file's place: nothing else is left.
    std::vector<std::wstring> names = FilesIn(temp.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"pal8.bmp", L"picture.png"}));
}

TEST_F(SaveTest, SaveIsGrayedWhileNothingIsUnsavedAndThenDoesNothing) {
    Create();
    EXPECT_TRUE(SaveGrayed()) << "no image";
    const std::wstring path = WriteFixture(L"kept.bmp", 20, 10, Gradient);
    Drop({path});
    const std::vector<uint8_t> original = ReadBytes(path);
    EXPECT_TRUE(SaveGrayed()) << "just loaded";
    {
        DialogAnswerer answers;
        Command(IDM_FILE_SAVE);  // as a key would, whatever the gray state
        EXPECT_TRUE(answers.seen().empty());
        EXPECT_EQ(answers.unexpected(), 0);
    }
    EXPECT_EQ(ReadBytes(path), original);
    Command(IDM_INVERT);
    EXPECT_FALSE(SaveGrayed()) << "a step";
    Command(IDM_EDIT_UNDO);
    EXPECT_TRUE(SaveGrayed()) << "undone to the loaded image";
    Command(IDM_EDIT_REDO);
    EXPECT_FALSE(SaveGrayed()) << "redone";
    Command(IDM_FILE_SAVE);
    EXPECT_TRUE(SaveGrayed()) << "saved";
    Command(IDM_EDIT_UNDO);
    EXPECT_FALSE(SaveGrayed()) << "undone past the save";
}

// A format Lumarin reads but does not write goes through Save As, which
// offers the picture's folder, its name and its format, or PNG in its place.
TEST_F(SaveTest, SaveOfAFormatLumarinDoesNotWriteOpensSaveAsWithTheOffer) {
    struct Case {
        const char* fixture;
        std::wstring as;
        std::wstring offered;
        std::wstring type;
    };
    const Case cases[] = {
        {"jpeg-gray.jpg", L"photo.jpg", L"photo.jpg", L"JPEG (*.jpg;*.jpeg)"},
        {"jpeg-gray.jpg", L"Photo.JPEG", L"Photo.JPEG", L"JPEG (*.jpg;*.jpeg)"},
        {"gif-palette.gif", L"anim.gif", L"anim.png", L"PNG (*.png)"},
        {"tiff-rgb.tif", L"scan.v2.tif", L"scan.v2.png", L"PNG (*.png)"},
    };
    TempFolder elsewhere;
    Create();
    for (const Case& c : cases) {
        AppSettings().folder = elsewhere.path();
        Drop({CopyFixture(c.fixture, c.as)});
        Command(IDM_INVERT);
        Offered offered;
        DialogAnswerer answers;
        answers.Then(NoteOffer(offered, IDCANCEL));
        Command(IDM_FILE_SAVE);
        ASSERT_EQ(answers.seen().size(), 1u) << ToUtf8(c.as);
        EXPECT_EQ(answers.seen()[0].caption, L"ファイルの保存");
        EXPECT_TRUE(SameFolder(offered.folder, temp.path())) << ToUtf8(offered.folder);
        EXPECT_EQ(offered.name, c.offered);
        EXPECT_EQ(offered.type, c.type) << ToUtf8(c.as);
        EXPECT_FALSE(SaveGrayed()) << "cancelled: still unsaved";
        Command(IDM_EDIT_UNDO);
    }
}

TEST_F(SaveTest, SaveAsOffersTheNameAndFormatOfBmpAndPngAndNoNameForAPastedImage) {
    struct Case {
        std::wstring file;
        std::wstring offered;
        std::wstring type;
    };
    const Case cases[] = {
        {WriteFixture(L"Kept.BMP", 8, 8, Red), L"Kept.BMP", L"24 ビット ビットマップ(*.bmp)"},
        {WriteFixture(L"old.dib", 8, 8, Red), L"old.bmp", L"24 ビット ビットマップ(*.bmp)"},
        {CopyFixture("png-rgb.png", L"shot.png"), L"shot.png", L"PNG (*.png)"},
    };
    Create();
    for (const Case& c : cases) {
        Drop({c.file});
        Offered offered;
        DialogAnswerer answers;
        answers.Then(NoteOffer(offered, IDCANCEL));
        Command(IDM_FILE_SAVE_AS);
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_TRUE(SameFolder(offered.folder, temp.path())) << ToUtf8(offered.folder);
        EXPECT_EQ(offered.name, c.offered);
        EXPECT_EQ(offered.type, c.type) << ToUtf8(c.file);
    }
    // A pasted image has no file: Save is open and goes through Save As,
    // which offers no name, BMP and the folder the settings remember.
    TempFolder remembered;
    AppSettings().folder = remembered.path();
    Command(IDM_EDIT_COPY);
    Command(IDM_EDIT_PASTE);
    ASSERT_EQ(std::wstring(app.document.current.path), Text(TextId::kClipboardImageName));
    EXPECT_FALSE(SaveGrayed());
    Offered offered;
    DialogAnswerer answers;
    answers.Then(NoteOffer(offered, IDCANCEL));
    Command(IDM_FILE_SAVE);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_TRUE(SameFolder(offered.folder, remembered.path())) << ToUtf8(offered.folder);
    EXPECT_EQ(offered.name, L"");
    EXPECT_EQ(offered.type, L"24 ビット ビットマップ(*.bmp)");
}

// The save prompt's Yes on a JPEG goes the same way as Save.
TEST_F(SaveTest, TheSavePromptsYesOnAJpegOpensSaveAsWithTheOffer) {
    Create();
    Drop({CopyFixture("jpeg-gray.jpg", L"photo.jpg")});
    Command(IDM_INVERT);
    Offered offered;
    DialogAnswerer answers;
    answers.Then(PressButton(IDYES));
    answers.Then(NoteOffer(offered, IDCANCEL));
    Drop({WriteFixture(L"next.bmp", 8, 8, Blue)});
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(offered.name, L"photo.jpg");
    EXPECT_EQ(offered.type, L"JPEG (*.jpg;*.jpeg)");
    // The cancelled save keeps the picture and its step.
    EXPECT_EQ(Title(), L"Lumarin - photo.jpg");
    EXPECT_FALSE(SaveGrayed());
}

// The quality field offers 90 at first, then the quality of the last JPEG
// save; the file is written at the quality given.
TEST_F(SaveTest, TheQualityOfTheLastJpegSaveIsOfferedNextTime) {
    Create();
    const std::wstring photo = CopyFixture("jpeg-gray.jpg", L"photo.jpg");
    Drop({photo});
    const std::pair<const wchar_t*, int> saves[] = {{L"75", 75}, {L"", kDefaultJpegQuality}};
    std::vector<std::wstring> shown;
    for (const auto& [typed, quality] : saves) {
        Command(IDM_INVERT);
        DialogAnswerer answers;
        answers.Then(PressButton(IDOK));   // the name offered, photo.jpg
        answers.Then(PressButton(IDYES));  // the dialog's question: replace it?
        answers.Then([&, typed = typed](HWND dialog) {
            wchar_t text[16] = {};
            GetDlgItemTextW(dialog, IDC_PARAM_EDIT0, text, 16);
            shown.push_back(text);
            FillAndOk({{IDC_PARAM_EDIT0, typed}})(dialog);
        });
        Command(IDM_FILE_SAVE);
        ASSERT_EQ(answers.seen().size(), 3u) << quality;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(EncodeJpeg(app.document.current, quality, expected));
        EXPECT_EQ(ReadBytes(photo), expected) << quality;
        EXPECT_TRUE(SaveGrayed()) << quality;
    }
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"90", L"75"}));
}

TEST_F(SaveTest, TheOpenDialogStartsInTheFolderOfThePictureOnScreen) {
    TempFolder remembered;
    TempFolder pictures;
    const std::wstring picture = pictures.File(L"p.bmp");
    WriteBmpFile(picture, MakeImage(6, 6, Red));
    Create();
    AppSettings().folder = remembered.path();
    const auto openDialogFolder = [&] {
        std::wstring folder;
        DialogAnswerer answers;
        answers.Then(
            InspectThenPress([&](HWND dialog) { folder = DialogFolder(dialog); }, IDCANCEL));
        Command(IDM_FILE_OPEN);
        return folder;
    };
    const std::wstring withoutPicture = openDialogFolder();
    EXPECT_TRUE(SameFolder(withoutPicture, remembered.path())) << ToUtf8(withoutPicture);
    Drop({picture});
    ASSERT_EQ(Title(), L"Lumarin - p.bmp");
    const std::wstring withPicture = openDialogFolder();
    EXPECT_TRUE(SameFolder(withPicture, pictures.path())) << ToUtf8(withPicture);
}

}  // namespace
