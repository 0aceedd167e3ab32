// The command line and the message loop of the one GUI thread.
#include "app/message_loop.h"

#include <shellapi.h>

#include "app/resources/menu_ids.h"
#include "text/text.h"

void StoreCommandLinePath(AppState& state, const wchar_t* commandLine) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr) return;
    if (count > 1) {
        // Raised even when the path does not fit, so that OnCreate still attempts the load and the
        // empty path is refused there.
        state.hasCommandLineFile = true;
        if (!CopyPath(state.commandLinePath, arguments[1])) state.commandLinePath[0] = L'\0';
    }
    // The array and its strings are one block, so a single LocalFree releases them, after the path
    // was copied out.
    LocalFree(arguments);
}

bool TranslateMainWindowKeys(HWND mainWindow, HACCEL keys, MSG& message) {
    if (mainWindow == nullptr || keys == nullptr) return false;
    // Keys typed into a dialog or another top-level window stay theirs.
    if (message.hwnd != mainWindow && !IsChild(mainWindow, message.hwnd)) return false;
    // A matching key has already been sent to the window as a command here, so the loop must not
    // dispatch the message too.
    return TranslateAcceleratorW(mainWindow, keys, &message) != 0;
}

int RunMessageLoop(HINSTANCE instance, HWND mainWindow) {
    HACCEL keys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
    MSG message;
    for (;;) {
        const BOOL result = GetMessageW(&message, nullptr, 0, 0);
        if (result == 0) return static_cast<int>(message.wParam);
        if (result == -1) {
            MessageBoxW(nullptr, Text(TextId::kMessageLoopError),
                        Text(TextId::kMessageLoopErrorTitle), MB_OK);
            return -1;
        }
        // The window destroys itself before WM_QUIT arrives: keys go to it only
        // while it exists.
        if (IsWindow(mainWindow) && TranslateMainWindowKeys(mainWindow, keys, message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
