// Runs processing commands as the command table describes them: an operation
// without parameters; one that first asks for them in the parameter dialog;
// or the histogram window. The operation runs off the window's thread
// (operation_run.h) and the document applies its result (document.h).
#include "app/operation/processing.h"

#include <string_view>

#include "app/dialogs/dialogs.h"
#include "app/dialogs/frequency_dialog.h"
#include "app/dialogs/kernel_dialog.h"
#include "app/dialogs/levels_dialog.h"
#include "app/dialogs/threshold_dialog.h"
#include "app/document/document.h"
#include "app/operation/operation_run.h"
#include "app/preview/live_preview.h"
#include "app/selection/analysis_commands.h"
#include "app/selection/selection_commands.h"
#include "app/state/app_state.h"
#include "commands/command_table.h"
#include "commands/param_block.h"
#include "image/file_info.h"
#include "ops/histogram.h"
#include "ops/random_source.h"
#include "text/text.h"
#include "view/canvas.h"

namespace {

// The binarizations and levels ask their slots beside the histogram of the
// picture or the selection.
bool AskBesideHistogram(HWND window, const ProcessingCommand& command, CommandArgs& args) {
    const std::string_view name = command.batchName;
    const ImageRecord& image = app.document.current;
    if (name == "levels")
        return RunLevelsDialog(app.instance, window, command, image, CurrentSelection(), args);
    return RunThresholdDialog(app.instance, window, command, image, CurrentSelection(), args);
}

// Sets all three slots from the command's row, then asks; false on Cancel.
// The parameter block holds the values taken, whichever dialog asked.
bool AskForParams(HWND window, const ProcessingCommand& command, CommandArgs& args) {
    const std::string_view name = command.batchName;
    if (name == "binarize" || name == "binarize-range" || name == "levels") {
        if (!AskBesideHistogram(window, command, args)) return false;
        for (int i = 0; i < kParamSlotCount; ++i) app.params.value[i] = args.values[i];
        return true;
    }
    for (int i = 0; i < kParamSlotCount; ++i) {
        const ParamSlotSpec& slot = command.slots[i];
        SetParamSlot(app.params, i, slot.enabled, SlotLabel(slot), slot.minValue, slot.maxValue);
    }
    if (!RunParamDialog(app.instance, window, app.params, command.batchName, &command))
        return false;
    for (int i = 0; i < kParamSlotCount; ++i) args.values[i] = app.params.value[i];
    return true;
}

// The rows whose values have a syntax of their own ask through their own dialogs.
bool AskThroughOwnDialog(HWND window, const ProcessingCommand& command, CommandArgs& args) {
    const std::string_view name = command.batchName;
    const ImageRecord& image = app.document.current;
    if (name == "rotate") return RunRotateDialog(app.instance, window, image, args);
    if (name == "resize") return RunResizeDialog(app.instance, window, image, args);
    if (name == "kernel") return AskForKernel(app.instance, window, args);
    if (name == "lowpass" || name == "highpass" || name == "bandpass")
        return RunFrequencyDialog(app.instance, window, command, args);
    if (name == "label") return AskForLabel(window, args);
    return false;
}

void RunOperation(HWND window, const ProcessingCommand& command) {
    // The seed and the region are chosen before the dialog, so that its
    // preview shows what OK then gives.
    CommandArgs base{};
    base.seed = SeedFromClock();
    base.region = RegionForCommand(command);
    PrepareLivePreview(base);
    CommandArgs args = base;
    if (command.asksForParams && !AskForParams(window, command, args)) return;
    if (command.ownDialog && !AskThroughOwnDialog(window, command, args)) return;
    args.seed = base.seed;
    args.region = base.region;
    // The operation runs off the window's thread (operation_run.h); when it
    // ends the document records the step and shows the result.
    StartOperation(window, command, args);
}

// The histogram window shows the tables of the image as it is now; the image
// itself is not redrawn.
void ShowHistogram(HWND window) {
    const std::optional<PixelRect>& selection = CurrentSelection();
    if (!selection.has_value()) {
        ComputeHistogram(app.document.current, app.histogram, WorkContext{LogicalProcessorCount()});
        ShowHistogramWindow(app.instance, window, app.histogram);
        return;
    }
    ComputeHistogram(app.document.current, *selection, app.histogram);
    const std::wstring title =
        FormatText(TextId::kHistogramSelectionTitle, {FormatSelectionLine(*selection)});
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
