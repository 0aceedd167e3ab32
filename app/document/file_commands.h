// The file commands of the main window: loading an image (Open, drop,
// command line, paste), Save As, the file dialogs and the help documents.
#pragma once

#include <windows.h>

#include "codecs/image_file.h"
#include "image/image_record.h"

// Loading from a file or the clipboard ends in AdoptImage (document.h).

// Loads the file named by record.path (any format of LoadImageFile) into record and, on success,
// makes it the current and original image and shows it; record is emptied either way. A refused
// file changes nothing. A file that cannot be opened ends the process with -1 when duringCreation
// (nothing is lost yet), and otherwise changes nothing either. True when the file was loaded.
bool OpenImageFile(HWND window, ImageRecord& record, bool duringCreation);
// 40143: a bitmap or a PNG from the clipboard becomes the image, with no file
// (after ConfirmDropUnsavedSteps).
void PasteImage(HWND window);

// Before anything drops the current image: when it holds unsaved steps, asks
// whether to save them, naming the file (Yes / No / Cancel). Yes saves to the
// file itself in its own format (BMP, PNG), otherwise (another format, a
// pasted image) through Save As. True when the action may go on: nothing to
// save, saved, or No; false on Cancel or when the save was cancelled or failed.
bool ConfirmDropUnsavedSteps(HWND window);

// The Open dialog; on true pathBuffer (kPathCapacity characters) holds the path.
// Both dialogs start in the folder last used in either, which the settings remember.
bool ChooseOpenPath(wchar_t* pathBuffer, HWND owner);
// The Save As dialog; on true app.commandLinePath holds the path and
// chosenType the file type chosen (BMP, PNG or JPEG).
bool ChooseSavePath(HWND owner, OutputFormat& chosenType);
// The JPEG quality through the parameter dialog: 1 to 100, an empty box
// giving kDefaultJpegQuality. False when the user cancels.
bool AskJpegQuality(HWND owner, int& quality);

// Writes the current image as 24 bits to app.commandLinePath, in format (a
// JPEG at jpegQuality), and makes the saved image the new original. On
// failure reports it and changes nothing. Without a format: PNG for a .png
// name, BMP for any other. True when saved.
bool SaveCurrentImage(HWND window, OutputFormat format, int jpegQuality = kDefaultJpegQuality);
bool SaveCurrentImage(HWND window);
// 40009: ChooseSavePath, the format by ResolveSaveFormat, the quality for a
// JPEG (AskJpegQuality), then SaveCurrentImage. False when cancelled or not saved.
bool SaveImageAs(HWND window);

// program folder of modulePath + fileName into output (kPathCapacity
// characters); false when the parts or the joined path do not fit.
bool JoinProgramFolderPath(const wchar_t* modulePath, const wchar_t* fileName, wchar_t* output);
// Opens fileName from the program's own folder with its associated program.
// The shell's result: greater than 32 on success.
INT_PTR OpenHelpDocument(const wchar_t* fileName);
// 40137 and 40138: OpenHelpDocument, with a warning when it fails.
void ShowHelpDocument(HWND window, const wchar_t* fileName);
