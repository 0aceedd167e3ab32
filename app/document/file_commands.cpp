// Loading, saving, the file dialogs and the help documents.
#include "app/document/file_commands.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/dialogs/dialog_frame.h"
#include "app/dialogs/dialog_ids.h"
#include "app/dialogs/dialogs.h"
#include "app/display/wait_cursor.h"
#include "app/document/document.h"
#include "app/document/edit_commands.h"
#include "app/document/file_messages.h"
#include "app/settings/app_settings.h"
#include "app/state/app_state.h"
#include "browse/folder_list.h"
#include "clipboard/clipboard_win.h"
#include "codecs/bmp.h"
#include "codecs/image_file.h"
#include "commands/param_text.h"
#include "text/text.h"

namespace {

constexpr wchar_t kCaption[] = L"Lumarin";
// The version 4 layout of OPENFILENAMEW, without the members Windows 2000
// added; 76 bytes in a 32-bit build.
constexpr DWORD kOpenFileNameSize =
    offsetof(OPENFILENAMEW, lpTemplateName) + sizeof(OPENFILENAMEW::lpTemplateName);
static_assert(sizeof(void*) != 4 || kOpenFileNameSize == 76);

constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD kSaveFlags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
static_assert(kOpenFlags == 0x00081004 && kSaveFlags == 0x00080006);

// Where a file dialog starts.
struct DialogStart {
    std::wstring folder;                // empty: the dialog's own choice
    std::wstring name;                  // the file name offered in the name box
    DWORD filterIndex = 0;              // the file type chosen, counted from 1; 0 the first
    const wchar_t* extension = L"bmp";  // added to a name typed without one
};

// The folder of the picture on screen, or else the one the settings
// remember (the last folder of either dialog).
std::wstring StartFolder() {
    if (DocumentHasFile()) return FolderOfPath(app.document.current.path);
    return AppSettings().folder;
}

// On true, filterIndex holds the chosen file type, counted from 1; on false
// pathBuffer is empty.
bool RunFileDialog(wchar_t* pathBuffer, HWND owner, const wchar_t* filter, const wchar_t* title,
                   DWORD flags, BOOL(WINAPI* dialog)(OPENFILENAMEW*), const DialogStart& start,
                   DWORD* filterIndex = nullptr) {
    pathBuffer[0] = L'\0';
    // The name alone: the folder goes to lpstrInitialDir, since a path in
    // the name box stays there whole in Wine's dialog.
    if (!start.name.empty() && !CopyPath(pathBuffer, start.name.c_str())) pathBuffer[0] = L'\0';
    OPENFILENAMEW dialogInfo;
    std::memset(&dialogInfo, 0, sizeof dialogInfo);
    dialogInfo.lStructSize = kOpenFileNameSize;
    dialogInfo.hwndOwner = owner;
    dialogInfo.lpstrFilter = filter;
    dialogInfo.nFilterIndex = start.filterIndex;
    dialogInfo.lpstrFile = pathBuffer;
    dialogInfo.nMaxFile = kPathCapacity;
    dialogInfo.lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str();
    dialogInfo.lpstrTitle = title;
    dialogInfo.Flags = flags;
    dialogInfo.lpstrDefExt = start.extension;
    const bool chosen = dialog(&dialogInfo) != 0;
    if (filterIndex != nullptr) *filterIndex = dialogInfo.nFilterIndex;
    if (chosen)
        AppSettings().folder = FolderOfPath(pathBuffer);
    else
        pathBuffer[0] = L'\0';
    return chosen;
}

const wchar_t* ExtensionOf(OutputFormat format) {
    switch (format) {
        case OutputFormat::kPng:
            return L"png";
        case OutputFormat::kJpeg:
            return L"jpg";
        default:
            return L"bmp";
    }
}

DWORD FilterIndexOf(OutputFormat format) {
    switch (format) {
        case OutputFormat::kPng:
            return 2;
        case OutputFormat::kJpeg:
            return 3;
        default:
            return 1;
    }
}

// The file name without its last extension.
std::wstring Stem(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

// The JPEG quality page on the parameter dialog's template: one field,
// offered with the quality of the last JPEG save.
class JpegQualityPage : public DialogPage {
  public:
    explicit JpegQualityPage(int offered) : offered_(offered) {}

    HWND OnInit(HWND dialog) override {
        SetDlgItemTextW(dialog, kParamLabelIds[0], Text(TextId::kSlotJpegQuality));
        for (int slot = 1; slot < kParamSlotCount; ++slot) {
            SetDlgItemTextW(dialog, kParamLabelIds[slot], L"");
            SendDlgItemMessageW(dialog, kParamEditIds[slot], EM_SETREADONLY, TRUE, 0);
        }
        SetDlgItemTextW(dialog, IDC_PARAM_EDIT0, std::to_wstring(offered_).c_str());
        HWND field = GetDlgItem(dialog, IDC_PARAM_EDIT0);
        SendMessageW(field, EM_SETSEL, 0, -1);
        return field;
    }

    // As the parameter dialog reads a field: the longest number typed,
    // clamped to 0 to 100; below 1 (an empty box) is the default.
    bool OnOk(HWND dialog) override {
        const std::wstring text = FieldText(dialog, IDC_PARAM_EDIT0, 64, L"");
        const int typed = static_cast<int>(ParamValueFromText(text, 0, kMaxJpegQuality));
        quality = typed < kMinJpegQuality ? kDefaultJpegQuality : typed;
        return true;
    }

    int quality = kDefaultJpegQuality;

  private:
    int offered_;
};

}  // namespace

bool OpenImageFile(HWND window, ImageRecord& record, bool duringCreation) {
    // An empty path (one that did not fit its buffer) fails the extension
    // test, so it is refused rather than loaded from a truncated name.
    ImageLoadResult result;
    FileFailure failure;
    {
        WaitCursorScope wait;
        result = LoadImageFile(record, record.path, &failure);
    }
    if (result != kImageDecoded) {
        const std::wstring path = record.path;
        // A name too long for the record reached here empty.
        if (path.empty()) failure.problem = FileProblem::kPathTooLong;
        ClearImage(record);
        ShowOpenFailure(window, path.c_str(), result, failure);
        return false;
    }
    AdoptImage(window, record, DocumentSource::kFile, duringCreation);
    return true;
}

void PasteImage(HWND window) {
    if (!ClipboardHasBitmap()) return;
    ImageRecord record;
    ResetImage(record);
    ImageLoadResult result;
    {
        WaitCursorScope wait;
        result = TakeImageFromClipboard(window, record);
    }
    if (result != kImageDecoded) {
        ClearImage(record);
        // What cannot be read is told as for a file; a clipboard that
        // emptied meanwhile is not worth a word.
        if (result == kImageRefused)
            MessageBoxW(window, Text(TextId::kUnsupportedFormat), kCaption, MB_ICONWARNING);
        return;
    }
    // Asked once there is an image to take the current one's place.
    if (!ConfirmDropUnsavedSteps(window)) {
        ClearImage(record);
        return;
    }
    CopyPath(record.path, Text(TextId::kClipboardImageName));
    AdoptImage(window, record, DocumentSource::kClipboard, false);
}

// A file dialog's filter: each name of the table with its patterns, each
// ended by a null, and the list by a second.
std::wstring FileFilter(std::initializer_list<std::pair<TextId, const wchar_t*>> types) {
    std::wstring filter;
    for (const auto& [name, patterns] : types) {
        filter += Text(name);
        filter += L'\0';
        filter += patterns;
        filter += L'\0';
    }
    return filter;
}

bool ChooseOpenPath(wchar_t* pathBuffer, HWND owner) {
    const std::wstring filter = FileFilter({
        {TextId::kFilterImageFiles, L"*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff"},
        {TextId::kFilterBitmapFiles, L"*.bmp"},
        {TextId::kFilterPngFiles, L"*.png"},
        {TextId::kFilterJpegFiles, L"*.jpg;*.jpeg"},
        {TextId::kFilterAllFiles, L"*.*"},
    });
    DialogStart start;
    // Read before the dialog: its own message loop may change the settings.
    start.folder = StartFolder();
    return RunFileDialog(pathBuffer, owner, filter.c_str(), Text(TextId::kOpenDialogTitle),
                         kOpenFlags, GetOpenFileNameW, start);
}

SaveAsOffer OfferForSaveAs() {
    SaveAsOffer offer;
    offer.folder = StartFolder();
    if (!DocumentHasFile()) return offer;
    const std::wstring name = NameOfPath(app.document.current.path);
    offer.format = OutputFormatFromPath(app.document.current.path);
    if (offer.format != OutputFormat::kNone) {
        offer.name = name;
    } else if (ImageFileKindOfPath(app.document.current.path) == ImageFileKind::kBmp) {
        offer.format = OutputFormat::kBmp;  // .dib
        offer.name = Stem(name) + L".bmp";
    } else {
        offer.format = OutputFormat::kPng;
        offer.name = Stem(name) + L".png";
    }
    return offer;
}

bool ChooseSavePath(HWND owner, OutputFormat& chosenType) {
    DWORD index = 1;
    const std::wstring filter = FileFilter({
        {TextId::kFilterBitmap24, L"*.bmp"},
        {TextId::kFilterPngFiles, L"*.png"},
        {TextId::kFilterJpegFiles, L"*.jpg;*.jpeg"},
    });
    const SaveAsOffer offer = OfferForSaveAs();
    DialogStart start;
    start.folder = offer.folder;
    start.name = offer.name;
    start.filterIndex = FilterIndexOf(offer.format);
    start.extension = ExtensionOf(offer.format);
    if (!RunFileDialog(app.commandLinePath, owner, filter.c_str(), Text(TextId::kSaveDialogTitle),
                       kSaveFlags, GetSaveFileNameW, start, &index))
        return false;
    chosenType =
        index == 2 ? OutputFormat::kPng : (index == 3 ? OutputFormat::kJpeg : OutputFormat::kBmp);
    return true;
}

int OfferedJpegQuality() {
    return app.lastJpegQuality >= kMinJpegQuality && app.lastJpegQuality <= kMaxJpegQuality
               ? app.lastJpegQuality
               : kDefaultJpegQuality;
}

bool AskJpegQuality(HWND owner, int& quality) {
    JpegQualityPage page(OfferedJpegQuality());
    DialogFrame frame{IDD_PARAM_DIALOG, &page};
    for (int slot = 0; slot < kParamSlotCount; ++slot)
        frame.rows.push_back({kParamLabelIds[slot], kParamEditIds[slot]});
    if (RunDialogFrame(app.instance, owner, frame) != IDOK) return false;
    quality = page.quality;
    return true;
}

bool SaveCurrentImage(HWND window) {
    const OutputFormat format = OutputFormatFromPath(app.commandLinePath);
    return SaveCurrentImage(window, format == OutputFormat::kPng ? format : OutputFormat::kBmp);
}

bool SaveCurrentImage(HWND window, OutputFormat format, int jpegQuality) {
    ImageSaveResult result;
    FileFailure failure;
    {
        WaitCursorScope wait;
        result = WriteCurrentImage(app.commandLinePath, format, jpegQuality, &failure);
    }
    if (result != ImageSaveResult::kSaved) {
        ShowSaveFailure(app.commandLinePath, format, result, failure);
        return false;
    }
    if (format == OutputFormat::kJpeg) app.lastJpegQuality = jpegQuality;
    MarkImageSaved(window);
    return true;
}

bool SaveImageAs(HWND window) {
    OutputFormat chosenType = OutputFormat::kBmp;
    if (!ChooseSavePath(window, chosenType)) return false;
    const std::wstring typed = app.commandLinePath;
    OutputFormat format = chosenType;
    if (!ResolveSaveFormat(app.commandLinePath, chosenType, format)) {
        // The name with its extension added is longer than a path may be.
        FileFailure failure;
        failure.problem = FileProblem::kPathTooLong;
        ShowSaveFailure(app.commandLinePath, format, ImageSaveResult::kCannotCreate, failure);
        return false;
    }
    // The dialog asked about replacing the name as typed; a name that got
    // its extension here is asked about in the dialog's own words.
    if (typed != app.commandLinePath &&
        GetFileAttributesW(app.commandLinePath) != INVALID_FILE_ATTRIBUTES) {
        const std::wstring question =
            FormatText(TextId::kOverwritePrompt, {PathFindFileNameW(app.commandLinePath)});
        if (MessageBoxW(window, question.c_str(), Text(TextId::kSaveDialogTitle),
                        MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
    int quality = OfferedJpegQuality();
    if (format == OutputFormat::kJpeg && !AskJpegQuality(window, quality)) return false;
    return SaveCurrentImage(window, format, quality);
}

bool ConfirmDropUnsavedSteps(HWND window) {
    if (!DocumentHasUnsavedSteps()) return true;
    const std::wstring name = NameOfPath(app.document.current.path);
    const std::wstring question = FormatText(TextId::kSavePrompt, {name});
    switch (MessageBoxW(window, question.c_str(), kCaption, MB_YESNOCANCEL | MB_ICONWARNING)) {
        case IDYES:
            break;
        case IDNO:
            return true;
        default:
            return false;
    }
    return SaveToOwnFile(window);
}

bool SaveToOwnFile(HWND window) {
    // Its own file in its own format, where this program writes that format
    // without loss; a JPEG goes through Save As.
    const OutputFormat format =
        ImageFileKindOfPath(app.document.current.path) == ImageFileKind::kBmp
            ? OutputFormat::kBmp
            : OutputFormatFromPath(app.document.current.path);
    if (DocumentHasFile() && (format == OutputFormat::kBmp || format == OutputFormat::kPng)) {
        CopyPath(app.commandLinePath, app.document.current.path);
        return SaveCurrentImage(window, format);
    }
    return SaveImageAs(window);
}

bool SaveImage(HWND window) {
    if (!DocumentNeedsSaving()) return false;
    return SaveToOwnFile(window);
}

bool JoinProgramFolderPath(const wchar_t* modulePath, const wchar_t* fileName, wchar_t* output) {
    wchar_t drive[3];
    wchar_t folder[256];
    wchar_t name[256];
    wchar_t extension[256];
    if (_wsplitpath_s(modulePath, drive, 3, folder, 256, name, 256, extension, 256) != 0)
        return false;
    const std::size_t length = std::wcslen(drive) + std::wcslen(folder) + std::wcslen(fileName);
    if (length >= static_cast<std::size_t>(kPathCapacity)) return false;
    std::swprintf(output, kPathCapacity, L"%ls%ls%ls", drive, folder, fileName);
    return true;
}

INT_PTR OpenHelpDocument(const wchar_t* fileName, std::wstring* opened) {
    wchar_t modulePath[kPathCapacity];
    const DWORD length = GetModuleFileNameW(nullptr, modulePath, kPathCapacity);
    if (length == 0 || length >= static_cast<DWORD>(kPathCapacity)) return SE_ERR_FNF;
    wchar_t path[kPathCapacity];
    // A path that does not fit is not opened under a truncated name: it fails
    // as a missing document would.
    if (!JoinProgramFolderPath(modulePath, fileName, path)) {
        if (opened != nullptr) *opened = FolderOfPath(modulePath) + L"\\" + fileName;
        return SE_ERR_FNF;
    }
    if (opened != nullptr) *opened = path;
    return reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL));
}

void ShowHelpDocument(HWND window, const wchar_t* fileName) {
    std::wstring path;
    const INT_PTR result = OpenHelpDocument(fileName, &path);
    if (static_cast<UINT_PTR>(result) > 32) return;
    ShowHelpFailure(window, fileName, path.empty() ? fileName : path.c_str(), result);
}
