// The program's entry point: notes the command line, creates the main window
// and runs the message loop. Everything else is in lumarin_app, so that the
// window tests link the same code.
#include <windows.h>

#include "app/language_menu.h"
#include "app/main_window.h"
#include "app/message_loop.h"
#include "app/settings/app_settings.h"
#include "app/state/app_state.h"
#include "image/memory.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    InstallOutOfMemoryHandler();
    StoreCommandLinePath(app, GetCommandLineW());
    app.instance = instance;
    LoadAppSettings(DefaultSettingsPath());
    ChooseWindowLanguage();
    if (RegisterMainWindowClass(instance) == 0) return 0;
    HWND window = CreateMainWindow(instance, showCommand);
    if (window == nullptr) return 0;
    return RunMessageLoop(instance, window);
}
