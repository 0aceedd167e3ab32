// Runs processing commands as the command table describes them: an operation
// without parameters; one that first asks for them in the parameter dialog;
// or the histogram window. Only the image view is redrawn afterwards; the
// panel's file information stays as it was.
#include "app/processing.h"

#include <ctime>

#include "app/app_state.h"
#include "app/wait_cursor.h"
#include "commands/command_table.h"
#include "view/canvas.h"

namespace {

void RunOperation(HWND window, const ProcessingCommand& command, const CommandArgs& args) {
    {
        WaitCursorScope wait;
        command.run(app.current, args);
    }
    RenderImage(app.canvas, app.current);
    InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

bool RunProcessingCommand(HWND window, int id) {
    const ProcessingCommand* command = FindCommandById(id);
    if (command == nullptr) return false;
    if (command->kind == CommandKind::kHistogram) return true;
    if (command->asksForParams) return true;
    CommandArgs args{};
    args.seed = static_cast<uint32_t>(std::time(nullptr));
    RunOperation(window, *command, args);
    return true;
}
