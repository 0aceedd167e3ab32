// Going through the current file's folder (next, previous, first, last),
// reloading the file, and opening a file that the user chose (Open, a drop,
// the command line, the recent list), which the recent list then remembers.
// Each asks first when unsaved steps would be dropped (ConfirmDropUnsavedSteps),
// except OpenChosenFile, whose callers ask before their dialog or drop.
#pragma once

#include <windows.h>

#include "browse/folder_list.h"

// Opens path (made absolute) as OpenImageFile does; on success it becomes
// the newest recent file. True when it was loaded.
bool OpenChosenFile(HWND window, const wchar_t* path, bool duringCreation);

// A step through the current file's folder, read again now. A file that does
// not open shows its warning and the step goes on to the one after it; the
// current image stays until one opens. The title then shows the place.
void StepThroughFolder(HWND window, FolderStep step);
// F5: the current file again from disk.
void ReloadImage(HWND window);
// The recent list's entry index (0 the newest); a file that no longer exists
// is taken out of the list with a warning.
void OpenRecentFile(HWND window, int index);

// The File menu's commands of this unit; false for any other id.
bool RunFolderCommand(HWND window, int id);
// Right and Left go to the next and previous file while the view has no
// horizontal scroll bar (with one, they scroll); false for other keys.
bool OnFolderKey(HWND window, WPARAM key);
