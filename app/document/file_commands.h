// The file commands of the main window: loading an image (Open, drop,
// command line, paste), Save and Save As, the file dialogs and the help
// documents. Why a file failed is told by file_messages.h.
#pragma once

#include <windows.h>

#include <string>

#include "codecs/image_file.h"
#include "image/image_record.h"

// Loading from a file or the clipboard ends in AdoptImage (document.h).

// Loads the file named by record.path (any format of LoadImageFile) into record and, on success,
// makes it the current and original image and shows it; record is emptied either way. A file
// that cannot be opened or is refused changes nothing, and the message names it and the reason
// (at start-up the window then opens empty). True when the file was loaded.
bool OpenImageFile(HWND window, ImageRecord& record, bool duringCreation);
// 40143: a bitmap or a PNG from the clipboard becomes the image, with no file
// (after ConfirmDropUnsavedSteps).
void PasteImage(HWND window);

// Before anything drops the current image: when it holds unsaved steps, asks
// whether to save them, naming the file (Yes / No / Cancel). Yes saves as
// SaveToOwnFile does. True when the action may go on: nothing to save,
// saved, or No; false on Cancel or when the save was cancelled or failed.
bool ConfirmDropUnsavedSteps(HWND window);

// The image to its own file in its own format (BMP as 24 bits, PNG), through
// the same temporary file as Save As; a JPEG, a format Lumarin does not write
// and a pasted image go through SaveImageAs. True when saved.
bool SaveToOwnFile(HWND window);
// 40006 (上書き保存, Ctrl+S): SaveToOwnFile when DocumentNeedsSaving, else nothing.
bool SaveImage(HWND window);

// The Open dialog; on true pathBuffer (kPathCapacity characters) holds the path.
// Both dialogs start in the folder of the picture on screen; without one, in the
// folder last used in either, which the settings remember.
bool ChooseOpenPath(wchar_t* pathBuffer, HWND owner);

// What Save As offers: the picture's folder, its name and its format where
// Lumarin writes that format (BMP, PNG, JPEG; a .dib is named .bmp), and
// otherwise the same name as a PNG. Without a file: no name, BMP, the folder
// the settings remember.
struct SaveAsOffer {
    std::wstring folder;
    std::wstring name;
    OutputFormat format = OutputFormat::kBmp;
};
SaveAsOffer OfferForSaveAs();
// The Save As dialog, opened with OfferForSaveAs; on true app.commandLinePath
// holds the path and chosenType the file type chosen (BMP, PNG or JPEG); on
// false app.commandLinePath is empty.
bool ChooseSavePath(HWND owner, OutputFormat& chosenType);
// The quality the JPEG quality dialog offers: that of the session's last JPEG
// save, kDefaultJpegQuality before one.
int OfferedJpegQuality();
// The JPEG quality on the parameter dialog's template, offered as
// OfferedJpegQuality: 1 to 100, an empty box giving kDefaultJpegQuality.
// False when the user cancels.
bool AskJpegQuality(HWND owner, int& quality);

// Writes the current image as 24 bits to app.commandLinePath, in format (a
// JPEG at jpegQuality), and makes the saved image the new original. On
// failure reports it, naming the file and the reason, and changes nothing. A
// JPEG save's quality is offered the next time. Without a format: PNG for a
// .png name, BMP for any other. True when saved.
bool SaveCurrentImage(HWND window, OutputFormat format, int jpegQuality = kDefaultJpegQuality);
bool SaveCurrentImage(HWND window);
// 40009: ChooseSavePath, the format by ResolveSaveFormat, the quality for a
// JPEG (AskJpegQuality), then SaveCurrentImage. False when cancelled or not saved.
bool SaveImageAs(HWND window);

// program folder of modulePath + fileName into output (kPathCapacity
// characters); false when the parts or the joined path do not fit.
bool JoinProgramFolderPath(const wchar_t* modulePath, const wchar_t* fileName, wchar_t* output);
// Opens fileName from the program's own folder with its associated program.
// The shell's result: greater than 32 on success; opened (when given) gets
// the path tried.
INT_PTR OpenHelpDocument(const wchar_t* fileName, std::wstring* opened = nullptr);
// 40137 and 40138: OpenHelpDocument, with a warning naming the path and why
// when it fails (missing, or no program opens its kind).
void ShowHelpDocument(HWND window, const wchar_t* fileName);
