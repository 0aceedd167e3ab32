// The main window's selection (selection_commands.h).
#include "app/selection/selection_commands.h"

#include <windowsx.h>

#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/document/edit_commands.h"
#include "app/resources/menu_ids.h"
#include "app/side_windows/results_window.h"
#include "app/view_commands.h"
#include "commands/crop_command.h"
#include "image/file_info.h"
#include "ops/region_stats.h"
#include "view/selection_view.h"
#include "viewport/selection_rect.h"

namespace {

// A drag under way: the image pixel under the press, where it was pressed
// (view pixels), and whether the pointer has moved far enough to be a drag.
struct Drag {
    bool active = false;
    bool moved = false;
    ImagePoint press{};
    POINT pressPoint{};
    bool scrolling = false;
};
Drag drag;

int32_t ImageWidth() {
    return app.current.infoHeader.biWidth;
}
int32_t ImageHeight() {
    return app.current.infoHeader.biHeight;
}

// The point in the picture's own view coordinates: in full screen a picture
// smaller than the screen stands in its middle.
POINT ReadPoint(LPARAM position) {
    const POINT offset = PictureOffsetOf(app.canvas);
    return {GET_X_LPARAM(position) - offset.x, GET_Y_LPARAM(position) - offset.y};
}

bool InsideVisibleView(POINT point) {
    return point.x >= 0 && point.y >= 0 && point.x < app.canvas.layout.visibleWidth &&
           point.y < app.canvas.layout.visibleHeight;
}

void ShowSelection(HWND window) {
    DrawSelectionLine(app.canvas);
    ShowImageChange(window);  // the view again, with the outline
    UpdateSelectionMenu(window);
}

// The rectangle from the press to the pixel under point.
void FollowPointer(HWND window, POINT point, bool square) {
    const ImagePoint current =
        DragPoint(app.canvas.viewport, ImageWidth(), ImageHeight(), point.x, point.y);
    const PixelRect rect = DragRectangle(drag.press, current, square, ImageWidth(), ImageHeight());
    if (app.canvas.selection == rect) return;
    app.canvas.selection = rect;
    ShowSelection(window);
}

// Starts or stops the drag's scrolling as the pointer leaves or enters the view.
void KeepScrolling(HWND window, POINT point) {
    const bool outside = !InsideVisibleView(point);
    if (outside && !drag.scrolling)
        SetTimer(window, kDragScrollTimer, kDragScrollInterval, nullptr);
    if (!outside && drag.scrolling) KillTimer(window, kDragScrollTimer);
    drag.scrolling = outside;
}

void EndDrag(HWND window) {
    if (drag.scrolling) KillTimer(window, kDragScrollTimer);
    drag = {};
}

void Crop(HWND window) {
    if (!ImageLoaded() || !app.canvas.selection.has_value()) return;
    const ProcessingCommand& crop = CropCommand();
    const CommandArgs args = CropArgs(*app.canvas.selection);
    RecordCommandStep(window, crop, args);
    RunCommand(crop, app.current, args);
    app.canvas.selection.reset();
    ShowImageChange(window, true);
    UpdateSelectionMenu(window);
}

void Measure(HWND window) {
    if (!ImageLoaded()) return;
    const PixelRect rect =
        app.canvas.selection.value_or(PixelRect{0, 0, ImageWidth(), ImageHeight()});
    wchar_t name[kPathCapacity];
    FileNameWithExtension(app.current.path, name, kPathCapacity);
    AddResultRow(app.instance, window,
                 MeasureRow(NextResultNumber(), name, MeasureRegion(app.current, rect)));
}

}  // namespace

void SetSelection(HWND window, std::optional<PixelRect> selection) {
    if (selection.has_value() && !RectInsideImage(*selection, ImageWidth(), ImageHeight()))
        selection.reset();
    app.canvas.selection = selection;
    ShowSelection(window);
}

bool OnSelectionButtonDown(HWND window, WPARAM, LPARAM position) {
    const POINT point = ReadPoint(position);
    if (!ImageLoaded() || !InsideVisibleView(point)) return false;
    drag = {};
    drag.active = true;
    drag.pressPoint = point;
    drag.press = DragPoint(app.canvas.viewport, ImageWidth(), ImageHeight(), point.x, point.y);
    SetCapture(window);
    return true;
}

bool OnSelectionMouseMove(HWND window, WPARAM keys, LPARAM position) {
    if (!drag.active) return false;
    const POINT point = ReadPoint(position);
    if (!drag.moved) {
        // A drag begins once the pointer leaves the system's drag rectangle.
        const bool beyond = std::abs(point.x - drag.pressPoint.x) >= GetSystemMetrics(SM_CXDRAG) ||
                            std::abs(point.y - drag.pressPoint.y) >= GetSystemMetrics(SM_CYDRAG);
        if (!beyond) return true;
        drag.moved = true;
    }
    KeepScrolling(window, point);
    FollowPointer(window, point, (keys & MK_SHIFT) != 0);
    return true;
}

bool OnSelectionButtonUp(HWND window, WPARAM keys, LPARAM position) {
    if (!drag.active) return false;
    const bool moved = drag.moved;
    if (moved) FollowPointer(window, ReadPoint(position), (keys & MK_SHIFT) != 0);
    EndDrag(window);
    ReleaseCapture();
    if (!moved && app.canvas.selection.has_value()) SetSelection(window, std::nullopt);
    return true;
}

bool OnSelectionTimer(HWND window, WPARAM timer) {
    if (timer != kDragScrollTimer) return false;
    if (!drag.active || !drag.moved) {
        KillTimer(window, kDragScrollTimer);
        return true;
    }
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    const int64_t dx = DragScrollStep(point.x, app.canvas.layout.visibleWidth);
    const int64_t dy = DragScrollStep(point.y, app.canvas.layout.visibleHeight);
    app.canvas.viewport.scrollX += dx;
    app.canvas.viewport.scrollY += dy;
    ClampScroll(app.canvas.viewport, app.canvas.layout);
    ShowImageChange(window);
    FollowPointer(window, point, GetKeyState(VK_SHIFT) < 0);
    return true;
}

void OnSelectionCaptureLost(HWND window) {
    if (drag.active) EndDrag(window);
}

bool ClearSelectionByEscape(HWND window) {
    if (!app.canvas.selection.has_value()) return false;
    SetSelection(window, std::nullopt);
    return true;
}

bool RunSelectionCommand(HWND window, int id) {
    switch (id) {
        case IDM_EDIT_CROP:
            Crop(window);
            return true;
        case IDM_EDIT_SELECT_ALL:
            if (ImageLoaded()) SetSelection(window, PixelRect{0, 0, ImageWidth(), ImageHeight()});
            return true;
        case IDM_EDIT_DESELECT:
            if (ImageLoaded()) SetSelection(window, std::nullopt);
            return true;
        case IDM_IMAGE_MEASURE:
            Measure(window);
            return true;
    }
    return false;
}

std::optional<PixelRect> RegionForCommand(const ProcessingCommand& command) {
    if (command.scope == CommandScope::kWholeImage) return std::nullopt;
    return app.canvas.selection;
}

void NoteCommandRan(HWND window, const ProcessingCommand& command) {
    if (command.scope != CommandScope::kWholeImage) return;
    app.canvas.selection.reset();
    DrawSelectionLine(app.canvas);
    UpdateSelectionMenu(window);
}
