// The command line and the message loop of the one GUI thread.
#include "app/message_loop.h"

#include <shellapi.h>

void StoreCommandLinePath(AppState& state, const wchar_t* commandLine) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr) return;
    if (count > 1) {
        state.hasCommandLineFile = true;
        if (!CopyPath(state.commandLinePath, arguments[1])) state.commandLinePath[0] = L'\0';
    }
    LocalFree(arguments);
}

int RunMessageLoop() {
    MSG message;
    for (;;) {
        const BOOL result = GetMessageW(&message, nullptr, 0, 0);
        if (result == 0) return static_cast<int>(message.wParam);
        if (result == -1) {
            MessageBoxW(nullptr, L"GetMessageエラー", L"Error", MB_OK);
            return -1;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
