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

#include "app/dialogs/dialogs.h"
#include "app/display/wait_cursor.h"
#include "app/document/document.h"
#include "app/document/edit_commands.h"
#include "app/settings/app_settings.h"
#include "app/state/app_state.h"
#include "browse/folder_list.h"
#include "clipboard/clipboard_win.h"
#include "codecs/bmp.h"
#include "codecs/image_file.h"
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

// A file that cannot be opened or written is told in a plain box without
// owner or icon.
void ShowFileFailure(const wchar_t* text) {
    MessageBoxW(nullptr, text, kCaption, MB_OK);
}

// On true, filterIndex holds the chosen file type, counted from 1.
bool RunFileDialog(wchar_t* pathBuffer, HWND owner, const wchar_t* filter, const wchar_t* title,
                   DWORD flags, BOOL(WINAPI* dialog)(OPENFILENAMEW*),
                   DWORD* filterIndex = nullptr) {
    pathBuffer[0] = L'\0';
    // Read before the dialog: its own message loop may change the settings.
    const std::wstring folder = AppSettings().folder;
    OPENFILENAMEW dialogInfo;
    std::memset(&dialogInfo, 0, sizeof dialogInfo);
    dialogInfo.lStructSize = kOpenFileNameSize;
    dialogInfo.hwndOwner = owner;
    dialogInfo.lpstrFilter = filter;
    dialogInfo.nFilterIndex = 0;
    dialogInfo.lpstrFile = pathBuffer;
    dialogInfo.nMaxFile = kPathCapacity;
    dialogInfo.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialogInfo.lpstrTitle = title;
    dialogInfo.Flags = flags;
    dialogInfo.lpstrDefExt = L"bmp";
    const bool chosen = dialog(&dialogInfo) != 0;
    if (filterIndex != nullptr) *filterIndex = dialogInfo.nFilterIndex;
    if (chosen) AppSettings().folder = FolderOfPath(pathBuffer);
    return chosen;
}

}  // namespace

bool OpenImageFile(HWND window, ImageRecord& record, bool duringCreation) {
    // An empty path (one that did not fit its buffer) fails the extension
    // test, so it is refused rather than loaded from a truncated name.
    const bool bmp = ImageFileKindOfPath(record.path) == ImageFileKind::kBmp;
    ImageLoadResult result;
    {
        WaitCursorScope wait;
        result = LoadImageFile(record, record.path);
    }
    if (result != kImageDecoded) {
        ClearImage(record);
        if (result == kImageCannotOpen) {
            ShowFileFailure(Text(bmp ? TextId::kBmpOpenFailed : TextId::kImageOpenFailed));
            // At start-up there is nothing yet to keep.
            if (duringCreation) ExitProcess(static_cast<UINT>(-1));
        } else {
            MessageBoxW(window, Text(TextId::kUnsupportedFormat), kCaption, MB_ICONWARNING);
        }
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
    return RunFileDialog(pathBuffer, owner, filter.c_str(), Text(TextId::kOpenDialogTitle),
                         kOpenFlags, GetOpenFileNameW);
}

bool ChooseSavePath(HWND owner, OutputFormat& chosenType) {
    DWORD index = 1;
    const std::wstring filter = FileFilter({
        {TextId::kFilterBitmap24, L"*.bmp"},
        {TextId::kFilterPngFiles, L"*.png"},
        {TextId::kFilterJpegFiles, L"*.jpg;*.jpeg"},
    });
    if (!RunFileDialog(app.commandLinePath, owner, filter.c_str(), Text(TextId::kSaveDialogTitle),
                       kSaveFlags, GetSaveFileNameW, &index))
        return false;
    chosenType =
        index == 2 ? OutputFormat::kPng : (index == 3 ? OutputFormat::kJpeg : OutputFormat::kBmp);
    return true;
}

bool AskJpegQuality(HWND owner, int& quality) {
    // The dialog's boxes start empty, and an empty box reads as 0: the range
    // starts there, and 0 keeps the default.
    SetParamSlot(app.params, 0, true, Text(TextId::kSlotJpegQuality), 0, kMaxJpegQuality);
    for (int i = 1; i < kParamSlotCount; ++i) SetParamSlot(app.params, i, false, L"", 0, 0);
    if (!RunParamDialog(app.instance, owner, app.params)) return false;
    const int typed = static_cast<int>(app.params.value[0]);
    quality = typed < kMinJpegQuality ? kDefaultJpegQuality : typed;
    return true;
}

bool SaveCurrentImage(HWND window) {
    const OutputFormat format = OutputFormatFromPath(app.commandLinePath);
    return SaveCurrentImage(window, format == OutputFormat::kPng ? format : OutputFormat::kBmp);
}

bool SaveCurrentImage(HWND window, OutputFormat format, int jpegQuality) {
    ImageSaveResult result;
    {
        WaitCursorScope wait;
        result = WriteCurrentImage(app.commandLinePath, format, jpegQuality);
    }
    const bool bmp = format == OutputFormat::kBmp;
    switch (result) {
        case ImageSaveResult::kSaved:
            break;
        case ImageSaveResult::kCannotCreate:
            ShowFileFailure(Text(bmp ? TextId::kBmpOpenFailed : TextId::kImageOpenFailed));
            return false;
        case ImageSaveResult::kWriteFailed:
            ShowFileFailure(Text(bmp ? TextId::kBmpWriteFailed : TextId::kImageWriteFailed));
            return false;
    }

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
        ShowFileFailure(
            Text(format == OutputFormat::kBmp ? TextId::kBmpOpenFailed : TextId::kImageOpenFailed));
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
    int quality = kDefaultJpegQuality;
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

INT_PTR OpenHelpDocument(const wchar_t* fileName) {
    wchar_t modulePath[kPathCapacity];
    const DWORD length = GetModuleFileNameW(nullptr, modulePath, kPathCapacity);
    wchar_t path[kPathCapacity];
    // A path that does not fit is not opened under a truncated name: it fails
    // as a missing document would.
    if (length == 0 || length >= static_cast<DWORD>(kPathCapacity) ||
        !JoinProgramFolderPath(modulePath, fileName, path))
        return SE_ERR_FNF;
    return reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL));
}

void ShowHelpDocument(HWND window, const wchar_t* fileName) {
    if (static_cast<UINT_PTR>(OpenHelpDocument(fileName)) > 32) return;
    const std::wstring text = FormatText(TextId::kHelpDocumentMissing, {fileName});
    MessageBoxW(window, text.c_str(), kCaption, MB_ICONWARNING);
}
