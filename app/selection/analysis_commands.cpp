// The main window's analysis commands (analysis_commands.h). The objects are
// found in the selection's rectangle, or in the whole picture without one,
// with every logical processor, as lumarin-batch measure --objects does.
#include "app/selection/analysis_commands.h"

#include <optional>

#include "analysis/objects.h"
#include "app/dialogs/objects_dialog.h"
#include "app/document/document.h"
#include "app/resources/menu_ids.h"
#include "app/side_windows/objects_window.h"
#include "app/side_windows/profile_window.h"
#include "app/state/app_state.h"
#include "work/work_context.h"

namespace {

// Opens the objects dialog on app.objects.rule, then searches the picture with the rule the dialog
// leaves there, so FindObjects must come after the OK. That rule is shared with AskForLabel, and
// values accepted in one are what the other starts from. The search runs inside this call, so the
// window waits until it ends.
void AnalyzeParticles(HWND window) {
    if (!ImageLoaded()) return;
    const ImageRecord& image = app.document.current;
    const std::optional<PixelRect>& selection = CurrentSelection();
    if (!RunObjectsDialog(app.instance, window, ObjectsDialogKind::kParticles, image, selection,
                          app.objects.rule))
        return;
    const PixelRect rect = selection.value_or(PixelRect{0, 0, image.Width(), image.Height()});
    ShowObjects(app.instance, window,
                FindObjects(image, app.objects.rule, rect, WorkContext{LogicalProcessorCount()}));
}

}  // namespace

// The result says only that id belongs here: it is true even when no image is loaded or the dialog
// is cancelled.
bool RunAnalysisCommand(HWND window, int id) {
    switch (id) {
        case IDM_ANALYZE_PARTICLES:
            AnalyzeParticles(window);
            return true;
        case IDM_PLOT_PROFILE:
            ShowProfileWindow(app.instance, window);
            return true;
    }
    return false;
}

bool AskForLabel(HWND window, CommandArgs& args) {
    ObjectRule& rule = app.objects.rule;
    if (!RunObjectsDialog(app.instance, window, ObjectsDialogKind::kLabel, app.document.current,
                          CurrentSelection(), rule))
        return false;
    // The order is fixed: threshold, dark as 1 or 0, connectivity. Threshold 128, dark and
    // connectivity 8 give {128, 1, 8}. A cancelled dialog returns earlier and leaves args as it
    // was.
    args.extra = {static_cast<double>(rule.threshold), rule.dark ? 1.0 : 0.0,
                  static_cast<double>(rule.connectivity)};
    return true;
}
