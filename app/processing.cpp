// Runs processing commands as the command table describes them: an operation
// without parameters; one that first asks for them in the parameter dialog;
// or the histogram window. Only the image view is redrawn afterwards; the
// panel's file information stays as it was.
#include "app/processing.h"

#include <string_view>

#include "app/app_state.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/kernel_dialog.h"
#include "app/operation_run.h"
#include "app/selection_commands.h"
#include "app/view_commands.h"
#include "commands/command_table.h"
#include "commands/param_block.h"
#include "image/file_info.h"
#include "ops/histogram.h"
#include "ops/random_source.h"
#include "view/canvas.h"

namespace {

// Sets all three slots from the command's row, then asks; false on Cancel.
bool AskForParams(HWND window, const ProcessingCommand& command, CommandArgs& args) {
    for (int i = 0; i < kParamSlotCount; ++i) {
        const ParamSlotSpec& slot = command.slots[i];
        SetParamSlot(app.params, i, slot.enabled, SlotLabel(slot), slot.minValue, slot.maxValue);
    }
    if (!RunParamDialog(app.instance, window, app.params)) return false;
    for (int i = 0; i < kParamSlotCount; ++i) args.values[i] = app.params.value[i];
    return true;
}

// The rows whose values have a syntax of their own ask through their own dialogs.
bool AskThroughOwnDialog(HWND window, const ProcessingCommand& command, CommandArgs& args) {
    const std::string_view name = command.batchName;
    if (name == "rotate") return RunRotateDialog(app.instance, window, app.current, args);
    if (name == "resize") return RunResizeDialog(app.instance, window, app.current, args);
    if (name == "kernel") return AskForKernel(app.instance, window, args);
    return false;
}

// The command that runs now, for ShowResult: one runs at a time.
const ProcessingCommand* running = nullptr;

// The view keeps its zoom and scroll position across the change; a change
// of size redraws the panel's size lines and the title as after a load. A
// whole-image step ends the selection.
void ShowResult(HWND window, bool sizeChanged) {
    if (running != nullptr) NoteCommandRan(window, *running);
    ShowImageChange(window, sizeChanged);
}

void RunOperation(HWND window, const ProcessingCommand& command) {
    CommandArgs args{};
    if (command.asksForParams && !AskForParams(window, command, args)) return;
    if (command.ownDialog && !AskThroughOwnDialog(window, command, args)) return;
    args.seed = SeedFromClock();
    args.region = RegionForCommand(command);
    // The operation runs off the window's thread (operation_run.h), which
    // records the step and shows the result when it ends.
    running = &command;
    StartOperation(window, command, args, ShowResult);
}

// The histogram window shows the tables of the image as it is now; the image
// itself is not redrawn.
void ShowHistogram(HWND window) {
    const std::optional<PixelRect>& selection = CurrentSelection();
    if (!selection.has_value()) {
        ComputeHistogram(app.current, app.histogram, WorkContext{LogicalProcessorCount()});
        ShowHistogramWindow(app.instance, window, app.histogram);
        return;
    }
    ComputeHistogram(app.current, *selection, app.histogram);
    const std::wstring title = L"ヒストグラム - " + FormatSelectionLine(*selection);
    ShowHistogramWindow(app.instance, window, app.histogram, title.c_str());
}

}  // namespace

bool RunProcessingCommand(HWND window, int id) {
    const ProcessingCommand* command = FindCommandById(id);
    if (command == nullptr) return false;
    if (command->kind == CommandKind::kHistogram)
        ShowHistogram(window);
    else
        RunOperation(window, *command);
    return true;
}
